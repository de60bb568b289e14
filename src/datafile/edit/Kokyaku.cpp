#include "datafile/edit/Kokyaku.h"
#include "datafile/edit/EditFields.h"
#include "datafile/Twips.h"

#include "shell/Config.h"
#include "shell/Messages.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace mv::datafile {

namespace {

QTableView* grid(const QString& name)
{
    auto* view = new QTableView;
    view->setObjectName(name);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setTabKeyNavigation(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setHighlightSections(false);
    view->setAlternatingRowColors(true);
    // The grids share the tab's height rather than asking for their own.
    view->setMinimumHeight(view->verticalHeader()->defaultSectionSize() * 5 + 28);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    return view;
}

void setWidths(QTableView* view, const QList<db::ColumnSpec>& columns)
{
    for (int i = 0; i < columns.size(); ++i)
        view->setColumnWidth(i, twipsX(*view, columns.at(i).widthTwips));
}

const QList<db::ColumnSpec>& sharyouColumns()
{
    static const QList<db::ColumnSpec> columns = {
        {QStringLiteral("車両ＩＤ"), QStringLiteral("車両_ＩＤ"), 800, false},
        {QStringLiteral("車両番号"), QStringLiteral("車両_車両番号"), 1800, false},
        {QStringLiteral("車種"), QStringLiteral("車種_名前"), 1500, false},
        {QStringLiteral("グレード"), QStringLiteral("車種_グレード"), 1500, false},
        {QStringLiteral("メーカー"), QStringLiteral("メーカー_名前"), 1200, false},
        {QStringLiteral("初年度登録日"), QStringLiteral("車両_初年度登録日"), 1200, true},
        {QStringLiteral("車検日"), QStringLiteral("車両_車検日"), 1100, true},
        {QStringLiteral("車検満了日"), QStringLiteral("車両_車検満了日"), 1100, true},
        {QStringLiteral("点検日"), QStringLiteral("車両_点検日"), 1100, true},
        {QStringLiteral("点検満了日"), QStringLiteral("車両_点検満了日"), 1100, true},
        {QStringLiteral("車体番号"), QStringLiteral("車両_車体番号"), 1500, false},
        {QStringLiteral("排気量"), QStringLiteral("車両_排気量"), 800, false},
    };
    return columns;
}

const QList<db::ColumnSpec>& insuranceColumns()
{
    static const QList<db::ColumnSpec> columns = {
        {QStringLiteral("保険ＩＤ"), QStringLiteral("保険_ＩＤ"), 800, false},
        {QStringLiteral("証券番号"), QStringLiteral("保険_証券番号"), 1800, false},
        {QStringLiteral("保険種類"), QStringLiteral("保険種類_名前"), 1800, false},
        {QStringLiteral("車両ＩＤ"), QStringLiteral("保険_車両_ＩＤ"), 800, false},
        {QStringLiteral("保証開始日"), QStringLiteral("保険_保証開始日"), 1200, true},
        {QStringLiteral("保証終了日"), QStringLiteral("保険_保証終了日"), 1200, true},
    };
    return columns;
}

// Puts `text` into an editable combo box, selecting the list entry that reads the same.
void setComboText(QComboBox* combo, const QString& text)
{
    const int at = combo->findText(text, Qt::MatchExactly);
    if (at >= 0)
        combo->setCurrentIndex(at);
    else
        combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

} // namespace

form_Kokyaku::form_Kokyaku(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{QStringLiteral("顧客"), QStringLiteral("顧客情報"), /*print*/ true, /*escCancels*/ false},
                 parent)
{
    setObjectName(QStringLiteral("form_Kokyaku"));
    addSource(dat_Sharyou_Qry);
    addSource(dat_Insurance_Qry);
    buildLayout();

    bindId(txt_Kokyaku_ID);
    bindText(txt_Kokyaku_Name, QStringLiteral("顧客_名前"));
    bindText(txt_Kokyaku_Furigana, QStringLiteral("顧客_名前_フリガナ"));
    bindText(txt_Kokyaku_Yubinn, QStringLiteral("顧客_郵便番号"));
    bindText(txt_Kokyaku_Todoufukenn, QStringLiteral("顧客_都道府県"));
    bindText(txt_Kokyaku_Shichousonn, QStringLiteral("顧客_市町村名"));
    bindText(txt_Kokyaku_Tatemono, QStringLiteral("顧客_建物内住所"));
    bindText(txt_Kokyaku_Tel_No, QStringLiteral("顧客_電話番号"));
    bindText(txt_Kokyaku_Fax_No, QStringLiteral("顧客_ＦＡＸ番号"));
    bindText(txt_Kokyaku_Keitai_No, QStringLiteral("顧客_携帯電話番号"));
    bindText(txt_Kokyaku_Name_1, QStringLiteral("顧客_名前１"));
    bindText(txt_Kokyaku_Furigana_1, QStringLiteral("顧客_名前１_フリガナ"));
    bindText(txt_Kokyaku_Mail, QStringLiteral("顧客_メールアドレス"));
    bindText(txt_Kokyaku_Kubunn, QStringLiteral("顧客_区分"));
    bindText(txt_Kokyaku_Lank, QStringLiteral("顧客_ランク"));
    bindText(txt_Kokyaku_Memo, QStringLiteral("顧客_メモ"), 255);

    const std::pair<QWidget*, int> modes[] = {
        {txt_Kokyaku_Name, kHiragana},           {txt_Kokyaku_Furigana, kHalfKatakana},
        {txt_Kokyaku_Yubinn, kHalfAlnum},        {txt_Kokyaku_Todoufukenn, kHiragana},
        {txt_Kokyaku_Shichousonn, kHiragana},    {txt_Kokyaku_Tatemono, kHiragana},
        {txt_Kokyaku_Tel_No, kHalfAlnum},        {txt_Kokyaku_Fax_No, kHalfAlnum},
        {txt_Kokyaku_Keitai_No, kHalfAlnum},     {txt_Kokyaku_Name_1, kHiragana},
        {txt_Kokyaku_Furigana_1, kHalfKatakana}, {txt_Kokyaku_Mail, kHalfAlnum},
        {cmb_Kokyaku_Kubunn, kHiragana},         {cmb_Kokyaku_Lank, kFullAlnum},
        {txt_Kokyaku_Memo, kHiragana},
    };
    for (const auto& [field, mode] : modes)
        addImeField(field, mode);

    Form_Load();
}

form_Kokyaku::~form_Kokyaku() = default;

void form_Kokyaku::buildLayout()
{
    // Header panel: who the customer is.
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("pnl_Header"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setFrameShadow(QFrame::Raised);
    auto* headerGrid = new QGridLayout(header);
    txt_Kokyaku_ID = textBox(QStringLiteral("txt_Kokyaku_ID"), 0);
    txt_Kokyaku_ID->setFixedWidth(90);
    txt_Kokyaku_Name = textBox(QStringLiteral("txt_Kokyaku_Name"), 50);
    txt_Kokyaku_Furigana = textBox(QStringLiteral("txt_Kokyaku_Furigana"), 50);
    headerGrid->addWidget(caption(QStringLiteral("lbl_Kokyaku_ID"), QStringLiteral("顧客ＩＤ")), 0, 0);
    headerGrid->addWidget(txt_Kokyaku_ID, 0, 1, Qt::AlignLeft);
    headerGrid->addWidget(caption(QStringLiteral("lbl_Kokyaku_Name"), QStringLiteral("顧客")), 1, 0);
    headerGrid->addWidget(txt_Kokyaku_Name, 1, 1);
    headerGrid->addWidget(caption(QStringLiteral("lbl_Kokyaku_Furigana"), QStringLiteral("ﾌﾘｶﾞﾅ")), 2, 0);
    headerGrid->addWidget(txt_Kokyaku_Furigana, 2, 1);
    headerGrid->setColumnStretch(2, 1);
    txt_Kokyaku_Name->setMinimumWidth(320);
    txt_Kokyaku_Furigana->setMinimumWidth(320);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("SSTab1"));

    // 顧客: address, telephones, second name, class and rank.
    auto* customerPage = new QWidget;
    auto* form = new QGridLayout(customerPage);
    txt_Kokyaku_Yubinn = textBox(QStringLiteral("txt_Kokyaku_Yubinn"), 10);
    txt_Kokyaku_Todoufukenn = textBox(QStringLiteral("txt_Kokyaku_Todoufukenn"), 8);
    txt_Kokyaku_Shichousonn = textBox(QStringLiteral("txt_Kokyaku_Shichousonn"), 50);
    txt_Kokyaku_Tatemono = textBox(QStringLiteral("txt_Kokyaku_Tatemono"), 50);
    txt_Kokyaku_Tel_No = textBox(QStringLiteral("txt_Kokyaku_Tel_No"), 14);
    txt_Kokyaku_Fax_No = textBox(QStringLiteral("txt_Kokyaku_Fax_No"), 14);
    txt_Kokyaku_Keitai_No = textBox(QStringLiteral("txt_Kokyaku_Keitai_No"), 14);
    txt_Kokyaku_Name_1 = textBox(QStringLiteral("txt_Kokyaku_Name_1"), 50);
    txt_Kokyaku_Furigana_1 = textBox(QStringLiteral("txt_Kokyaku_Furigana_1"), 50);
    txt_Kokyaku_Mail = textBox(QStringLiteral("txt_Kokyaku_Mail"), 0);
    cmb_Kokyaku_Kubunn = new QComboBox;
    cmb_Kokyaku_Kubunn->setObjectName(QStringLiteral("cmb_Kokyaku_Kubunn"));
    cmb_Kokyaku_Kubunn->setEditable(true);
    cmb_Kokyaku_Kubunn->setInsertPolicy(QComboBox::NoInsert);
    cmb_Kokyaku_Kubunn->lineEdit()->setMaxLength(8); // the width of 顧客_区分
    cmb_Kokyaku_Lank = new QComboBox;
    cmb_Kokyaku_Lank->setObjectName(QStringLiteral("cmb_Kokyaku_Lank"));
    cmb_Kokyaku_Lank->setEditable(true);
    cmb_Kokyaku_Lank->setInsertPolicy(QComboBox::NoInsert);
    cmb_Kokyaku_Lank->lineEdit()->setMaxLength(2);
    txt_Kokyaku_Kubunn = textBox(QStringLiteral("txt_Kokyaku_Kubunn"), 0);
    txt_Kokyaku_Lank = textBox(QStringLiteral("txt_Kokyaku_Lank"), 0);
    txt_Kokyaku_Kubunn->setVisible(false);
    txt_Kokyaku_Lank->setVisible(false);

    const int shortWidth = txt_Kokyaku_Yubinn->fontMetrics().horizontalAdvance(QStringLiteral("000-0000000")) + 16;
    const int phoneWidth = txt_Kokyaku_Tel_No->fontMetrics().horizontalAdvance(QStringLiteral("0000-0000-00000")) + 16;
    txt_Kokyaku_Yubinn->setFixedWidth(shortWidth);
    txt_Kokyaku_Todoufukenn->setFixedWidth(shortWidth);
    for (QLineEdit* phone : {txt_Kokyaku_Tel_No, txt_Kokyaku_Fax_No, txt_Kokyaku_Keitai_No})
        phone->setFixedWidth(phoneWidth);
    cmb_Kokyaku_Kubunn->setFixedWidth(phoneWidth);
    cmb_Kokyaku_Lank->setFixedWidth(phoneWidth);

    auto label = [](const char* name, const QString& text) { return caption(QString::fromLatin1(name), text); };
    form->addWidget(label("lbl_Kokyaku_Yubinn", QStringLiteral("郵便番号")), 0, 0);
    form->addWidget(txt_Kokyaku_Yubinn, 0, 1, Qt::AlignLeft);
    form->addWidget(label("lbl_Kokyaku_Kubunn", QStringLiteral("区分")), 0, 2);
    form->addWidget(cmb_Kokyaku_Kubunn, 0, 3, Qt::AlignLeft);
    form->addWidget(label("lbl_Kokyaku_Todoufukenn", QStringLiteral("都道府県")), 1, 0);
    form->addWidget(txt_Kokyaku_Todoufukenn, 1, 1, Qt::AlignLeft);
    form->addWidget(label("lbl_Kokyaku_Lank", QStringLiteral("ランク")), 1, 2);
    form->addWidget(cmb_Kokyaku_Lank, 1, 3, Qt::AlignLeft);
    form->addWidget(label("lbl_Kokyaku_Shichousonn", QStringLiteral("市町村名")), 2, 0);
    form->addWidget(txt_Kokyaku_Shichousonn, 2, 1, 1, 3);
    form->addWidget(label("lbl_Kokyaku_Tatemono", QStringLiteral("建物内住所")), 3, 0);
    form->addWidget(txt_Kokyaku_Tatemono, 3, 1, 1, 3);
    form->addWidget(label("lbl_Kokyaku_Tel_No", QStringLiteral("電話番号")), 4, 0);
    form->addWidget(txt_Kokyaku_Tel_No, 4, 1, Qt::AlignLeft);
    form->addWidget(label("lbl_Kokyaku_Fax_No", QStringLiteral("ＦＡＸ番号")), 4, 2);
    form->addWidget(txt_Kokyaku_Fax_No, 4, 3, Qt::AlignLeft);
    form->addWidget(label("lbl_Kokyaku_Keitai_No", QStringLiteral("携帯電話")), 5, 0);
    form->addWidget(txt_Kokyaku_Keitai_No, 5, 1, Qt::AlignLeft);
    form->addWidget(label("lbl_Kokyaku_Name_1", QStringLiteral("氏名１")), 6, 0);
    form->addWidget(txt_Kokyaku_Name_1, 6, 1, 1, 3);
    form->addWidget(label("lbl_Kokyaku_Furigana_1", QStringLiteral("ﾌﾘｶﾞﾅ")), 7, 0);
    form->addWidget(txt_Kokyaku_Furigana_1, 7, 1, 1, 3);
    form->addWidget(label("lbl_Kokyaku_Mail", QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽ")), 8, 0);
    form->addWidget(txt_Kokyaku_Mail, 8, 1, 1, 3);
    form->addWidget(txt_Kokyaku_Kubunn, 9, 0);
    form->addWidget(txt_Kokyaku_Lank, 9, 1);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setRowStretch(10, 1);
    m_tabs->addTab(customerPage, QStringLiteral("顧客"));

    // 車両･保険: what the customer owns and holds, read-only.
    auto* listsPage = new QWidget;
    auto* lists = new QVBoxLayout(listsPage);
    auto* sharyouFrame = new QGroupBox(QStringLiteral("車両"));
    sharyouFrame->setObjectName(QStringLiteral("fra_Sharyou"));
    dbg_Sharyou = grid(QStringLiteral("dbg_Sharyou"));
    m_sharyouModel = std::make_unique<db::RecordModel>(dat_Sharyou_Qry, sharyouColumns());
    dbg_Sharyou->setModel(m_sharyouModel.get());
    setWidths(dbg_Sharyou, sharyouColumns());
    (new QVBoxLayout(sharyouFrame))->addWidget(dbg_Sharyou);
    auto* insuranceFrame = new QGroupBox(QStringLiteral("保険"));
    insuranceFrame->setObjectName(QStringLiteral("fra_Insurance"));
    dbg_Insurance = grid(QStringLiteral("dbg_Insurance"));
    m_insuranceModel = std::make_unique<db::RecordModel>(dat_Insurance_Qry, insuranceColumns());
    dbg_Insurance->setModel(m_insuranceModel.get());
    setWidths(dbg_Insurance, insuranceColumns());
    (new QVBoxLayout(insuranceFrame))->addWidget(dbg_Insurance);
    lists->addWidget(sharyouFrame);
    lists->addWidget(insuranceFrame);
    m_tabs->addTab(listsPage, QStringLiteral("車両･保険"));

    // メモ, with the created and updated dates.
    auto* memoPage = new QWidget;
    auto* memo = new QVBoxLayout(memoPage);
    txt_Kokyaku_Memo = new QPlainTextEdit;
    txt_Kokyaku_Memo->setObjectName(QStringLiteral("txt_Kokyaku_Memo"));
    txt_Kokyaku_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    txt_Kokyaku_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Kokyaku_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Kokyaku_Memo->setTabChangesFocus(true);
    memo->addWidget(txt_Kokyaku_Memo);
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

void form_Kokyaku::fillLists()
{
    const auto& data = shell::settings().data;
    for (const auto& rank : data.customerRanks())
        cmb_Kokyaku_Lank->addItem(rank.rank);
    cmb_Kokyaku_Kubunn->addItems(data.customerClasses());
    cmb_Kokyaku_Lank->setCurrentIndex(-1);
    cmb_Kokyaku_Kubunn->setCurrentIndex(-1);
}

std::int16_t form_Kokyaku::queryList(db::RecordSource& source, const QString& view, const QString& column,
                                      const QString& iID)
{
    if (iID.isEmpty())
        return 0;
    source.setSource(QStringLiteral("SELECT *  FROM %1 WHERE (%1.%2  = ?);").arg(view, column), {idValue(iID)});
    bool found = false;
    runStep([&] {
        source.refresh();
        found = !source.isEmpty();
    });
    return found ? -1 : 0;
}

std::int16_t form_Kokyaku::Query_Sharyou_Table(const QString& iID)
{
    return queryList(dat_Sharyou_Qry, QStringLiteral("Q_車両_抽出"), QStringLiteral("車両_顧客_ＩＤ"), iID);
}

std::int16_t form_Kokyaku::Query_Insurance_Table(const QString& iID)
{
    return queryList(dat_Insurance_Qry, QStringLiteral("Q_保険_抽出"), QStringLiteral("保険_契約者_ＩＤ"), iID);
}

void form_Kokyaku::Set_Initial_Mode()
{
    EditWindow::Set_Initial_Mode();
    txt_Kokyaku_Kubunn->setText(shell::settings().data.customerClasses().value(0));
    // No rank chosen is kept as one space.
    txt_Kokyaku_Lank->setText(QStringLiteral(" "));
}

void form_Kokyaku::showRecord()
{
    Query_Sharyou_Table(txt_Kokyaku_ID->text());
    Query_Insurance_Table(txt_Kokyaku_ID->text());
    EditWindow::showRecord();
    setComboText(cmb_Kokyaku_Lank, txt_Kokyaku_Lank->text());
    setComboText(cmb_Kokyaku_Kubunn, txt_Kokyaku_Kubunn->text());
}

bool form_Kokyaku::Check_Input_Data()
{
    if (txt_Kokyaku_Name->text().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("氏名"), this);
        txt_Kokyaku_Name->setFocus();
        return false;
    }
    txt_Kokyaku_Lank->setText(cmb_Kokyaku_Lank->currentText());
    txt_Kokyaku_Kubunn->setText(cmb_Kokyaku_Kubunn->currentText());
    sDataName = txt_Kokyaku_Name->text();
    sDataNext = txt_Kokyaku_Furigana->text();
    return true;
}

void form_Kokyaku::windowActivated()
{
    txt_Kokyaku_Name->setFocus();
}

} // namespace mv::datafile
