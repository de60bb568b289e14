#include "datafile/edit/ServiceMan.h"
#include "datafile/edit/EditFields.h"

#include "shell/Messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mv::datafile {

form_ServiceMan::form_ServiceMan(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{QStringLiteral("従業員"), QStringLiteral("従業員情報"), /*print*/ true, /*escCancels*/ true},
                 parent)
{
    setObjectName(QStringLiteral("form_ServiceMan"));
    buildLayout();

    bindId(txt_ServiceMan_ID);
    const std::pair<QLineEdit*, const char16_t*> columns[] = {
        {txt_ServiceMan_Name, u"従業員_名前"},
        {txt_ServiceMan_Furigana, u"従業員_名前_フリガナ"},
        {txt_ServiceMan_Section, u"従業員_部署"},
        {txt_ServiceMan_Post, u"従業員_役職"},
        {txt_ServiceMan_Yubinn, u"従業員_郵便番号"},
        {txt_ServiceMan_Todoufukenn, u"従業員_都道府県"},
        {txt_ServiceMan_Shichousonn, u"従業員_市町村名"},
        {txt_ServiceMan_Tatemono, u"従業員_建物内住所"},
        {txt_ServiceMan_Tel_No, u"従業員_電話番号"},
        {txt_ServiceMan_Fax_No, u"従業員_ＦＡＸ番号"},
        {txt_ServiceMan_Keitai_No, u"従業員_携帯電話番号"},
        {txt_ServiceMan_Mail, u"従業員_メールアドレス"},
    };
    for (const auto& [field, column] : columns)
        bindText(field, QString::fromUtf16(column));
    bindText(txt_ServiceMan_Memo, QStringLiteral("従業員_メモ"), 255);

    const std::pair<QWidget*, int> modes[] = {
        {txt_ServiceMan_Name, kHiragana},        {txt_ServiceMan_Furigana, kHalfKatakana},
        {txt_ServiceMan_Section, kHiragana},     {txt_ServiceMan_Post, kHiragana},
        {txt_ServiceMan_Yubinn, kHalfAlnum},     {txt_ServiceMan_Todoufukenn, kHiragana},
        {txt_ServiceMan_Shichousonn, kHiragana}, {txt_ServiceMan_Tatemono, kHiragana},
        {txt_ServiceMan_Tel_No, kHalfAlnum},     {txt_ServiceMan_Fax_No, kHalfAlnum},
        {txt_ServiceMan_Keitai_No, kHalfAlnum},  {txt_ServiceMan_Mail, kHalfAlnum},
        {txt_ServiceMan_Memo, kHiragana},
    };
    for (const auto& [field, mode] : modes)
        addImeField(field, mode);

    Form_Load();
}

form_ServiceMan::~form_ServiceMan() = default;

