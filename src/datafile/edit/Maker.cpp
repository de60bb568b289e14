#include "datafile/edit/Maker.h"
#include "datafile/edit/EditFields.h"

#include "shell/Messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace mv::datafile {

form_Maker::form_Maker(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{QStringLiteral("メーカー"), QStringLiteral("メーカー情報"), /*print*/ false,
                         /*escCancels*/ true},
                 parent)
{
    setObjectName(QStringLiteral("form_Maker"));
    buildLayout();

    bindId(txt_Maker_ID);
    bindText(txt_Maker_Name, QStringLiteral("メーカー_名前"));
    bindText(txt_Maker_Memo, QStringLiteral("メーカー_メモ"), 255);

    addImeField(txt_Maker_Name, kHiragana);
    addImeField(txt_Maker_Memo, kHiragana);

    Form_Load();
}

form_Maker::~form_Maker() = default;

void form_Maker::buildLayout()
{
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("pnl_Header"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setFrameShadow(QFrame::Raised);
    auto* headerGrid = new QGridLayout(header);
    txt_Maker_ID = new QLineEdit;
    txt_Maker_ID->setObjectName(QStringLiteral("txt_Maker_ID"));
    txt_Maker_ID->setFixedWidth(90);
    txt_Maker_Name = new QLineEdit;
    txt_Maker_Name->setObjectName(QStringLiteral("txt_Maker_Name"));
    txt_Maker_Name->setMaxLength(50);
    txt_Maker_Name->setMinimumWidth(320);
    headerGrid->addWidget(caption(QStringLiteral("lbl_Maker_ID"), QStringLiteral("メーカーＩＤ")), 0, 0);
    headerGrid->addWidget(txt_Maker_ID, 0, 1, Qt::AlignLeft);
    headerGrid->addWidget(caption(QStringLiteral("lbl_Maker_Name"), QStringLiteral("メーカー")), 1, 0);
    headerGrid->addWidget(txt_Maker_Name, 1, 1);
    headerGrid->setColumnMinimumWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("メーカーＩＤ")) + 12);
    headerGrid->setColumnStretch(2, 1);

    auto* memoFrame = new QGroupBox(QStringLiteral("メモ"));
    memoFrame->setObjectName(QStringLiteral("fra_Memo"));
    auto* memo = new QVBoxLayout(memoFrame);
    txt_Maker_Memo = new QPlainTextEdit;
    txt_Maker_Memo->setObjectName(QStringLiteral("txt_Maker_Memo"));
    txt_Maker_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    txt_Maker_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Maker_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Maker_Memo->setTabChangesFocus(true);
    txt_Maker_Memo->setMinimumHeight(fontMetrics().height() * 7);
    memo->addWidget(txt_Maker_Memo);
    memo->addWidget(datesRow());

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(memoFrame);
    body->setMinimumWidth(520);
    setBody(body);
}

bool form_Maker::Check_Input_Data()
{
    if (txt_Maker_Name->text().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("メーカー"), this);
        txt_Maker_Name->setFocus();
        return false;
    }
    sDataName = txt_Maker_Name->text();
    sDataNext = QString();
    return true;
}

} // namespace mv::datafile
