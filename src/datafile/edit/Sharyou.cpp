/*
 * Runs the vehicle window: one row of the vehicle table is edited through EditWindow. The type,
 * owner and dealer are shown by name beside the IDs that link them, and the vehicle's policies
 * appear in a read-only grid. vehicleFields describes the fields and buildLayout places them,
 * adding the links page and the class options. The constructor then wires the 選択 buttons, the ID
 * lookups and the price binding before Form_Load. showRecord looks up each link, splits the dates
 * into date and era, and formats the price. It also remembers the shown IDs and dates, so
 * Check_Input_Data re-checks only what the user changed.
 */
#include "datafile/edit/Sharyou.h"
#include "datafile/DataDocPanel.h"

#include "datafile/DataFileContext.h"
#include "datafile/ReferDialog.h"
#include "datafile/core/Registry.h"
#include "db/Dates.h"
#include "db/JapaneseCollation.h"
#include "db/Result.h"
#include "platform/core/Platform.h"
#include "shell/DbErrors.h"
#include "shell/Messages.h"
#include "shell/core/Utilities.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace mv::datafile {

using namespace Qt::StringLiterals;

namespace {

// One caption serves the dealer frame, the registry kind looked up when picking a dealer, and the
// subject of error reports.
const QString kDealer = QStringLiteral("ディーラー");

// Columns of the policy grid, found by name in the rows of Q_保険_抽出 that Query_Insurance_Table
// loads; widths are in twips.
const QList<db::ColumnSpec>& insuranceColumns()
{
    static const QList<db::ColumnSpec> columns = {
        {QStringLiteral("保険ＩＤ"), QStringLiteral("保険_ＩＤ"), 800, false},
        {QStringLiteral("証券番号"), QStringLiteral("保険_証券番号"), 1800, false},
        {QStringLiteral("保険種類"), QStringLiteral("保険種類_名前"), 1800, false},
        {QStringLiteral("保証開始日"), QStringLiteral("保険_保証開始日"), 1200, true},
        {QStringLiteral("保証終了日"), QStringLiteral("保険_保証終了日"), 1200, true},
        {QStringLiteral("契約者ＩＤ"), QStringLiteral("保険_契約者_ＩＤ"), 1100, false},
        {QStringLiteral("支払方法"), QStringLiteral("保険_支払方法"), 1200, false},
        {QStringLiteral("備考"), QStringLiteral("保険_備考"), 2000, false},
        {QStringLiteral("メモ"), QStringLiteral("保険_メモ"), 3000, false},
    };
    return columns;
}

// The first four numbers follow the pages passed to buildWindow: 車両, the links page, 価格･メモ and
// ドキュメント. The owner and dealer numbers are the frame grids passed last to buildWindow.
// kPolicyFrame only places the policy grid in the tab order.
enum Area { kVehiclePage = 1, kLinksPage, kPricePage, kDocumentsPage, kOwnerFrame, kDealerFrame, kPolicyFrame };

// The five dates: field name, label, column, in the order of their "Ｃ" buttons.
constexpr DateSpec kDates[form_Sharyou::DateCount] = {
    {u"txt_Shonenn_Date", u"初年度登録日", u"車両_初年度登録日"},
    {u"txt_Shakenn_Date", u"車検日", u"車両_車検日"},
    {u"txt_Shakenn_Purge", u"車検満了日", u"車両_車検満了日"},
    {u"txt_Tenkenn_Date", u"定期点検日", u"車両_点検日"},
    {u"txt_Tenkenn_Purge", u"点検満了日", u"車両_点検満了日"},
};

} // namespace

