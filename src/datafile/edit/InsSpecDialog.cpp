#include "datafile/edit/InsSpecDialog.h"

#include "datafile/EditWindow.h"
#include "datafile/EditField.h"
#include "shell/Config.h"
#include "shell/Messages.h"
#include "shell/Windows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mv::datafile {

form_InsSpec::form_InsSpec(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("form_InsSpec"));
    setWindowTitle(QStringLiteral("損保種目の編集"));
    setModal(true);

    auto box = [](const QString& name, int lines, int maxLength) {
        auto* b = new QPlainTextEdit;
        b->setObjectName(name);
        b->setTabChangesFocus(true);
        b->setFixedHeight(b->fontMetrics().lineSpacing() * lines + 12);
        limitMemoLength(b, maxLength);
        return b;
    };
    txt_InsSpec_Name = box(QStringLiteral("txt_InsSpec_Name"), 2, 50);
    txt_InsSpec_Memo = box(QStringLiteral("txt_InsSpec_Memo"), 4, 255);

    auto* nameFrame = new QGroupBox(QStringLiteral("損保種目"));
    nameFrame->setObjectName(QStringLiteral("fra_InsSpec_Name"));
    (new QVBoxLayout(nameFrame))->addWidget(txt_InsSpec_Name);
    auto* memoFrame = new QGroupBox(QStringLiteral("メモ"));
    memoFrame->setObjectName(QStringLiteral("fra_InsSpec_Memo"));
    (new QVBoxLayout(memoFrame))->addWidget(txt_InsSpec_Memo);

    cmd_OK = new QPushButton(QStringLiteral("ＯＫ"));
    cmd_OK->setObjectName(QStringLiteral("cmd_OK"));
    cmd_Cancel = new QPushButton(QStringLiteral("キャンセル"));
    cmd_Cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    for (QPushButton* button : {cmd_OK, cmd_Cancel}) {
        button->setAutoDefault(true);
        button->setMinimumWidth(96);
    }
    connect(cmd_OK, &QPushButton::clicked, this, &form_InsSpec::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &form_InsSpec::cmd_Cancel_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_OK);
    buttons->addWidget(cmd_Cancel);

    auto* root = new QVBoxLayout(this);
    root->addWidget(nameFrame);
    root->addWidget(memoFrame);
    root->addLayout(buttons);
    setMinimumWidth(400);

    Set_IMEMode();
    adjustSize();
    setFixedSize(sizeHint());
    shell::Centre_On_Screen(this);
    txt_InsSpec_Name->setFocus();
}

void form_InsSpec::Set_IMEMode()
{
    if (shell::settings().extra.Opt_IMEMode != 1)
        return;
    shell::Set_IME_Mode(txt_InsSpec_Name, kHiragana);
    shell::Set_IME_Mode(txt_InsSpec_Memo, kHiragana);
}

void form_InsSpec::Window_Reflesh()
{
    txt_InsSpec_Name->clear();
    txt_InsSpec_Memo->clear();
}

void form_InsSpec::cmd_OK_Click()
{
    if (m_finished)
        return;
    if (txt_InsSpec_Name->toPlainText().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("損保種目"), this);
        txt_InsSpec_Name->setFocus();
        return;
    }
    iRef_Action = -1;
    m_finished = true;
    hide();
}

void form_InsSpec::cmd_Cancel_Click()
{
    if (m_finished)
        return;
    iRef_Action = 0;
    m_finished = true;
    hide();
}

void form_InsSpec::closeEvent(QCloseEvent* event)
{
    if (!m_finished)
        cmd_OK_Click();
    if (m_finished)
        event->accept();
    else
        event->ignore();
}

void form_InsSpec::reject()
{
    cmd_Cancel_Click();
}

} // namespace mv::datafile
