/*
 * Builds the modal dialog for one policy line: its contract content (two lines, at most 50
 * characters), its premium, its memo (at most 255 characters) and a read-only hint naming the
 * category. The caller runs Window_Reflesh for the starting values, overwrites the fields when
 * changing an existing line, then runs the dialog. confirm() refuses an empty content and turns an
 * empty premium into "0" before returning -1.
 */
#include "datafile/edit/InsOrderDialog.h"

#include "datafile/EditWindow.h"
#include "datafile/EditField.h"
#include "shell/DialogParts.h"
#include "shell/core/Config.h"
#include "shell/Messages.h"
#include "shell/Windows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mv::datafile {
namespace {

// Tab moves the focus instead of typing a tab. The height is the line spacing times `lines` plus
// 12 pixels; with a spacing of 16, two lines give 44.
QPlainTextEdit* memoBox(const QString& name, int lines)
{
    auto* box = new QPlainTextEdit;
    box->setObjectName(name);
    box->setTabChangesFocus(true);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 12);
    return box;
}

} // namespace

form_InsOrder::form_InsOrder(QWidget* parent)
    : ConfirmDialog(QStringLiteral("form_InsOrder"), QStringLiteral("保険明細の編集"), parent)
{

    txt_InsOrder_Name = memoBox(QStringLiteral("txt_InsOrder_Name"), 2);
    limitMemoLength(txt_InsOrder_Name, 50);
    txt_InsOrder_Price = textBox(QStringLiteral("txt_InsOrder_Price"), 6);
    txt_InsOrder_Price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The premium box is as wide as seven zeros plus 20 pixels, and its text is right-aligned like
    // the list's premium column.
    txt_InsOrder_Price->setFixedWidth(txt_InsOrder_Price->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 20);
    txt_InsOrder_Memo = memoBox(QStringLiteral("txt_InsOrder_Memo"), 4);
    limitMemoLength(txt_InsOrder_Memo, 255);
    txt_Comment = shell::descriptionBox(QStringLiteral("txt_Comment"), 2);

    auto* contract = new QGroupBox(QStringLiteral("契約内容"));
    contract->setObjectName(QStringLiteral("fra_InsOrder"));
    auto* contractGrid = new QGridLayout(contract);
    contractGrid->addWidget(txt_InsOrder_Name, 0, 0, 1, 3);
    contractGrid->addWidget(caption(QStringLiteral("lbl_InsOrder_Price"), QStringLiteral("保険料 (¥)")), 1, 0);
    contractGrid->addWidget(txt_InsOrder_Price, 1, 1);
    contractGrid->setColumnStretch(2, 1);

    auto* memo = new QGroupBox(QStringLiteral("メモ"));
    memo->setObjectName(QStringLiteral("fra_InsOrder_Memo"));
    (new QVBoxLayout(memo))->addWidget(txt_InsOrder_Memo);

    QHBoxLayout* buttons = buttonRow();

    auto* root = new QVBoxLayout(this);
    root->addWidget(contract);
    root->addWidget(memo);
    root->addWidget(shell::descriptionFrame(txt_Comment));
    root->addLayout(buttons);
    setMinimumWidth(420);

    // The hint box is left out of the tab order; focus runs from the content through the premium
    // and memo to the two buttons.
    shell::tabOrder({txt_InsOrder_Name, txt_InsOrder_Price, txt_InsOrder_Memo, cmd_OK, cmd_Cancel});

    // Input modes are set only when the Opt_IMEMode setting equals 1: hiragana for the two texts,
    // half-width alphanumerics for the premium.
    Set_IMEMode();
    fixSizeAndCentre(txt_InsOrder_Name);
}

void form_InsOrder::Set_IMEMode()
{
    if (shell::settings().extra.Opt_IMEMode != 1)
        return;
    shell::Set_IME_Mode(txt_InsOrder_Name, kHiragana);
    shell::Set_IME_Mode(txt_InsOrder_Memo, kHiragana);
    shell::Set_IME_Mode(txt_InsOrder_Price, kHalfAlnum);
}

void form_InsOrder::Window_Reflesh(const QString& sComment)
{
    txt_InsOrder_Name->clear();
    // The memo starts as a single space, not empty, and the premium starts as "0".
    txt_InsOrder_Memo->setPlainText(QStringLiteral(" "));
    txt_InsOrder_Price->setText(QStringLiteral("0"));
    // The hint is the category name passed in, followed by the request to set its contract
    // content.
    txt_Comment->setPlainText(sComment + QStringLiteral("の契約内容を設定してください"));
}

std::optional<std::int16_t> form_InsOrder::confirm()
{
    // isEmpty lets content made only of spaces or line breaks through.
    if (txt_InsOrder_Name->toPlainText().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("契約内容"), this);
        txt_InsOrder_Name->setFocus();
        return std::nullopt;
    }
    // An emptied premium is put back to "0"; any other text is left as typed for the caller to
    // convert.
    if (txt_InsOrder_Price->text().isEmpty())
        txt_InsOrder_Price->setText(QStringLiteral("0"));
    return std::int16_t(-1);
}

} // namespace mv::datafile
