#pragma once
// The small modal dialogs that answer through iRef_Action (-1 confirmed, 0 not): ＯＫ runs
// the dialog's own check and hides it with the answer, キャンセル and Esc hide it with 0,
// and the close box confirms like ＯＫ (input the check refuses keeps the dialog open).
// Each dialog answers once.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>

class QHBoxLayout;
class QPushButton;

namespace mv::shell {

class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    std::int16_t iRef_Action = 0; // -1 confirmed, 0 not

    void cmd_OK_Click();
    void cmd_Cancel_Click();

protected:
    ConfirmDialog(const QString& name, const QString& caption, QWidget* parent);

    // What ＯＫ answers: nothing while the input is refused (the dialog has shown its
    // message and focused the field), else -1, or 0 when there is nothing to confirm.
    virtual std::optional<std::int16_t> confirm() { return std::int16_t(-1); }

    // ＯＫ (cmd_OK) and キャンセル (cmd_Cancel), right-aligned; Enter presses the focused
    // one and submits nothing from a text box.
    QHBoxLayout* buttonRow();
    // The dialog keeps the size of its contents, centred on the screen, `first` focused.
    void fixSizeAndCentre(QWidget* first);

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    QPushButton* cmd_OK = nullptr;
    QPushButton* cmd_Cancel = nullptr;

private:
    bool m_finished = false;
};

} // namespace mv::shell
