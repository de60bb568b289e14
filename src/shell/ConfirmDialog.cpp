/*
 * Base of the small modal confirm dialogs: buttonRow builds ＯＫ and キャンセル and wires them to the
 * click handlers, and subclasses supply confirm(). m_finished makes the dialog answer only once;
 * after either button has set iRef_Action and hidden the dialog, later clicks, closes and Esc
 * leave the answer as it is.
 */
#include "shell/ConfirmDialog.h"

#include "shell/DialogParts.h"
#include "shell/Windows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace mv::shell {

ConfirmDialog::ConfirmDialog(const QString& name, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    // Enter in the text boxes (the premium, the names) confirms nothing.
    noDefaultButton(this);
}

QHBoxLayout* ConfirmDialog::buttonRow()
{
    cmd_OK = new QPushButton(QStringLiteral("ＯＫ"));
    cmd_OK->setObjectName(QStringLiteral("cmd_OK"));
    cmd_Cancel = new QPushButton(QStringLiteral("キャンセル"));
    cmd_Cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : {cmd_OK, cmd_Cancel}) {
        // autoDefault lets Enter press whichever button has focus.
        button->setAutoDefault(true);
        button->setMinimumWidth(96);
        row->addWidget(button);
    }
    connect(cmd_OK, &QPushButton::clicked, this, &ConfirmDialog::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &ConfirmDialog::cmd_Cancel_Click);
    return row;
}

void ConfirmDialog::fixSizeAndCentre(QWidget* first)
{
    adjustSize();
    setFixedSize(sizeHint());
    Centre_On_Screen(this);
    if (first)
        first->setFocus();
}

void ConfirmDialog::cmd_OK_Click()
{
    if (m_finished)
        return;
    const auto answer = confirm();
    // An empty answer means the subclass refused the input, so the dialog stays open and
    // unanswered.
    if (!answer)
        return;
    iRef_Action = *answer;
    m_finished = true;
    hide();
}

void ConfirmDialog::cmd_Cancel_Click()
{
    if (m_finished)
        return;
    iRef_Action = 0;
    m_finished = true;
    hide();
}

void ConfirmDialog::closeEvent(QCloseEvent* event)
{
    // The close box takes the ＯＫ path, and the close is accepted only if that path finished, so
    // refused input keeps the window open.
    if (!m_finished)
        cmd_OK_Click();
    if (m_finished)
        event->accept();
    else
        event->ignore();
}

void ConfirmDialog::reject()
{
    // QDialog::reject is not called: Esc just takes the キャンセル path, which sets the answer to 0 and
    // hides the dialog.
    cmd_Cancel_Click();
}

} // namespace mv::shell