// The vehicle's fields in reading order: the header, the page "車両" (the type and what
// it brings, the body, the five dates), the owner and dealer frames, the price and memo.
FieldTable form_Sharyou::vehicleFields()
{
    // The locked type name, grade, maker and 型式 have no column, so only findShashu fills them.
    // txt_Class is hidden and bound, and the class buttons write into it.
    FieldTable f = {
        {.name = u"txt_Sharyou_ID"_s, .caption = u"車両ＩＤ"_s, .column = u"車両_ＩＤ"_s,
         .kind = FieldKind::Counter, .row = 0, .width = FieldWidth::Id, .into = {.box = &txt_Sharyou_ID}},
        {.name = u"txt_Sharyou_No"_s, .caption = u"車両番号"_s, .column = u"車両_車両番号"_s, .maxLength = 40,
         .ime = kHiragana, .row = 1, .width = FieldWidth::Name, .into = {.box = &txt_Sharyou_No}},
        {.name = u"txt_Class"_s, .column = u"車両_区分"_s, .kind = FieldKind::Hidden, .into = {.box = &txt_Class}},
        {.name = u"txt_Shashu_Name"_s, .caption = u"車種"_s, .ime = kFullKatakana, .kind = FieldKind::Locked,
         .area = kVehiclePage, .row = 0, .into = {.box = &txt_Shashu_Name}},
        {.name = u"txt_Shashu_ID"_s, .caption = u"車種ＩＤ"_s, .column = u"車両_車種_ＩＤ"_s,
         .maxLength = kIdDigits, .ime = kHalfAlnum, .kind = FieldKind::Lookup, .area = kVehiclePage, .row = 0,
         .pair = 1, .width = FieldWidth::Id, .button = u"cmd_Shashu_Refer"_s,
         .into = {.box = &txt_Shashu_ID, .button = &cmd_Shashu_Refer}},
        {.name = u"txt_Gurade"_s, .caption = u"グレード"_s, .maxLength = 50, .ime = kFullKatakana,
         .kind = FieldKind::Locked, .area = kVehiclePage, .row = 1, .span = -1, .into = {.box = &txt_Gurade}},
        {.name = u"txt_Maker_Name"_s, .caption = u"メーカー"_s, .ime = kHiragana, .kind = FieldKind::Locked,
         .area = kVehiclePage, .row = 2, .span = -1, .into = {.box = &txt_Maker_Name}},
        {.name = u"txt_Katashiki"_s, .caption = u"型式"_s, .ime = kFullAlnum, .kind = FieldKind::Locked,
         .area = kVehiclePage, .row = 3, .span = -1, .into = {.box = &txt_Katashiki}},
        {.name = u"txt_Shatai_No"_s, .caption = u"車体番号"_s, .column = u"車両_車体番号"_s, .maxLength = 40,
         .ime = kFullAlnum, .area = kVehiclePage, .row = 4, .span = -1},
        {.name = u"txt_Haikiryou"_s, .caption = u"排気量"_s, .column = u"車両_排気量"_s, .maxLength = 5,
         .ime = kHalfAlnum, .area = kVehiclePage, .row = 5, .width = FieldWidth::Id},
        {.name = u"txt_Shiyou"_s, .caption = u"仕様"_s, .column = u"車両_仕様"_s, .maxLength = 50,
         .ime = kFullKatakana, .area = kVehiclePage, .row = 6, .span = -1},
    };
    // The dates take rows 7 to 11, below 仕様 on row 6. Each keeps its box and era box at the same
    // index of m_dates and m_eraDates; for example, index 2, 車検満了日, sits on row 9.
    for (int i = 0; i < form_Sharyou::DateCount; ++i)
        f.push_back(dateField(kDates[i], i, kVehiclePage, 7 + i,
                              {.box = &m_dates[std::size_t(i)], .era = &m_eraDates[std::size_t(i)]}));
    // 備考 goes on row 7 + 5 = 12, directly under the last date.
    f.insert(f.end(), {
        {.name = u"txt_Bikou"_s, .caption = u"備考"_s, .column = u"車両_備考"_s, .maxLength = 50,
         .ime = kHiragana, .area = kVehiclePage, .row = 7 + form_Sharyou::DateCount, .span = -1},
        // Owner and dealer: the linked name, locked, beside the ID that makes the link.
        {.name = u"txt_Kokyaku_Name"_s, .ime = kHiragana, .kind = FieldKind::Locked, .area = kOwnerFrame,
         .into = {.box = &txt_Kokyaku_Name}},
        {.name = u"txt_Kokyaku_ID"_s, .caption = u"顧客ＩＤ"_s, .column = u"車両_顧客_ＩＤ"_s,
         .maxLength = kIdDigits, .ime = kHalfAlnum, .kind = FieldKind::Lookup, .area = kOwnerFrame, .pair = 1,
         .width = FieldWidth::Id, .button = u"cmd_Kokyaku_Refer"_s,
         .into = {.box = &txt_Kokyaku_ID, .button = &cmd_Kokyaku_Refer}},
        {.name = u"txt_Company_Name"_s, .ime = kHiragana, .kind = FieldKind::Locked, .area = kDealerFrame,
         .into = {.box = &txt_Company_Name}},
        {.name = u"txt_Company_ID"_s, .caption = u"ﾃﾞｨｰﾗｰID"_s, .column = u"車両_ディーラー_ＩＤ"_s,
         .maxLength = kIdDigits, .ime = kHalfAlnum, .kind = FieldKind::Lookup, .area = kDealerFrame, .pair = 1,
         .width = FieldWidth::Id, .button = u"cmd_Company_Refer"_s,
         .into = {.box = &txt_Company_ID, .button = &cmd_Company_Refer}},
        // The price is kept in whole yen and shown as currency: the window binds it.
        {.name = u"txt_Sharyou_Price"_s, .caption = u"価格"_s, .ime = kHalfAlnum, .area = kPricePage,
         .width = FieldWidth::Money, .into = {.box = &txt_Sharyou_Price}},
        {.name = u"txt_Sharyou_Memo"_s, .column = u"車両_メモ"_s, .maxLength = 255, .ime = kHiragana,
         .kind = FieldKind::Memo, .area = kPricePage, .row = 1},
    });
    return f;
}

