#pragma once
// form_InsOrder: one policy line typed or changed: its contract content, premium and memo.

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mv::datafile {

class form_InsOrder : public QDialog {
    Q_OBJECT
public:
    explicit form_InsOrder(QWidget* parent = nullptr);

    std::int16_t iRef_Action = 0; // -1 confirmed, 0 not

    // Empties the fields (memo a single space, premium "0") and asks for the contract
    // content of the category `sComment`.
    void Window_Reflesh(const QString& sComment);
    void Set_IMEMode();

    QPlainTextEdit* txt_InsOrder_Name = nullptr;
    QLineEdit* txt_InsOrder_Price = nullptr;
    QPlainTextEdit* txt_InsOrder_Memo = nullptr;

    void cmd_OK_Click();
    void cmd_Cancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QPlainTextEdit* txt_Comment = nullptr;
    QPushButton* cmd_OK = nullptr;
    QPushButton* cmd_Cancel = nullptr;
    bool m_finished = false;
};

} // namespace mv::datafile
