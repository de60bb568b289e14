#include "datafile/edit/Company.h"
#include "datafile/edit/EditFields.h"
#include "datafile/DataDocPanel.h"

#include "shell/Messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace mv::datafile {

form_Company::form_Company(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{QStringLiteral("取引先"), QStringLiteral("取引先情報"), /*print*/ true, /*escCancels*/ true},
                 parent)
{
    setObjectName(QStringLiteral("form_Company"));
    buildLayout();

    bindId(txt_Company_ID);
    const std::pair<QLineEdit*, const char16_t*> columns[] = {
        {txt_Company_Name, u"取引先_名前"},
        {txt_Company_Furigana, u"取引先_名前_フリガナ"},
        {txt_Company_Class, u"取引先_区分"},
        {txt_Company_Yubinn, u"取引先_郵便番号"},
        {txt_Company_Todoufukenn, u"取引先_都道府県"},
        {txt_Company_Shichousonn, u"取引先_市町村名"},
        {txt_Company_Tatemono, u"取引先_建物内住所"},
        {txt_Company_Tel_No, u"取引先_電話番号"},
        {txt_Company_Fax_No, u"取引先_ＦＡＸ番号"},
        {txt_Company_Keitai_No, u"取引先_携帯電話番号"},
        {txt_Company_Tantou_1, u"取引先_担当１"},
        {txt_Company_Tantou_2, u"取引先_担当２"},
        {txt_Company_Mail, u"取引先_メールアドレス"},
    };
    for (const auto& [field, column] : columns)
        bindText(field, QString::fromUtf16(column));
    bindText(txt_Company_Memo, QStringLiteral("取引先_メモ"), 255);

    const std::pair<QWidget*, int> modes[] = {
        {txt_Company_Name, kHiragana},        {txt_Company_Furigana, kHalfKatakana},
        {txt_Company_Yubinn, kHalfAlnum},     {txt_Company_Todoufukenn, kHiragana},
        {txt_Company_Shichousonn, kHiragana}, {txt_Company_Tatemono, kHiragana},
        {txt_Company_Tel_No, kHalfAlnum},     {txt_Company_Fax_No, kHalfAlnum},
        {txt_Company_Keitai_No, kHalfAlnum},  {txt_Company_Tantou_1, kHiragana},
        {txt_Company_Tantou_2, kHiragana},    {txt_Company_Mail, kHalfAlnum},
        {txt_Company_Memo, kHiragana},
    };
    for (const auto& [field, mode] : modes)
        addImeField(field, mode);

    Form_Load();
}

form_Company::~form_Company() = default;