void form_ServiceMan::buildLayout()
{
    // Header panel: who the employee is. The two labels follow the data kind.
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("pnl_Header"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setFrameShadow(QFrame::Raised);
    auto* headerGrid = new QGridLayout(header);
    lbl_ServiceMan_ID = caption(QStringLiteral("lbl_ServiceMan_ID"), QStringLiteral("従業員ＩＤ"));
    lbl_ServiceMan_Name = caption(QStringLiteral("lbl_ServiceMan_Name"), QStringLiteral("従業員"));
    txt_ServiceMan_ID = textBox(QStringLiteral("txt_ServiceMan_ID"), 0);
    txt_ServiceMan_ID->setFixedWidth(90);
    txt_ServiceMan_Name = textBox(QStringLiteral("txt_ServiceMan_Name"), 50);
    txt_ServiceMan_Furigana = textBox(QStringLiteral("txt_ServiceMan_Furigana"), 50);
    headerGrid->addWidget(lbl_ServiceMan_ID, 0, 0);
    headerGrid->addWidget(txt_ServiceMan_ID, 0, 1, Qt::AlignLeft);
    headerGrid->addWidget(lbl_ServiceMan_Name, 1, 0);
    headerGrid->addWidget(txt_ServiceMan_Name, 1, 1);
    headerGrid->addWidget(caption(QStringLiteral("lbl_ServiceMan_Furigana"), QStringLiteral("ﾌﾘｶﾞﾅ")), 2, 0);
    headerGrid->addWidget(txt_ServiceMan_Furigana, 2, 1);
    headerGrid->setColumnStretch(2, 1);
    txt_ServiceMan_Name->setMinimumWidth(320);
    txt_ServiceMan_Furigana->setMinimumWidth(320);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("SSTab1"));

    // 情報: department and position, address, telephones.
    auto* infoPage = new QWidget;
    auto* form = new QGridLayout(infoPage);
    txt_ServiceMan_Section = textBox(QStringLiteral("txt_ServiceMan_Section"), 30);
    txt_ServiceMan_Post = textBox(QStringLiteral("txt_ServiceMan_Post"), 20);
    txt_ServiceMan_Yubinn = textBox(QStringLiteral("txt_ServiceMan_Yubinn"), 10);
    txt_ServiceMan_Todoufukenn = textBox(QStringLiteral("txt_ServiceMan_Todoufukenn"), 8);
    txt_ServiceMan_Shichousonn = textBox(QStringLiteral("txt_ServiceMan_Shichousonn"), 50);
    txt_ServiceMan_Tatemono = textBox(QStringLiteral("txt_ServiceMan_Tatemono"), 50);
    txt_ServiceMan_Tel_No = textBox(QStringLiteral("txt_ServiceMan_Tel_No"), 14);
    txt_ServiceMan_Fax_No = textBox(QStringLiteral("txt_ServiceMan_Fax_No"), 14);
    txt_ServiceMan_Keitai_No = textBox(QStringLiteral("txt_ServiceMan_Keitai_No"), 14);
    txt_ServiceMan_Mail = textBox(QStringLiteral("txt_ServiceMan_Mail"), 0);

    const int shortWidth = fontMetrics().horizontalAdvance(QStringLiteral("000-0000000")) + 16;
    const int phoneWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000-0000-00000")) + 16;
    txt_ServiceMan_Yubinn->setFixedWidth(shortWidth);
    txt_ServiceMan_Todoufukenn->setFixedWidth(shortWidth);
    for (QLineEdit* phone : {txt_ServiceMan_Tel_No, txt_ServiceMan_Fax_No, txt_ServiceMan_Keitai_No})
        phone->setFixedWidth(phoneWidth);

    auto label = [](const char* name, const QString& text) { return caption(QString::fromLatin1(name), text); };
    form->addWidget(label("lbl_ServiceMan_Section", QStringLiteral("部署")), 0, 0);
    form->addWidget(txt_ServiceMan_Section, 0, 1);
    form->addWidget(label("lbl_ServiceMan_Post", QStringLiteral("役職")), 0, 2);
    form->addWidget(txt_ServiceMan_Post, 0, 3);
    form->addWidget(label("lbl_ServiceMan_Yubinn", QStringLiteral("郵便番号")), 1, 0);
    form->addWidget(txt_ServiceMan_Yubinn, 1, 1, Qt::AlignLeft);
    form->addWidget(label("lbl_ServiceMan_Todoufukenn", QStringLiteral("都道府県")), 2, 0);
    form->addWidget(txt_ServiceMan_Todoufukenn, 2, 1, Qt::AlignLeft);
    form->addWidget(label("lbl_ServiceMan_Shichousonn", QStringLiteral("市町村名")), 3, 0);
    form->addWidget(txt_ServiceMan_Shichousonn, 3, 1, 1, 3);
    form->addWidget(label("lbl_ServiceMan_Tatemono", QStringLiteral("建物内住所")), 4, 0);
    form->addWidget(txt_ServiceMan_Tatemono, 4, 1, 1, 3);
    form->addWidget(label("lbl_ServiceMan_Tel_No", QStringLiteral("電話番号")), 5, 0);
    form->addWidget(txt_ServiceMan_Tel_No, 5, 1, Qt::AlignLeft);
    form->addWidget(label("lbl_ServiceMan_Fax_No", QStringLiteral("ＦＡＸ番号")), 5, 2);
    form->addWidget(txt_ServiceMan_Fax_No, 5, 3, Qt::AlignLeft);
    form->addWidget(label("lbl_ServiceMan_Keitai_No", QStringLiteral("携帯電話")), 6, 0);
    form->addWidget(txt_ServiceMan_Keitai_No, 6, 1, Qt::AlignLeft);
    form->addWidget(label("lbl_ServiceMan_Mail", QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽ")), 7, 0);
    form->addWidget(txt_ServiceMan_Mail, 7, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setRowStretch(8, 1);
    m_tabs->addTab(infoPage, QStringLiteral("情報"));

    // メモ, with the created and updated dates.
    auto* memoPage = new QWidget;
    auto* memo = new QVBoxLayout(memoPage);
    txt_ServiceMan_Memo = new QPlainTextEdit;
    txt_ServiceMan_Memo->setObjectName(QStringLiteral("txt_ServiceMan_Memo"));
    txt_ServiceMan_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    txt_ServiceMan_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_ServiceMan_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_ServiceMan_Memo->setTabChangesFocus(true);
    memo->addWidget(txt_ServiceMan_Memo);
    memo->addWidget(datesRow());
    m_tabs->addTab(memoPage, QStringLiteral("メモ"));

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(m_tabs);
    // One label column down the header and the first tab.
    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("建物内住所")) + 12;
    headerGrid->setColumnMinimumWidth(0, labelWidth);
    form->setColumnMinimumWidth(0, labelWidth);
    body->setMinimumWidth(640);
    setBody(body);
}

void form_ServiceMan::objectInformationSet()
{
    lbl_ServiceMan_ID->setText(objID() + QStringLiteral("ＩＤ"));
    lbl_ServiceMan_Name->setText(objID());
}

bool form_ServiceMan::Check_Input_Data()
{
    if (txt_ServiceMan_Name->text().isEmpty()) {
        shell::xMsg_Not_Specified(objID(), this);
        txt_ServiceMan_Name->setFocus();
        return false;
    }
    sDataName = txt_ServiceMan_Name->text();
    sDataNext = txt_ServiceMan_Section->text();
    return true;
}

} // namespace mv::datafile