namespace {

// When the category "ディーラー" has gone from the registry, the dealer is picked among
// all partners: the dialog opened on the missing kind lists nothing of its own.
void listAllPartners(form_Refer_Dialog& dialog)
{
    // The dialog's own model and data source are reloaded, so the partner columns and rows replace
    // whatever the missing kind gave.
    dialog.model().setColumns(listColumns(Family::Partner, QStringLiteral("取引先")));
    db::RecordSource& data = dialog.dataSource();
    const ListStatement all = listStatement(queries::partner, Family::Partner, QString());
    data.setSource(all.sql, all.values);
    // A failed read is reported against the dialog under the dealer caption.
    if (const auto read = db::attempt([&] { data.refresh(); }); !read)
        shell::Report_DB_Error(read.error(), kDealer, &dialog);
}

} // namespace

form_Sharyou::form_Sharyou(const DataFileContext& context, QWidget* parent)
    : EditWindow(context, Options{Family::Vehicle, u"車両情報"_s, /*print*/ true, /*escCancels*/ true}, parent)
{
    setObjectName(u"form_Sharyou"_s);
    addSource(dat_Kokyaku_Qry);
    addSource(dat_Shashu_Qry);
    addSource(dat_Company_Qry);
    addSource(dat_Insurance_Qry);
    buildLayout();

    // The three buttons exist only once buildLayout has built the fields that hold their
    // addresses, so these connects must follow it.
    connect(cmd_Shashu_Refer, &QPushButton::clicked, this,
            &form_Sharyou::cmd_Shashu_Refer_Click);
    connect(cmd_Kokyaku_Refer, &QPushButton::clicked, this,
            &form_Sharyou::cmd_Kokyaku_Refer_Click);
    connect(cmd_Company_Refer, &QPushButton::clicked, this,
            &form_Sharyou::cmd_Company_Refer_Click);
    // Each ID box gets its own lookup. The lookups clear the name beside the ID when it is empty,
    // unknown or cannot be read.
    followLink(txt_Shashu_ID, [this](const QString& id) { findShashu(id); });
    followLink(txt_Kokyaku_ID, [this](const QString& id) { findKokyaku(id); });
    followLink(txt_Company_ID, [this](const QString& id) { findCompany(id); });

    // The price is kept in whole yen; the window shows it as currency.
    bindValue(
        u"車両_車両_価格"_s, [this](const QVariant& v) { txt_Sharyou_Price->setText(shell::Null_To_Str(v)); },
        [this]() -> QVariant {
            // An empty box is stored as null. Text readPrice rejects would also become null, but
            // Check_Input_Data refuses it before a save; "¥1,200" is stored as 1200.
            if (txt_Sharyou_Price->text().trimmed().isEmpty())
                return {};
            const auto yen = readPrice(txt_Sharyou_Price->text());
            return yen ? QVariant(*yen) : QVariant();
        });

    Form_Load();
}