void form_Company::buildLayout()
{
    // Header panel: who the partner is. The two labels follow the data kind.
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("pnl_Header"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setFrameShadow(QFrame::Raised);
    auto* headerGrid = new QGridLayout(header);
    m_headerGrid = headerGrid;
    lbl_Company_ID = caption(QStringLiteral("lbl_Company_ID"), QStringLiteral("取引先ＩＤ"));
    lbl_Company_Name = caption(QStringLiteral("lbl_Company_Name"), QStringLiteral("取引先"));
    txt_Company_ID = textBox(QStringLiteral("txt_Company_ID"), 0);
    txt_Company_ID->setFixedWidth(90);
    txt_Company_Name = textBox(QStringLiteral("txt_Company_Name"), 50);
    txt_Company_Furigana = textBox(QStringLiteral("txt_Company_Furigana"), 50);
    txt_Company_Class = textBox(QStringLiteral("txt_Company_Class"), 0);
    txt_Company_Class->setVisible(false);
    headerGrid->addWidget(lbl_Company_ID, 0, 0);
    headerGrid->addWidget(txt_Company_ID, 0, 1, Qt::AlignLeft);
    headerGrid->addWidget(txt_Company_Class, 0, 2);
    headerGrid->addWidget(lbl_Company_Name, 1, 0);
    headerGrid->addWidget(txt_Company_Name, 1, 1);
    headerGrid->addWidget(caption(QStringLiteral("lbl_Company_Furigana"), QStringLiteral("ﾌﾘｶﾞﾅ")), 2, 0);
    headerGrid->addWidget(txt_Company_Furigana, 2, 1);
    headerGrid->setColumnStretch(2, 1);
    txt_Company_Name->setMinimumWidth(320);
    txt_Company_Furigana->setMinimumWidth(320);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("SSTab1"));

    // 情報: address, telephones, contacts.
    auto* infoPage = new QWidget;
    auto* form = new QGridLayout(infoPage);
    m_infoGrid = form;
    txt_Company_Yubinn = textBox(QStringLiteral("txt_Company_Yubinn"), 10);
    txt_Company_Todoufukenn = textBox(QStringLiteral("txt_Company_Todoufukenn"), 8);
    txt_Company_Shichousonn = textBox(QStringLiteral("txt_Company_Shichousonn"), 50);
    txt_Company_Tatemono = textBox(QStringLiteral("txt_Company_Tatemono"), 50);
    txt_Company_Tel_No = textBox(QStringLiteral("txt_Company_Tel_No"), 14);
    txt_Company_Fax_No = textBox(QStringLiteral("txt_Company_Fax_No"), 14);
    txt_Company_Keitai_No = textBox(QStringLiteral("txt_Company_Keitai_No"), 14);
    txt_Company_Tantou_1 = textBox(QStringLiteral("txt_Company_Tantou_1"), 50);
    txt_Company_Tantou_2 = textBox(QStringLiteral("txt_Company_Tantou_2"), 50);
    txt_Company_Mail = textBox(QStringLiteral("txt_Company_Mail"), 0);

    const int shortWidth = fontMetrics().horizontalAdvance(QStringLiteral("000-0000000")) + 16;
    const int phoneWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000-0000-00000")) + 16;
    txt_Company_Yubinn->setFixedWidth(shortWidth);
    txt_Company_Todoufukenn->setFixedWidth(shortWidth);
    for (QLineEdit* phone : {txt_Company_Tel_No, txt_Company_Fax_No, txt_Company_Keitai_No})
        phone->setFixedWidth(phoneWidth);

    auto label = [](const char* name, const QString& text) { return caption(QString::fromLatin1(name), text); };
    form->addWidget(label("lbl_Company_Yubinn", QStringLiteral("郵便番号")), 0, 0);
    form->addWidget(txt_Company_Yubinn, 0, 1, Qt::AlignLeft);
    form->addWidget(label("lbl_Company_Todoufukenn", QStringLiteral("都道府県")), 1, 0);
    form->addWidget(txt_Company_Todoufukenn, 1, 1, Qt::AlignLeft);
    form->addWidget(label("lbl_Company_Shichousonn", QStringLiteral("市町村名")), 2, 0);
    form->addWidget(txt_Company_Shichousonn, 2, 1, 1, 3);
    form->addWidget(label("lbl_Company_Tatemono", QStringLiteral("建物内住所")), 3, 0);
    form->addWidget(txt_Company_Tatemono, 3, 1, 1, 3);
    form->addWidget(label("lbl_Company_Tel_No", QStringLiteral("電話番号")), 4, 0);
    form->addWidget(txt_Company_Tel_No, 4, 1, Qt::AlignLeft);
    form->addWidget(label("lbl_Company_Fax_No", QStringLiteral("ＦＡＸ番号")), 4, 2);
    form->addWidget(txt_Company_Fax_No, 4, 3, Qt::AlignLeft);
    form->addWidget(label("lbl_Company_Keitai_No", QStringLiteral("携帯電話")), 5, 0);
    form->addWidget(txt_Company_Keitai_No, 5, 1, Qt::AlignLeft);
    form->addWidget(label("lbl_Company_Tantou_1", QStringLiteral("担当者１")), 6, 0);
    form->addWidget(txt_Company_Tantou_1, 6, 1, 1, 3);
    form->addWidget(label("lbl_Company_Tantou_2", QStringLiteral("担当者２")), 7, 0);
    form->addWidget(txt_Company_Tantou_2, 7, 1, 1, 3);
    form->addWidget(label("lbl_Company_Mail", QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽ")), 8, 0);
    form->addWidget(txt_Company_Mail, 8, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setRowStretch(9, 1);
    m_tabs->addTab(infoPage, QStringLiteral("情報"));

    // メモ, with the created and updated dates.
    auto* memoPage = new QWidget;
    auto* memo = new QVBoxLayout(memoPage);
    txt_Company_Memo = new QPlainTextEdit;
    txt_Company_Memo->setObjectName(QStringLiteral("txt_Company_Memo"));
    txt_Company_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    txt_Company_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Company_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Company_Memo->setTabChangesFocus(true);
    memo->addWidget(txt_Company_Memo);
    memo->addWidget(datesRow());
    m_tabs->addTab(memoPage, QStringLiteral("メモ"));
    m_tabs->addTab(documentsPage(), QStringLiteral("ドキュメント"));

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(m_tabs);
    alignLabelColumns();
    body->setMinimumWidth(640);
    setBody(body);
}

void form_Company::alignLabelColumns()
{
    int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("建物内住所"));
    for (const QLabel* label : {lbl_Company_ID, lbl_Company_Name})
        labelWidth = std::max(labelWidth, label->fontMetrics().horizontalAdvance(label->text()));
    m_headerGrid->setColumnMinimumWidth(0, labelWidth + 12);
    m_infoGrid->setColumnMinimumWidth(0, labelWidth + 12);
}

void form_Company::objectInformationSet()
{
    lbl_Company_ID->setText(objID() + QStringLiteral("ＩＤ"));
    lbl_Company_Name->setText(objID());
    alignLabelColumns();
}

std::pair<QString, QVariantList> form_Company::recordStatement(const QVariant& id) const
{
    // A partner is opened only through its own category.
    return {QStringLiteral("SELECT * FROM T_取引先  WHERE ((T_取引先.取引先_区分 =  ? ) AND (T_取引先.取引先_ＩＤ = ?)) ;"),
            {objClass(), id}};
}

void form_Company::Set_Initial_Mode()
{
    EditWindow::Set_Initial_Mode();
    // A partner added from a category's list belongs to that category, for good.
    txt_Company_Class->setText(objClass());
}

bool form_Company::Check_Input_Data()
{
    if (txt_Company_Name->text().isEmpty()) {
        shell::xMsg_Not_Specified(objID(), this);
        txt_Company_Name->setFocus();
        return false;
    }
    sDataName = txt_Company_Name->text();
    sDataNext = txt_Company_Furigana->text();
    return true;
}

} // namespace mv::datafile
