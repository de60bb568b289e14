/*
 * A modal dialog for typing or changing one checklist item in a single text box. ＯＫ goes through
 * cmdOK_Click, which refuses an empty box and otherwise sets iRetValue to -1 and accepts. キャンセル
 * and Esc go through reject, which sets it to 0. A close from the window's title bar is treated as
 * ＯＫ, so it is refused while the box is empty. The caller fills txtContent before showing the
 * dialog and reads its text back when iRetValue is -1.
 */
#include "schedule/CheckListDialog.h"

#include "shell/DialogParts.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"
#include "shell/Windows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mv::schedule {

namespace {
constexpr int kContentLength = 50; // T_チェックリスト.内容
}

form_CheckList_Dialog::form_CheckList_Dialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    shell::centreWhenFirstShown(this);
    setObjectName(QStringLiteral("form_CheckList_Dialog"));
    setWindowTitle(QStringLiteral("チェックリストの編集"));

    auto* frame = new QGroupBox(QStringLiteral("チェック項目"));
    frame->setObjectName(QStringLiteral("Frame1"));
    // The same length is used below to size the box for 50 full-width characters.
    txtContent = shell::textBox(QStringLiteral("txtContent"), kContentLength);
    // Room for a whole item of full-width characters.
    txtContent->setMinimumWidth(txtContent->fontMetrics().horizontalAdvance(QString(kContentLength, QChar(u'漢'))) + 12);
    auto* inside = new QVBoxLayout(frame);
    inside->addWidget(txtContent);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(shell::okCancelRow(m_ok, m_cancel));
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, &form_CheckList_Dialog::reject);
    shell::noDefaultButton(this);
    shell::tabOrder({txtContent, m_ok, m_cancel});
    // Runs after txtContent exists, because the mode is applied to that box.
    Set_IMEMode();
}

void form_CheckList_Dialog::Set_IMEMode()
{
    shell::Apply_IME_Modes({{txtContent, shell::ime::Hiragana}});
}

bool form_CheckList_Dialog::cmdOK_Click()
{
    // Only a completely empty text is refused; a text of spaces passes.
    if (txtContent->text().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("チェック項目"), this);
        txtContent->setFocus();
        return false;
    }
    iRetValue = -1;
    done(QDialog::Accepted);
    return true;
}

void form_CheckList_Dialog::reject()
{
    // キャンセル and Esc.
    iRetValue = 0;
    QDialog::reject();
}

void form_CheckList_Dialog::closeEvent(QCloseEvent* event)
{
    // The user's close acts as OK and may be refused; the program may always close it.
    if (!event->spontaneous() || !isVisible() || cmdOK_Click()) {
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace mv::schedule