form_Sharyou::~form_Sharyou() = default;

void form_Sharyou::fillLists()
{
    // 顧客所有 and 在庫, with the same texts as their tags.
    const QString classes[] = {u"顧客所有"_s, u"在庫"_s};
    // The buttons come from buildLayout. classes has two entries, so opt_CLass may hold at most
    // two buttons. Each button's Tag equals its text, and the Tag is what txt_Class receives.
    for (std::size_t i = 0; i < opt_CLass.size(); ++i) {
        opt_CLass[i]->setText(classes[i]);
        opt_CLass[i]->setProperty("Tag", classes[i]);
    }
}

// ---- layout -------------------------------------------------------------------------------------

void form_Sharyou::buildLayout()
{
    // 顧客･ﾃﾞｨｰﾗｰ･保険: the owner, the dealer and the vehicle's policies.
    auto* linksPage = new QWidget;
    auto* links = new QVBoxLayout(linksPage);
    QGridLayout* owner = nullptr;
    QGridLayout* dealer = nullptr;
    // frame hands back the grid inside each frame through its last argument. The grids are then
    // passed to buildWindow so the owner and dealer fields land in them.
    links->addWidget(frame(u"fra_Kokyaku"_s, u"顧客"_s, owner));
    links->addWidget(frame(u"fra_Company"_s, kDealer, dealer));
    for (QGridLayout* grid : {owner, dealer})
        grid->setColumnStretch(1, 1);
    auto* insuranceFrame = new QGroupBox(u"保険"_s);
    insuranceFrame->setObjectName(u"fra_Insurance"_s);
    // The grid shows dat_Insurance_Qry, which Query_Insurance_Table later loads with the vehicle's
    // policies.
    m_insuranceModel = std::make_unique<db::RecordModel>(dat_Insurance_Qry, insuranceColumns());
    dbg_Insurance = readOnlyGrid(u"dbg_Insurance"_s, *m_insuranceModel, insuranceColumns());
    (new QVBoxLayout(insuranceFrame))->addWidget(dbg_Insurance);
    links->addWidget(insuranceFrame, 1);
    // The policy grid joins the tab order under an area that holds no fields of its own.
    addTabStop(dbg_Insurance, kPolicyFrame, 0);

    // buildWindow returns each area's grid, indexed by area number. The links and documents pages
    // are passed ready-made; the other pages are built from the field table.
    const auto areas = buildWindow(
        vehicleFields(), 1, {{u"車両"_s, nullptr}, {u"顧客･ﾃﾞｨｰﾗｰ･保険"_s, linksPage}, {u"価格･メモ"_s, nullptr},
                         {u"ドキュメント"_s, static_cast<QWidget*>(documentsPage())}}, 640,
        {owner, dealer});
    // The ID beside its "選択" keeps its width; the spare width goes to the names.
    areas[kVehiclePage]->setColumnStretch(3, 0);
    // Column 3 of the price page keeps its width as well.
    areas[kPricePage]->setColumnStretch(3, 0);

    // Header panel: the vehicle's number, and its class beside it.
    auto* classFrame = new QGroupBox(u"区分"_s);
    classFrame->setObjectName(u"fra_Class"_s);
    auto* classRow = new QHBoxLayout(classFrame);
    for (std::size_t i = 0; i < opt_CLass.size(); ++i) {
        opt_CLass[i] = new QRadioButton;
        // The names come out as opt_CLass(0) and opt_CLass(1).
        opt_CLass[i]->setObjectName(QStringLiteral("opt_CLass(%1)").arg(i));
        QRadioButton* option = opt_CLass[i];
        // The class is what the user clicked; it never follows from the owner.
        connect(option, &QRadioButton::clicked, this, [this, option] {
            // The Tag, not the visible text, goes into the hidden bound box, so the stored class
            // is what fillLists set as Tag.
            txt_Class->setText(option->property("Tag").toString());
        });
        classRow->addWidget(option);
        addTabStop(option, kHeader, 1, 1);
    }
    classRow->addStretch();
    // The class frame sits in column 2 and spans rows 0 and 1, beside the ID and vehicle number.
    areas[kHeader]->addWidget(classFrame, 0, 2, 2, 1);
}

