#pragma once
// form_Document_Dialog: one document typed or changed, its description and its file. The
// file must have an association of the options dialog (the list shows them) before OK
// accepts it. Used by the documents of data-file records and of tasks:
//     form_Document_Dialog dialog(this);
//     dialog.txtContent->setText(...); dialog.txtPath->setText(...);
//     platform::runModal(dialog);
//     if (dialog.iRetValue == -1) ... dialog.txtContent->text(), dialog.txtPath->text()

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace mv::attachments {

class form_Document_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit form_Document_Dialog(QWidget* parent = nullptr);

    std::int16_t iRetValue = 0; // -1 OK, 0 cancelled

    QLineEdit* txtContent = nullptr;
    QLineEdit* txtPath = nullptr;

    void Set_IMEMode();

    void cmdRefer_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void fillApplications();
    void finish(std::int16_t result);

    QTreeWidget* lvwApp = nullptr;
    QPushButton* cmdRefer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    bool m_finished = false;
};

} // namespace mv::attachments
