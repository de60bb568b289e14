#pragma once
// form_CheckList_Dialog ("チェックリストの編集"): one checklist item typed or changed.
//     form_CheckList_Dialog dialog(this);
//     dialog.txtContent->setText(...);
//     platform::runModal(dialog);
//     if (dialog.iRetValue == -1) ... dialog.txtContent->text()

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QPushButton;

namespace mv::schedule {

class form_CheckList_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit form_CheckList_Dialog(QWidget* parent = nullptr);

    std::int16_t iRetValue = 0; // -1 OK, 0 cancelled
    QLineEdit* txtContent = nullptr;

    void Set_IMEMode();
    // ＯＫ: an empty item is refused and the dialog stays open.
    bool cmdOK_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace mv::schedule