// ---- links ----------------------------------------------------------------------------------------

std::optional<bool> form_Sharyou::lookUp(db::RecordSource& source, const QString& sql, const QString& iID)
{
    // The ID goes in as a bound parameter through idValue, never pasted into the statement.
    source.setSource(sql, {idValue(iID)});
    bool found = false;
    // When runStep reports a failed read, the answer is nullopt. Callers can thus tell a failure
    // from an ID that matches no row, which gives false.
    if (!runStep([&] {
            source.refresh();
            found = !source.isEmpty();
        }))
        return std::nullopt;
    return found;
}

std::optional<bool> form_Sharyou::findShashu(const QString& iID)
{
    // An empty ID names nothing: the names are cleared.
    const auto found = iID.isEmpty()
        ? std::optional<bool>(false)
        : lookUp(dat_Shashu_Qry,
                 QStringLiteral("SELECT *  FROM T_メーカー INNER JOIN T_車種 ON T_メーカー.メーカー_ＩＤ "
                                "=T_車種.車種_メーカー_ＩＤ WHERE (T_車種.車種_ＩＤ  = ?);"),
                 iID);
    // A failed read is shown like a miss: all four linked names are cleared.
    const bool shown = found.value_or(false);
    auto text = [&](const char16_t* column) {
        return shown ? shell::Null_To_Str(dat_Shashu_Qry.value(QString::fromUtf16(column))) : QString();
    };
    txt_Shashu_Name->setText(text(u"車種_名前"));
    txt_Gurade->setText(text(u"車種_グレード"));
    txt_Maker_Name->setText(text(u"メーカー_名前"));
    txt_Katashiki->setText(text(u"車種_型式"));
    return found;
}

std::optional<bool> form_Sharyou::findKokyaku(const QString& iID)
{
    const auto found = iID.isEmpty()
        ? std::optional<bool>(false)
        : lookUp(dat_Kokyaku_Qry, QStringLiteral("SELECT *  FROM  T_顧客 WHERE (T_顧客.顧客_ＩＤ  = ?);"), iID);
    // The owner name is shown only for a found row; a miss or a failed read empties it.
    txt_Kokyaku_Name->setText(found.value_or(false) ? shell::Null_To_Str(dat_Kokyaku_Qry.value(u"顧客_名前"))
                                                    : QString());
    return found;
}

std::optional<bool> form_Sharyou::findCompany(const QString& iID)
{
    const auto found = iID.isEmpty()
        ? std::optional<bool>(false)
        : lookUp(dat_Company_Qry, QStringLiteral("SELECT *  FROM  T_取引先 WHERE (T_取引先.取引先_ＩＤ  = ?);"), iID);
    // Same rule for the dealer: the name shows only for a found row.
    txt_Company_Name->setText(found.value_or(false) ? shell::Null_To_Str(dat_Company_Qry.value(u"取引先_名前"))
                                                    : QString());
    return found;
}

// The query operations do nothing for an empty ID.
std::int16_t form_Sharyou::Query_Kokyaku_Table(const QString& iID)
{
    // Unlike findKokyaku, an empty ID returns here without clearing the name beside it. The result
    // is 0 for a miss or a failed read, and -1 only for a found row.
    if (iID.isEmpty())
        return 0;
    return findKokyaku(iID).value_or(false) ? -1 : 0;
}

std::int16_t form_Sharyou::Query_Shashu_Table(const QString& iID)
{
    if (iID.isEmpty())
        return 0;
    return findShashu(iID).value_or(false) ? -1 : 0;
}

std::int16_t form_Sharyou::Query_Company_Table(const QString& iID)
{
    if (iID.isEmpty())
        return 0;
    return findCompany(iID).value_or(false) ? -1 : 0;
}

std::int16_t form_Sharyou::Query_Insurance_Table(const QString& iID)
{
    if (iID.isEmpty())
        return 0;
    // The policy grid's source is loaded by vehicle ID. The result is -1 when at least one policy
    // exists.
    return lookUp(dat_Insurance_Qry,
                  QStringLiteral("SELECT *  FROM Q_保険_抽出 WHERE (Q_保険_抽出.保険_車両_ＩＤ  = ?);"), iID)
                   .value_or(false)
        ? -1
        : 0;
}

