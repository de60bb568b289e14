/*
 * Builds the modal dialog for one cover category: a name box (two lines, at most 50 characters)
 * and a memo box (four lines, at most 255). Window_Reflesh empties both boxes. confirm() refuses
 * an empty name with a message and puts the focus back on it; otherwise it returns -1, the value
 * callers test as OK.
 */
#include "datafile/edit/InsSpecDialog.h"

#include "datafile/EditWindow.h"
#include "datafile/EditField.h"
#include "shell/core/Config.h"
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
    : ConfirmDialog(QStringLiteral("form_InsSpec"), QStringLiteral("損保種目の編集"), parent)
{

    // Each box moves focus on Tab and is as tall as `lines` line spacings plus 12 pixels. Its
    // length limit is applied by limitMemoLength.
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

    QHBoxLayout* buttons = buttonRow();

    auto* root = new QVBoxLayout(this);
    root->addWidget(nameFrame);
    root->addWidget(memoFrame);
    root->addLayout(buttons);
    setMinimumWidth(400);

    // The input mode, hiragana for both boxes, is set only when the Opt_IMEMode setting equals 1.
    Set_IMEMode();
    fixSizeAndCentre(txt_InsSpec_Name);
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

std::optional<std::int16_t> form_InsSpec::confirm()
{
    // Only a wholly empty name is refused; a name of spaces passes.
    if (txt_InsSpec_Name->toPlainText().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("損保種目"), this);
        txt_InsSpec_Name->setFocus();
        return std::nullopt;
    }
    return std::int16_t(-1);
}

} // namespace mv::datafile
