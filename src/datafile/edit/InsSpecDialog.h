#pragma once
// form_InsSpec: one cover category of an insurance kind typed or changed.

#include <QDialog>

#include <cstdint>

class QPlainTextEdit;
class QPushButton;

namespace mv::datafile {

class form_InsSpec : public QDialog {
    Q_OBJECT
public:
    explicit form_InsSpec(QWidget* parent = nullptr);

    std::int16_t iRef_Action = 0; // -1 confirmed, 0 not

    void Window_Reflesh();
    void Set_IMEMode();

    QPlainTextEdit* txt_InsSpec_Name = nullptr;
    QPlainTextEdit* txt_InsSpec_Memo = nullptr;

    void cmd_OK_Click();
    void cmd_Cancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QPushButton* cmd_OK = nullptr;
    QPushButton* cmd_Cancel = nullptr;
    bool m_finished = false;
};

} // namespace mv::datafile