void form_Sharyou::cmd_Kokyaku_Refer_Click()
{
    // The picked ID's owner is looked up again through findKokyaku, the same lookup typing an ID
    // uses.
    refer(txt_Kokyaku_ID, u"顧客"_s, [this](const QString& id) { findKokyaku(id); });
}

void form_Sharyou::cmd_Shashu_Refer_Click()
{
    refer(txt_Shashu_ID, u"車種"_s, [this](const QString& id) { findShashu(id); });
}

void form_Sharyou::cmd_Company_Refer_Click()
{
    // Picked among the dealers; an ID typed by hand may name a partner of any category.
    refer(txt_Company_ID, kDealer, [this](const QString& id) { findCompany(id); }, [](form_Refer_Dialog& dialog) {
        // Only when the registry has no ディーラー kind does the dialog fall back to listing every
        // partner.
        if (!cMgObjs().find(kDealer))
            listAllPartners(dialog);
    });
}

// ---- dates, class and price ---------------------------------------------------------------------

void form_Sharyou::selectClassOption()
{
    // If the class is 在庫, the second button is checked; a class matching no Tag leaves both
    // unchecked.
    const QString cls = txt_Class->text();
    for (QRadioButton* option : opt_CLass) {
        // Exclusive buttons cannot all be cleared; "no class" clears both.
        option->setAutoExclusive(false);
        option->setChecked(option->property("Tag").toString() == cls);
        // Exclusivity is restored button by button, so the user's clicks still switch between the
        // two.
        option->setAutoExclusive(true);
    }
}

std::optional<qint64> form_Sharyou::readPrice(const QString& text)
{
    // The default locale supplies the currency symbol, the group separator and the decimal mark.
    const QLocale locale;
    QString amount = text.trimmed();
    // The currency format writes a negative amount in brackets.
    bool negative = false;
    const auto opens = [](QChar c) { return c == u'(' || c == u'（'; };
    const auto closes = [](QChar c) { return c == u')' || c == u'）'; };
    // "(¥1,200)" is marked negative, and the brackets are removed, leaving "¥1,200".
    if (amount.size() >= 2 && opens(amount.front()) && closes(amount.back())) {
        negative = true;
        amount = amount.mid(1, amount.size() - 2);
    }
    // The locale's symbol and both yen signs are removed wherever they appear.
    for (const QString& symbol : {locale.currencySymbol(), QStringLiteral("¥"), QStringLiteral("￥")}) {
        if (!symbol.isEmpty())
            amount.remove(symbol);
    }
    const QString decimal = locale.decimalPoint();
    // A separator equal to the decimal mark is kept. Where ',' is the decimal mark it survives
    // here, and the next step turns it into '.'.
    for (const QString& separator : {locale.groupSeparator(), QStringLiteral(","), QStringLiteral("，")}) {
        if (!separator.isEmpty() && separator != decimal)
            amount.remove(separator);
    }
    if (decimal != u".")
        amount.replace(decimal, QStringLiteral("."));
    // ASCII spaces, no-break spaces and ideographic spaces are all removed.
    amount.remove(QChar(u' '));
    amount.remove(QChar(0x00A0));
    amount.remove(QChar(0x3000));
    // Nothing left, or a sign inside brackets such as "(-5)", is not an amount.
    if (amount.isEmpty() || (negative && (amount.front() == u'-' || amount.front() == u'+')))
        return std::nullopt;
    // The number rules of typed IDs: full-width digits, decimals rounded to whole yen.
    const auto yen = readRecordId(amount);
    // Text readRecordId cannot read as a number passes out as nullopt.
    if (!yen)
        return std::nullopt;
    // "(¥1,200)" ends as -1200, and "¥1,200" as 1200.
    return negative ? -*yen : *yen;
}

QString form_Sharyou::formatPrice(qint64 yen)
{
    // The text is written in the default locale's currency format, which readPrice reads back in
    // showRecord and on a save.
    return QLocale().toCurrencyString(yen);
}

// ---- the protocol -------------------------------------------------------------------------------

QString form_Sharyou::nameColumn() const
{
    return QStringLiteral("車両_車両番号");
}

