/*
 * The customer window: it binds one customer row through a field table, lists the customer's
 * vehicles and policies in two read-only grids on their own tab, and keeps the class and rank
 * combos in step with hidden fields bound to the columns. showRecord first re-queries both lists
 * for the ID in the ID box, then lets the base show the record, then copies the hidden values into
 * the combos. Check_Input_Data copies the combos back into the hidden fields. The constructor
 * registers the two list sources, builds the layout, then calls Form_Load.
 */
#include "datafile/edit/Kokyaku.h"
#include "datafile/DataDocPanel.h"

#include "shell/core/Config.h"
#include "shell/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace mv::datafile {

using namespace Qt::StringLiterals;

namespace {

// The window's areas.
enum Area { kCustomerPage = 1, kListsPage, kMemoPage };

const QList<db::ColumnSpec>& sharyouColumns()
{
    // Built once, on the first call. In each entry the last flag is true exactly on the date
    // columns: 初年度登録日, 車検日, 車検満了日, 点検日 and 点検満了日.
    static const QList<db::ColumnSpec> columns = {
        {QStringLiteral("車両ＩＤ"), QStringLiteral("車両_ＩＤ"), 800, false},
        {QStringLiteral("車両番号"), QStringLiteral("車両_車両番号"), 1800, false},
        {QStringLiteral("車種"), QStringLiteral("車種_名前"), 1500, false},
        {QStringLiteral("グレード"), QStringLiteral("車種_グレード"), 1500, false},
        {QStringLiteral("メーカー"), QStringLiteral("メーカー_名前"), 1500, false},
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
    // Same layout as the vehicle columns; the two 保証 dates are the only flagged columns.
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
    // With no exact match, the index is cleared to -1. setEditText still shows the value, so a
    // stored text missing from the list stays visible and is not lost.
    const int at = combo->findText(text, Qt::MatchExactly);
    if (at >= 0)
        combo->setCurrentIndex(at);
    else
        combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

} // namespace

// The customer's fields in reading order: the header, the page "顧客" (the address
// block, the second name, the mail address, then class and rank), the memo page.
FieldTable form_Kokyaku::customerFields()
{
    FieldTable f = {
        {.name = u"txt_Kokyaku_ID"_s, .caption = u"顧客ＩＤ"_s, .column = u"顧客_ＩＤ"_s,
         .kind = FieldKind::Counter, .row = 0, .width = FieldWidth::Id, .into = {.box = &txt_Kokyaku_ID}},
        {.name = u"txt_Kokyaku_Name"_s, .caption = u"顧客"_s, .column = u"顧客_名前"_s, .maxLength = 50,
         .ime = kHiragana, .row = 1, .width = FieldWidth::Name, .into = {.box = &txt_Kokyaku_Name}},
        {.name = u"txt_Kokyaku_Furigana"_s, .caption = u"ﾌﾘｶﾞﾅ"_s, .column = u"顧客_名前_フリガナ"_s,
         .maxLength = 50, .ime = kHalfKatakana, .row = 2, .width = FieldWidth::Name,
         .into = {.box = &txt_Kokyaku_Furigana}},
    };
    // The address rows are spliced in between the header fields and the second name, which keeps
    // the table in reading order.
    for (Field& address : addressBlock(u"Kokyaku"_s, Family::Customer, kCustomerPage, 0, 8))
        f.push_back(std::move(address));
    f.insert(f.end(), {
        {.name = u"txt_Kokyaku_Name_1"_s, .caption = u"氏名１"_s, .column = u"顧客_名前１"_s, .maxLength = 50,
         .ime = kHiragana, .area = kCustomerPage, .row = 6, .span = 3},
        {.name = u"txt_Kokyaku_Furigana_1"_s, .caption = u"ﾌﾘｶﾞﾅ"_s, .column = u"顧客_名前１_フリガナ"_s,
         .maxLength = 50, .ime = kHalfKatakana, .area = kCustomerPage, .row = 7, .span = 3},
        // The combos are bound through the hidden fields behind them; 顧客_区分 holds 8.
        {.name = u"cmb_Kokyaku_Kubunn"_s, .caption = u"区分"_s, .maxLength = 8, .ime = kHiragana,
         .kind = FieldKind::Combo, .area = kCustomerPage, .row = 9, .width = FieldWidth::Phone,
         .into = {.combo = &cmb_Kokyaku_Kubunn}},
        {.name = u"cmb_Kokyaku_Lank"_s, .caption = u"ランク"_s, .maxLength = 2, .ime = kFullAlnum,
         .kind = FieldKind::Combo, .area = kCustomerPage, .row = 9, .pair = 1, .width = FieldWidth::Phone,
         .into = {.combo = &cmb_Kokyaku_Lank}},
        {.name = u"txt_Kokyaku_Kubunn"_s, .column = u"顧客_区分"_s, .kind = FieldKind::Hidden,
         .area = kCustomerPage, .into = {.box = &txt_Kokyaku_Kubunn}},
        {.name = u"txt_Kokyaku_Lank"_s, .column = u"顧客_ランク"_s, .kind = FieldKind::Hidden,
         .area = kCustomerPage, .into = {.box = &txt_Kokyaku_Lank}},
        {.name = u"txt_Kokyaku_Memo"_s, .column = u"顧客_メモ"_s, .maxLength = 255, .ime = kHiragana,
         .kind = FieldKind::Memo, .area = kMemoPage},
    });
    return f;
}

form_Kokyaku::form_Kokyaku(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{Family::Customer, u"顧客情報"_s, /*print*/ true, /*escCancels*/ false}, parent)
{
    setObjectName(u"form_Kokyaku"_s);
    // Both list sources are registered with the base before buildLayout builds the grid models
    // over them.
    addSource(dat_Sharyou_Qry);
    addSource(dat_Insurance_Qry);
    buildLayout();

    // Runs last, once buildLayout has set every widget pointer.
    Form_Load();
}

form_Kokyaku::~form_Kokyaku() = default;

void form_Kokyaku::buildLayout()
{
    // 車両･保険: what the customer owns and holds, read-only.
    auto* listsPage = new QWidget;
    auto* lists = new QVBoxLayout(listsPage);
    auto* sharyouFrame = new QGroupBox(u"車両"_s);
    sharyouFrame->setObjectName(u"fra_Sharyou"_s);
    // The window owns the models through unique_ptr, and each grid only views its model.
    m_sharyouModel = std::make_unique<db::RecordModel>(dat_Sharyou_Qry, sharyouColumns());
    dbg_Sharyou = readOnlyGrid(u"dbg_Sharyou"_s, *m_sharyouModel, sharyouColumns());
    (new QVBoxLayout(sharyouFrame))->addWidget(dbg_Sharyou);
    auto* insuranceFrame = new QGroupBox(u"保険"_s);
    insuranceFrame->setObjectName(u"fra_Insurance"_s);
    m_insuranceModel = std::make_unique<db::RecordModel>(dat_Insurance_Qry, insuranceColumns());
    dbg_Insurance = readOnlyGrid(u"dbg_Insurance"_s, *m_insuranceModel, insuranceColumns());
    (new QVBoxLayout(insuranceFrame))->addWidget(dbg_Insurance);
    for (QTableView* grid : {dbg_Sharyou, dbg_Insurance}) {
        // The grids share the tab's height rather than asking for their own.
        grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    }
    lists->addWidget(sharyouFrame);
    lists->addWidget(insuranceFrame);
    addTabStop(dbg_Sharyou, kListsPage, 0);
    addTabStop(dbg_Insurance, kListsPage, 1);

    // The header panel says who the customer is.
    buildWindow(customerFields(), 2, {{u"顧客"_s, nullptr}, {u"車両･保険"_s, listsPage}, {u"メモ"_s, nullptr}, {u"ドキュメント"_s, static_cast<QWidget*>(documentsPage())}}, 640);
}

void form_Kokyaku::fillLists()
{
    const auto& data = shell::settings().data;
    for (const auto& rank : data.customerRanks())
        cmb_Kokyaku_Lank->addItem(rank.rank);
    cmb_Kokyaku_Kubunn->addItems(data.customerClasses());
    // Both combos start with nothing selected until a record's text is put into them.
    cmb_Kokyaku_Lank->setCurrentIndex(-1);
    cmb_Kokyaku_Kubunn->setCurrentIndex(-1);
}

// Returns -1 when rows were found and 0 otherwise. For an empty ID it returns 0 without touching
// the source, so the grid keeps whatever that source last held. found is set only inside the step,
// so it stays false unless refresh runs and yields rows.
std::int16_t form_Kokyaku::queryList(db::RecordSource& source, const QString& view, const QString& column,
                                      const QString& iID)
{
    if (iID.isEmpty())
        return 0;
    // The view name fills both %1 places. For example, the vehicle list becomes "SELECT * FROM
    // Q_車両_抽出 WHERE (Q_車両_抽出.車両_顧客_ＩＤ = ?);", and idValue(iID) is bound to the one placeholder.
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
    // A new customer gets the first configured class. If no classes are configured,
    // QList::value(0) gives an empty string.
    txt_Kokyaku_Kubunn->setText(shell::settings().data.customerClasses().value(0));
    // No rank chosen is kept as one space.
    txt_Kokyaku_Lank->setText(QStringLiteral(" "));
}

void form_Kokyaku::showRecord()
{
    // The ID is read from the box as it stands when showRecord is entered, before the base shows
    // the record. The -1/0 results are not used.
    Query_Sharyou_Table(txt_Kokyaku_ID->text());
    Query_Insurance_Table(txt_Kokyaku_ID->text());
    EditWindow::showRecord();
    // This runs after the base has shown the record, so the hidden fields already hold the
    // record's rank and class.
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
    // Before the save, the combo texts go into the bound hidden fields. An empty rank combo writes
    // "", not the single space that Set_Initial_Mode puts there.
    txt_Kokyaku_Lank->setText(cmb_Kokyaku_Lank->currentText());
    txt_Kokyaku_Kubunn->setText(cmb_Kokyaku_Kubunn->currentText());
    // These are set only once the name check has passed.
    sDataName = txt_Kokyaku_Name->text();
    sDataNext = txt_Kokyaku_Furigana->text();
    return true;
}

void form_Kokyaku::windowActivated()
{
    // Each time the window is activated, focus returns to the name box.
    txt_Kokyaku_Name->setFocus();
}

} // namespace mv::datafile