void form_Sharyou::Set_Initial_Mode()
{
    // The base reset runs first, so the placeholders and the class set below are not overwritten.
    EditWindow::Set_Initial_Mode();
    // The placeholders: no owner, type or dealer yet.
    txt_Shashu_ID->setText(QStringLiteral("1"));
    txt_Kokyaku_ID->setText(QStringLiteral("1"));
    txt_Company_ID->setText(QStringLiteral("1"));
    // A new record's class starts from objClass(), and the buttons are set to match it.
    txt_Class->setText(objClass());
    selectClassOption();
}

void form_Sharyou::showRecord()
{
    // The lookups use the IDs already bound from the record. The policy grid is loaded by the
    // vehicle's own ID.
    Query_Shashu_Table(txt_Shashu_ID->text());
    Query_Kokyaku_Table(txt_Kokyaku_ID->text());
    Query_Company_Table(txt_Company_ID->text());
    Query_Insurance_Table(txt_Sharyou_ID->text());
    selectClassOption();
    for (int i = 0; i < DateCount; ++i) {
        QString date, era;
        // Each date box is rewritten as the date text Check_Date returns, with the era in the box
        // beside it.
        shell::Check_Date(m_dates[std::size_t(i)]->text(), date, era);
        m_dates[std::size_t(i)]->setText(date);
        m_eraDates[std::size_t(i)]->setText(era);
    }
    EditWindow::showRecord();
    // The bound whole-yen value is replaced by currency text; text readPrice cannot read is left
    // as it was.
    if (const auto yen = readPrice(txt_Sharyou_Price->text()))
        txt_Sharyou_Price->setText(formatPrice(*yen));

    // The values are remembered after formatting, so Check_Input_Data compares against exactly
    // what the user saw.
    m_shashuIdShown = txt_Shashu_ID->text();
    m_kokyakuIdShown = txt_Kokyaku_ID->text();
    m_companyIdShown = txt_Company_ID->text();
    for (int i = 0; i < DateCount; ++i)
        m_datesShown[std::size_t(i)] = m_dates[std::size_t(i)]->text();
}

bool form_Sharyou::Check_Input_Data()
{
    if (txt_Sharyou_No->text().isEmpty()) {
        shell::xMsg_Not_Specified(QStringLiteral("車両番号"), this);
        focusField(txt_Sharyou_No);
        return false;
    }
    // Each link is checked by checkLink with its own lookup and the ID shown on load. The first
    // link that fails stops the save.
    if (!checkLink(txt_Shashu_ID, m_shashuIdShown, u"車種ＩＤ"_s, [this](const QString& id) { return findShashu(id); })
        || !checkLink(txt_Kokyaku_ID, m_kokyakuIdShown, u"顧客ＩＤ"_s,
                      [this](const QString& id) { return findKokyaku(id); })
        || !checkLink(txt_Company_ID, m_companyIdShown, u"ディーラーＩＤ"_s,
                      [this](const QString& id) { return findCompany(id); }))
        return false;
    for (int i = 0; i < DateCount; ++i) {
        QLineEdit* field = m_dates[std::size_t(i)];
        // An unchanged date is not checked again, so a stored date that Check_Date would reject
        // can be saved unchanged.
        if (field->text() == m_datesShown[std::size_t(i)])
            continue;
        QString date, era;
        // Any result other than 1 from Check_Date counts as a bad date and names that date's label
        // in the message.
        if (shell::Check_Date(field->text(), date, era) != 1) {
            shell::xMsg_Input_Error(QString::fromUtf16(kDates[i].label), this);
            focusField(field);
            return false;
        }
    }
    // The price is stored as a number: text that is not an amount is refused here rather
    // than reaching the file.
    if (!txt_Sharyou_Price->text().trimmed().isEmpty() && !readPrice(txt_Sharyou_Price->text())) {
        shell::xMsg_Input_Error(QStringLiteral("価格"), this);
        focusField(txt_Sharyou_Price);
        return false;
    }
    // sDataNext carries the type name that findShashu put beside the type ID.
    sDataName = txt_Sharyou_No->text();
    sDataNext = txt_Shashu_Name->text();
    return true;
}

} // namespace mv::datafile
