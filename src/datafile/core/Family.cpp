/*
 * Holds one fixed description per table family: its list query, grid columns, filter, sort order,
 * search and narrowing items, edit form and printable reports. families() builds the table once,
 * on its first call. familyInfo and familyOf look a family up by enum or by table word.
 * listColumns and listStatement turn a family and the kind's class into grid columns and a
 * complete statement: query, filter, optional narrowing, closing parentheses, sort and semicolon,
 * with the class and the narrowing values bound in placeholder order.
 */
#include "datafile/core/Family.h"

#include "db/JapaneseCollation.h"
#include "db/SortKeys.h"
#include "shell/ImeMode.h"

#include <initializer_list>


namespace mv::datafile {
namespace {

using db::japaneseOrder;
using db::sortKeyOf;
using Kind = SearchItem::Kind;

// Line break placed between the parts of every search prompt.
const QString kCrLf = QStringLiteral("\r\n");

db::ColumnSpec col(const char16_t* caption, const char16_t* field, int twips)
{
    // col and date differ only in the last ColumnSpec field: false here, true for the date columns
    // of vehicles and policies. Widths are in twips.
    return db::ColumnSpec{QString::fromUtf16(caption), QString::fromUtf16(field), twips, false};
}

db::ColumnSpec date(const char16_t* caption, const char16_t* field, int twips)
{
    return db::ColumnSpec{QString::fromUtf16(caption), QString::fromUtf16(field), twips, true};
}

// Captioned with the kind's Class (the partner category's name).
db::ColumnSpec classCaptioned(const char16_t* field, int twips)
{
    // The empty caption is the marker listColumns looks for when it puts the class name in.
    return db::ColumnSpec{QString(), QString::fromUtf16(field), twips, false};
}

// ---- list filters -------------------------------------------------------------------------

// Every list leaves out the placeholder row with ID 1.
QString idFilter(const QString& word)
{
    // For word 顧客 this gives "WHERE ((T_顧客.顧客_ＩＤ<>1". Two parentheses stay open for listStatement
    // to close.
    return QStringLiteral("WHERE ((T_") + word + u'.' + word + QStringLiteral("_ＩＤ<>1");
}

auto allRows(const QString& word)
{
    // The class is ignored: every row except the placeholder, with no bound values.
    return [text = idFilter(word)](const QString&) { return ListStatement{text, {}}; };
}

// Limited to the kind's Class in `column` when the kind has one (`equals` keeps the
// statement's own spacing).
auto rowsOfClass(const QString& word, const QString& equals)
{
    return [text = idFilter(word), equals](const QString& cls) {
        // A kind with no class, such as the family's own list, gets the plain ID filter.
        if (cls.isEmpty())
            return ListStatement{text, {}};
        // For the vehicle family this yields "WHERE ((T_車両.車両_ＩＤ<>1) AND (T_車両.車両_区分 = ?" with cls
        // as the one bound value. Two parentheses are still open, as with allRows.
        return ListStatement{text + QStringLiteral(") AND (") + equals + u'?', {cls}};
    };
}

// Class value that marks the task-template kind; taskFilter compares it exactly.
const QString kTemplateClass = QStringLiteral("作業テンプレート");

// Task templates are the tasks in state 99; any other kind of task list is the rest.
ListStatement taskFilter(const QString& cls)
{
    // Yields "WHERE (((T_作業.状態フラグ) = 99" for templates and "<> 99" for any other class. The first
    // of the three parentheses closes at once, so the "))" added by listStatement balances it as
    // for the other families. There is no ID-1 exclusion here and no bound value.
    return {QStringLiteral("WHERE (((T_作業.状態フラグ) ")
                + (cls == kTemplateClass ? QStringLiteral("= ") : QStringLiteral("<> ")) + QStringLiteral("99"),
            {}};
}

// ---- search items -------------------------------------------------------------------------

QString wildcardHelp(const QString& what, const QString& example)
{
    // The help sentence, a line break, then the example.
    return what + QStringLiteral("の一部分だけ検索する場合は文字列中に*｢ｱｽﾀﾘｽｸ｣を指定します。") + kCrLf + example;
}

// Column lengths of the searched columns.
constexpr int kIdDigits = 10; // a long integer
// Names, readings, makers, policy numbers and most other text items share kNameLength; plates,
// grades and task names have their own lengths.
constexpr int kNameLength = 50;
constexpr int kPlateLength = 40;
constexpr int kGradeLength = 100;
constexpr int kTaskLength = 255;

SearchItem wildcard(const QString& caption, const QString& field, int length, std::int16_t ime,
                    const QString& prompt, const QString& what, const QString& example)
{
    // The prompt, a line break, the wildcard help for `what`, another line break and the example
    // together make the item's whole prompt text. The IME mode and length pass through unchanged.
    return {caption, field, Kind::Text, ime, prompt + kCrLf + wildcardHelp(what, example), length};
}

SearchItem idItem(const QString& caption, const QString& field, const QString& comment)
{
    // ID items take half-width alphanumeric input of up to ten digits and get no wildcard help, so
    // `comment` is the whole prompt.
    return {caption, field, Kind::Text, shell::ime::HalfAlnum, comment, kIdDigits};
}

SearchItem dateItem(const QString& caption, const QString& field, const QString& prompt, const QString& example)
{
    // Date ranges get no length. The prompt ends with the note that a four-digit year is also
    // accepted.
    return {caption, field, Kind::DateRange, shell::ime::HalfAlnum,
            prompt + kCrLf + example + kCrLf + QStringLiteral("・年号は４桁(1997)でも指定できます。")};
}

SearchItem personName(const QString& caption, const QString& field, const QString& prompt, const QString& example)
{
    // Names are typed in hiragana mode, and the help word is always 氏名.
    return wildcard(caption, field, kNameLength, shell::ime::Hiragana, prompt, QStringLiteral("氏名"), example);
}

SearchItem reading(const QString& field, const QString& prompt)
{
    // Readings use half-width katakana, with the ｶ* example shared by customers and employees.
    return wildcard(QStringLiteral("フリガナ"), field, kNameLength, shell::ime::HalfKatakana, prompt, QStringLiteral("フリガナ"),
                    QStringLiteral("例： ｶ*  ･･･ｶではじまる氏名の検索"));
}

SearchItem carName()
{
    // Shared by the vehicle and vehicle-type searches and by the vehicle narrowing, so a change
    // here reaches all three.
    return wildcard(QStringLiteral("車種"), QStringLiteral("車種_名前"), kNameLength, shell::ime::FullKatakana,
                    QStringLiteral("車種名を入力してください。"), QStringLiteral("車種名"),
                    QStringLiteral("例： グ*  ･･･グではじまる車種の検索"));
}

SearchItem carGrade()
{
    // Grade is searched on the vehicle-type column and allows the longer kGradeLength of 100.
    return wildcard(QStringLiteral("グレード"), QStringLiteral("車種_グレード"), kGradeLength, shell::ime::FullKatakana,
                    QStringLiteral("車種のグレードを入力してください。"), QStringLiteral("グレード"),
                    QStringLiteral("例： ス*  ･･･スではじまる車種の検索"));
}

// Date-range items of one subject: caption, column, the prompt, and what the range finds.
struct DateRow {
    const char16_t* caption;
    const char16_t* field;
    const char16_t* prompt;
    const char16_t* finds;
};

QList<SearchItem> dateItems(std::initializer_list<DateRow> rows)
{
    // Each date item's example is this range followed by its row's `finds` text, for example the
    // range plus 登録した車両を検索します。 for the first registration date.
    const QString range = QStringLiteral("例： 97/1/1 97/1/31 ･･･1997年1月1日から1997年1月31日までに");
    QList<SearchItem> items;
    for (const DateRow& row : rows)
        items << dateItem(QString::fromUtf16(row.caption), QString::fromUtf16(row.field),
                          QString::fromUtf16(row.prompt), range + QString::fromUtf16(row.finds));
    return items;
}

QList<SearchItem> vehicleDates()
{
    // Appended to the vehicle search items and also used as the vehicle narrowing items, so both
    // offer the same five date ranges.
    return dateItems({
        {u"初年度登録日", u"車両_初年度登録日", u"車両の初年度登録日の検索範囲を日付で入力してください。",
         u"登録した車両を検索します。"},
        {u"車検日", u"車両_車検日", u"車検日の検索範囲を日付で入力してください。", u"車検を受ける車両を検索します。"},
        {u"車検満了日", u"車両_車検満了日", u"車検満了日の検索範囲を日付で入力してください。",
         u"車検が満了（きれる）る車両を検索します。"},
        {u"定期点検日", u"車両_点検日", u"定期点検日の検索範囲を日付で入力してください。",
         u"定期点検を受ける車両を検索します。"},
        {u"定期点検満了日", u"車両_点検満了日", u"定期点検の満了日の検索範囲を日付で入力してください。",
         u"定期点検が満了（きれる）する車両を検索します。"},
    });
}

SearchItem insuranceKind()
{
    // Shared by the insurance search, the insurance narrowing and the insurance-kind search.
    return wildcard(QStringLiteral("保険種類"), QStringLiteral("保険種類_名前"), kNameLength, shell::ime::FullKatakana,
                    QStringLiteral("保険種類を入力してください。"), QStringLiteral("保険種類"),
                    QStringLiteral("例： 自動車*  ･･･自動車ではじまる保険種類の検索"));
}

QList<SearchItem> insuranceDates()
{
    // Like vehicleDates: these two ranges close both the policy search and the policy narrowing.
    return dateItems({
        {u"保証開始日", u"保険_保証開始日", u"保険の保証開始日を日付で入力してください。", u"保証が開始する保険を検索します。"},
        {u"保証終了日", u"保険_保証終了日", u"保険の保証終了日を日付で入力してください。", u"保証が終了する保険を検索します。"},
    });
}

// ---- the families -------------------------------------------------------------------------

FamilyReport report(const char16_t* caption, const char* tag)
{
    // Caption read as UTF-16, tag as Latin-1 text.
    return {QString::fromUtf16(caption), QString::fromLatin1(tag)};
}

// The customer's postcard, offered for customers, vehicles and policies.
FamilyReport customerLetter()
{
    // One value reused in the list and edit reports of customers, vehicles and policies.
    return report(u"顧客の葉書宛名印刷", "Kokyaku_Letter");
}

// A list, a detail sheet and the family's own postcard, named after the kind (a partner
// category or 従業員).
QList<FamilyReport> namedReports(const char* prefix, bool edit)
{
    // With prefix "Company_" the tags become Company_List, Company_Letter and Company_Detail. The
    // %1 in each caption is not filled here.
    const QString p = QString::fromLatin1(prefix);
    const FamilyReport detail{QStringLiteral("%1詳細リストの印刷"), p + QStringLiteral("Detail")};
    const FamilyReport letter{QStringLiteral("%1の葉書宛名印刷"), p + QStringLiteral("Letter")};
    // Edit windows get detail then letter; list windows get list, letter and detail, in that
    // order.
    if (edit)
        return {detail, letter};
    return {FamilyReport{QStringLiteral("%1一覧リストの印刷"), p + QStringLiteral("List")}, letter, detail};
}

QList<FamilyInfo> buildFamilies()
{
    // These words become each family's `word`. familyOf matches against them, and idFilter builds
    // "T_<word>.<word>_ＩＤ" from them, so each must be the stem of its table's name.
    const QString customer = QStringLiteral("顧客");
    const QString vehicle = QStringLiteral("車両");
    const QString vehicleType = QStringLiteral("車種");
    const QString maker = QStringLiteral("メーカー");
    const QString insurance = QStringLiteral("保険");
    const QString insuranceKindWord = QStringLiteral("保険種類");
    const QString partner = QStringLiteral("取引先");
    const QString employee = QStringLiteral("従業員");

    // Readings and names are put in Japanese order through their sort keys (db/SortKeys.h);
    // codes (plate and policy numbers) keep the plain order. Either way a list reads page
    // by page along its index.
    //
    // Every selected row carries its table's key, so the rows are distinct as they come:
    // no DISTINCT, which would make SQLite read and sort the whole list before showing its
    // first page.
    return {
        FamilyInfo{
            .family = Family::Customer,
            .word = customer,
            .query = QStringLiteral(
                "SELECT T_顧客.顧客_ＩＤ, T_顧客.顧客_名前, T_顧客.顧客_名前_フリガナ, T_顧客.顧客_電話番号,  "
                "T_顧客.顧客_ＦＡＸ番号, T_顧客.顧客_携帯電話番号, T_顧客.顧客_メモ FROM T_顧客 "),
            .columns = {col(u"ＩＤ", u"顧客_ＩＤ", 500), col(u"顧客", u"顧客_名前", 1800),
                        col(u"フリガナ", u"顧客_名前_フリガナ", 1800), col(u"電話番号", u"顧客_電話番号", 1300),
                        col(u"ＦＡＸ番号", u"顧客_ＦＡＸ番号", 1300), col(u"携帯電話番号", u"顧客_携帯電話番号", 1300),
                        col(u"メモ", u"顧客_メモ", 5000)},
            .filter = allRows(customer),
            .sort = QStringLiteral("ORDER BY ") + sortKeyOf(QStringLiteral("T_顧客.顧客_名前_フリガナ")) + u' ',
            .searchItems = {idItem(QStringLiteral("顧客ＩＤ"), QStringLiteral("顧客_ＩＤ"),
                                   QStringLiteral("顧客ＩＤを入力してください。")),
                            personName(QStringLiteral("氏名"), QStringLiteral("顧客_名前"),
                                       QStringLiteral("顧客の氏名を入力してください。"),
                                       QStringLiteral("例： 桂*  ･･･桂ではじまる氏名の検索")),
                            reading(QStringLiteral("顧客_名前_フリガナ"),
                                    QStringLiteral("顧客氏名のフリガナを入力してください。"))},
            .editForm = EditForm::Kokyaku,
            .listReports = {report(u"顧客一覧リストの印刷", "Kokyaku_List"), customerLetter(),
                            report(u"顧客詳細(+車両)リストの印刷", "Kokyaku_Detail_1"),
                            report(u"顧客詳細(+保険)リストの印刷", "Kokyaku_Detail_2")},
            .editReports = {report(u"顧客詳細(+車両)リストの印刷", "Kokyaku_Detail_1"),
                            report(u"顧客詳細(+保険)リストの印刷", "Kokyaku_Detail_2"), customerLetter()},
        },
        FamilyInfo{
            .family = Family::Vehicle,
            .word = vehicle,
            .query = QStringLiteral(
                "SELECT T_車両.車両_ＩＤ, T_車両.車両_車両番号, T_車種.車種_名前, T_車両.車両_区分, "
                "T_車両.車両_初年度登録日, T_車両.車両_車検日, T_車両.車両_車検満了日, T_車両.車両_点検日, "
                "T_車両.車両_点検満了日, T_車両.車両_メモ, T_車種.車種_グレード, T_車両.車両_顧客_ＩＤ, "
                "T_メーカー.メーカー_名前, T_取引先.取引先_名前, T_顧客.顧客_名前 FROM T_顧客 INNER JOIN "
                "(T_取引先 INNER JOIN (T_メーカー INNER JOIN (T_車種 INNER JOIN T_車両 ON T_車種.車種_ＩＤ = "
                "T_車両.車両_車種_ＩＤ) ON T_メーカー.メーカー_ＩＤ = T_車種.車種_メーカー_ＩＤ) ON "
                "T_取引先.取引先_ＩＤ = T_車両.車両_ディーラー_ＩＤ) ON T_顧客.顧客_ＩＤ = T_車両.車両_顧客_ＩＤ "),
            .columns = {col(u"ＩＤ", u"車両_ＩＤ", 500),
                        col(u"車両番号", u"車両_車両番号", 1800),
                        col(u"車種", u"車種_名前", 2400),
                        col(u"グレード", u"車種_グレード", 2400),
                        col(u"メーカー", u"メーカー_名前", 1200),
                        date(u"初年度登録日", u"車両_初年度登録日", 1200),
                        date(u"車検日", u"車両_車検日", 1200),
                        date(u"車検満了日", u"車両_車検満了日", 1200),
                        date(u"定期点検日", u"車両_点検日", 1200),
                        date(u"定期点検満了日", u"車両_点検満了日", 1200),
                        col(u"顧客", u"顧客_名前", 1900),
                        col(u"ディーラー", u"取引先_名前", 1900),
                        col(u"メモ", u"車両_メモ", 5000)},
            .filter = rowsOfClass(vehicle, QStringLiteral("T_車両.車両_区分 = ")),
            .sort = QStringLiteral("ORDER BY T_車両.車両_車両番号 "),
            .searchItems = QList<SearchItem>{idItem(QStringLiteral("車両ＩＤ"), QStringLiteral("車両_ＩＤ"),
                                                    QStringLiteral("車両ＩＤを入力してください。")),
                                             wildcard(QStringLiteral("車両番号"), QStringLiteral("車両_車両番号"),
                                                      kPlateLength, shell::ime::Hiragana,
                                                      QStringLiteral("車両の車両番号を入力してください。"),
                                                      QStringLiteral("車両番号"),
                                                      QStringLiteral("例： 横浜５７*  ･･･横浜５７ではじまる車両番号の検索")),
                                             carName(), carGrade(),
                                             personName(QStringLiteral("顧客名"), QStringLiteral("顧客_名前"),
                                                        QStringLiteral("車両を所有する顧客の氏名を入力してください。"),
                                                        QStringLiteral("例： 桂*  ･･･桂ではじまる顧客氏名の検索"))}
                + vehicleDates(),
            .narrowingItems = QList<SearchItem>{carName()} + vehicleDates(),
            .editForm = EditForm::Sharyou,
            .ownerColumn = QStringLiteral("車両_顧客_ＩＤ"),
            .listReports = {report(u"車両一覧リストの印刷", "Sharyou_List"), customerLetter(),
                            report(u"車両詳細リストの印刷", "Sharyou_Detail")},
            .editReports = {report(u"車両詳細リストの印刷", "Sharyou_Detail"), customerLetter()},
        },
        FamilyInfo{
            .family = Family::VehicleType,
            .word = vehicleType,
            .query = QStringLiteral(
                "SELECT T_車種.車種_ＩＤ, T_車種.車種_名前, T_車種.車種_グレード, T_車種.車種_型式, T_車種.車種_メモ, "
                "T_メーカー.メーカー_名前 FROM T_メーカー INNER JOIN T_車種 ON T_メーカー.メーカー_ＩＤ = "
                "T_車種.車種_メーカー_ＩＤ "),
            .columns = {col(u"ＩＤ", u"車種_ＩＤ", 500), col(u"車種", u"車種_名前", 2400),
                        col(u"グレード", u"車種_グレード", 2400), col(u"メーカー", u"メーカー_名前", 1500),
                        col(u"型式", u"車種_型式", 1800), col(u"メモ", u"車種_メモ", 5000)},
            .filter = allRows(vehicleType),
            .sort = QStringLiteral("ORDER BY T_車種.車種_メーカー_ＩＤ, ") + sortKeyOf(QStringLiteral("T_車種.車種_名前"))
                + QStringLiteral(", ") + sortKeyOf(QStringLiteral("T_車種.車種_グレード")) + u' ',
            .searchItems = {idItem(QStringLiteral("車種ＩＤ"), QStringLiteral("車種_ＩＤ"),
                                   QStringLiteral("車種ＩＤを入力してください。")),
                            carName(), carGrade(),
                            wildcard(QStringLiteral("型式"), QStringLiteral("車種_型式"), kNameLength, shell::ime::FullAlnum,
                                     QStringLiteral("車種の型式を入力してください。"), QStringLiteral("型式"),
                                     QStringLiteral("例： Ｙ３２*  ･･･Ｙ３２ではじまる車種の検索"))},
            .editForm = EditForm::Shashu,
        },
        FamilyInfo{
            .family = Family::Maker,
            .word = maker,
            .query = QStringLiteral(
                "SELECT T_メーカー.メーカー_ＩＤ, T_メーカー.メーカー_名前, T_メーカー.メーカー_メモ FROM T_メーカー "),
            .columns = {col(u"ＩＤ", u"メーカー_ＩＤ", 500), col(u"メーカー", u"メーカー_名前", 2100),
                        col(u"メモ", u"メーカー_メモ", 5000)},
            .filter = allRows(maker),
            .sort = QStringLiteral("ORDER BY ") + sortKeyOf(QStringLiteral("T_メーカー.メーカー_名前")) + u' ',
            .searchItems = {idItem(QStringLiteral("メーカーＩＤ"), QStringLiteral("メーカー_ＩＤ"),
                                   QStringLiteral("メーカーＩＤを入力してください。")),
                            wildcard(QStringLiteral("メーカー"), QStringLiteral("メーカー_名前"), kNameLength, shell::ime::FullKatakana,
                                     QStringLiteral("メーカー名を入力してください。"), QStringLiteral("メーカー"),
                                     QStringLiteral("例： ニ*  ･･･ニではじまる車種の検索"))},
            .editForm = EditForm::Maker,
        },
        FamilyInfo{
            .family = Family::Insurance,
            .word = insurance,
            .query = QStringLiteral(
                "SELECT T_保険.保険_ＩＤ, T_保険.保険_証券番号, T_保険種類.保険種類_名前, T_保険.保険_保証開始日, "
                "T_保険.保険_保証終了日, T_保険.保険_契約者_ＩＤ,T_保険.保険_車両_ＩＤ, T_保険.保険_メモ, "
                "T_顧客.顧客_名前, T_車両.車両_車両番号 FROM T_車両 INNER JOIN (T_顧客 INNER JOIN (T_保険種類 "
                "INNER JOIN T_保険 ON T_保険種類.保険種類_ＩＤ = T_保険.保険_保険種類_ＩＤ) ON T_顧客.顧客_ＩＤ = "
                "T_保険.保険_契約者_ＩＤ) ON T_車両.車両_ＩＤ = T_保険.保険_車両_ＩＤ "),
            .columns = {col(u"ＩＤ", u"保険_ＩＤ", 500),
                        col(u"証券番号", u"保険_証券番号", 1900),
                        col(u"保険種類", u"保険種類_名前", 1900),
                        date(u"保証開始日", u"保険_保証開始日", 1200),
                        date(u"保証終了日", u"保険_保証終了日", 1200),
                        col(u"契約顧客", u"顧客_名前", 1900),
                        col(u"契約車両", u"車両_車両番号", 1900),
                        col(u"メモ", u"保険_メモ", 5000)},
            .filter = allRows(insurance),
            .sort = QStringLiteral("ORDER BY T_保険.保険_証券番号 "),
            .searchItems = QList<SearchItem>{idItem(QStringLiteral("保険ＩＤ"), QStringLiteral("保険_ＩＤ"),
                                                    QStringLiteral("保険ＩＤを入力してください。")),
                                             wildcard(QStringLiteral("証券番号"), QStringLiteral("保険_証券番号"),
                                                      kNameLength, shell::ime::Hiragana,
                                                      QStringLiteral("保険の証券番号を入力してください。"),
                                                      QStringLiteral("証券番号"),
                                                      QStringLiteral("例： ＡＢＣ*  ･･･ＡＢＣではじまる証券番号の検索")),
                                             insuranceKind(),
                                             personName(QStringLiteral("契約顧客"), QStringLiteral("顧客_名前"),
                                                        QStringLiteral("保険の契約顧客の氏名を入力してください。"),
                                                        QStringLiteral("例： 桂*  ･･･桂ではじまる顧客氏名の検索")),
                                             wildcard(QStringLiteral("契約車両"), QStringLiteral("車両_車両番号"),
                                                      kPlateLength, shell::ime::Hiragana,
                                                      QStringLiteral("保険の契約車両の車両番号を入力してください。"),
                                                      QStringLiteral("車両番号"),
                                                      QStringLiteral("例： 久留米５７*  ･･･久留米５７ではじまる車両番号の検索"))}
                + insuranceDates(),
            .narrowingItems = QList<SearchItem>{insuranceKind()} + insuranceDates(),
            .editForm = EditForm::Insurance,
            .ownerColumn = QStringLiteral("保険_契約者_ＩＤ"),
            .vehicleColumn = QStringLiteral("保険_車両_ＩＤ"),
            .listReports = {report(u"保険一覧リストの印刷", "Insurance_List"), customerLetter(),
                            report(u"保険詳細リストの印刷", "Insurance_Detail")},
            .editReports = {report(u"保険詳細リストの印刷", "Insurance_Detail"), customerLetter()},
        },
        FamilyInfo{
            .family = Family::InsuranceKind,
            .word = insuranceKindWord,
            .query = QStringLiteral(
                "SELECT T_保険種類.保険種類_ＩＤ, T_保険種類.保険種類_名前, T_取引先.取引先_名前, "
                "T_保険種類.保険種類_メモ FROM T_取引先 INNER JOIN T_保険種類 ON T_取引先.取引先_ＩＤ = "
                "T_保険種類.保険種類_損保会社_ＩＤ "),
            .columns = {col(u"ＩＤ", u"保険種類_ＩＤ", 500), col(u"保険種類", u"保険種類_名前", 2000),
                        col(u"損保会社", u"取引先_名前", 2000), col(u"メモ", u"保険種類_メモ", 5000)},
            .filter = allRows(insuranceKindWord),
            .sort = QStringLiteral("ORDER BY ") + sortKeyOf(QStringLiteral("T_保険種類.保険種類_名前")) + u' ',
            .searchItems = {idItem(QStringLiteral("保険種類ＩＤ"), QStringLiteral("保険種類_ＩＤ"),
                                   QStringLiteral("保険種類ＩＤを入力してください。")),
                            insuranceKind()},
            .editForm = EditForm::InsKind,
        },
        FamilyInfo{
            .family = Family::Partner,
            .word = partner,
            .query = QStringLiteral(
                "SELECT T_取引先.取引先_ＩＤ, T_取引先.取引先_名前, T_取引先.取引先_名前_フリガナ, "
                "T_取引先.取引先_区分, T_取引先.取引先_電話番号, T_取引先.取引先_ＦＡＸ番号, "
                "T_取引先.取引先_携帯電話番号, T_取引先.取引先_メモ FROM T_取引先 "),
            .columns = {col(u"ＩＤ", u"取引先_ＩＤ", 500),
                        classCaptioned(u"取引先_名前", 1900),
                        col(u"フリガナ", u"取引先_名前_フリガナ", 1900),
                        col(u"電話番号", u"取引先_電話番号", 1300),
                        col(u"ＦＡＸ番号", u"取引先_ＦＡＸ番号", 1300),
                        col(u"携帯電話番号", u"取引先_携帯電話番号", 1300),
                        col(u"メモ", u"取引先_メモ", 5000)},
            .filter = rowsOfClass(partner, QStringLiteral("T_取引先.取引先_区分 =  ")),
            .sort = QStringLiteral("ORDER BY ") + sortKeyOf(QStringLiteral("T_取引先.取引先_名前_フリガナ")) + u' ',
            .searchItems = {idItem(QStringLiteral("%1ＩＤ"), QStringLiteral("取引先_ＩＤ"),
                                   QStringLiteral("%1ＩＤを入力してください。")),
                            wildcard(QStringLiteral("%1名"), QStringLiteral("取引先_名前"), kNameLength, shell::ime::Hiragana,
                                     QStringLiteral("%1の名称を入力してください。"), QStringLiteral("名称"),
                                     QStringLiteral("例： 自動車*  ･･･自動車ではじまる名称の検索")),
                            wildcard(QStringLiteral("フリガナ"), QStringLiteral("取引先_名前_フリガナ"), kNameLength,
                                     shell::ime::HalfKatakana, QStringLiteral("%1のフリガナを入力してください。"),
                                     QStringLiteral("フリガナ"),
                                     QStringLiteral("例： ｼﾞﾄﾞｳｼｬ*  ･･･ｼﾞﾄﾞｳｼｬではじまる顧客氏名の検索"))},
            .editForm = EditForm::Company,
            .listReports = namedReports("Company_", false),
            .editReports = namedReports("Company_", true),
        },
        FamilyInfo{
            .family = Family::Employee,
            .word = employee,
            .query = QStringLiteral(
                "SELECT T_従業員.従業員_ＩＤ, T_従業員.従業員_名前, T_従業員.従業員_部署, "
                "T_従業員.従業員_名前_フリガナ, T_従業員.従業員_役職, T_従業員.従業員_電話番号,  "
                "T_従業員.従業員_ＦＡＸ番号, T_従業員.従業員_携帯電話番号, T_従業員.従業員_メモ FROM T_従業員 "),
            .columns = {col(u"ＩＤ", u"従業員_ＩＤ", 500),
                        col(u"従業員", u"従業員_名前", 1800),
                        col(u"フリガナ", u"従業員_名前_フリガナ", 1500),
                        col(u"部署", u"従業員_部署", 1000),
                        col(u"役職", u"従業員_役職", 1000),
                        col(u"電話番号", u"従業員_電話番号", 1300),
                        col(u"ＦＡＸ番号", u"従業員_ＦＡＸ番号", 1300),
                        col(u"携帯電話番号", u"従業員_携帯電話番号", 1300),
                        col(u"メモ", u"従業員_メモ", 5000)},
            .filter = allRows(employee),
            .sort = QStringLiteral("ORDER BY ") + sortKeyOf(QStringLiteral("T_従業員.従業員_名前_フリガナ")) + u' ',
            .searchItems = {idItem(QStringLiteral("従業員ＩＤ"), QStringLiteral("従業員_ＩＤ"),
                                   QStringLiteral("従業員ＩＤを入力してください。")),
                            personName(QStringLiteral("氏名"), QStringLiteral("従業員_名前"),
                                       QStringLiteral("従業員の氏名を入力してください。"),
                                       QStringLiteral("例： 桂*  ･･･桂ではじまる氏名の検索")),
                            reading(QStringLiteral("従業員_名前_フリガナ"),
                                    QStringLiteral("従業員氏名のフリガナを入力してください。"))},
            .editForm = EditForm::ServiceMan,
            .listReports = namedReports("ServiceMan_", false),
            .editReports = namedReports("ServiceMan_", true),
        },
        FamilyInfo{
            .family = Family::Task,
            .word = QStringLiteral("作業"),
            .query = QStringLiteral(
                "SELECT T_作業.ＩＤ, T_作業.内容, T_作業.対象_名前, T_作業.関連１_名前, T_作業.関連２_名前, "
                "T_作業.メモ, T_作業.状態フラグ FROM T_作業 "),
            .columns = {col(u"ＩＤ", u"ＩＤ", 500), col(u"作業内容", u"内容", 2000),
                        col(u"対象データ", u"対象_名前", 1500), col(u"関連１データ", u"関連１_名前", 1500),
                        col(u"関連２データ", u"関連２_名前", 1500), col(u"メモ", u"メモ", 5000)},
            .filter = taskFilter,
            .sort = QStringLiteral("ORDER BY ") + japaneseOrder(QStringLiteral("T_作業.内容")),
            .searchItems = {idItem(QStringLiteral("テンプレートＩＤ"), QStringLiteral("ＩＤ"),
                                   QStringLiteral("作業テンプレートのＩＤを入力してください。")),
                            wildcard(QStringLiteral("作業名"), QStringLiteral("内容"), kTaskLength, shell::ime::FullKatakana,
                                     QStringLiteral("作業テンプレートの作業名を入力してください。"),
                                     QStringLiteral("作業名"),
                                     QStringLiteral("例： 修理*  ･･･修理ではじまる作業テンプレートの検索"))},
        },
    };
}

} // namespace

const QList<FamilyInfo>& families()
{
    // Built on the first call and shared after that; every lookup below walks this list in its
    // fixed order, from Customer to Task.
    static const QList<FamilyInfo> all = buildFamilies();
    return all;
}

const FamilyInfo& familyInfo(Family family)
{
    // Returned for a family not in the table: a default-built FamilyInfo, whose missing filter
    // makes listStatement return an empty statement.
    static const FamilyInfo none;
    for (const FamilyInfo& info : families()) {
        if (info.family == family)
            return info;
    }
    return none;
}

std::optional<Family> familyOf(QStringView word)
{
    // An empty word, as for a folder kind with no Parent, maps to Family::None. That is distinct
    // from nullopt, which means no family has the word.
    if (word.isEmpty())
        return Family::None;
    for (const FamilyInfo& info : families()) {
        if (info.word == word)
            return info.family;
    }
    return std::nullopt;
}

QList<db::ColumnSpec> listColumns(Family family, const QString& cls)
{
    // Copied so the class caption never lands in the shared table. For a partner kind, the name
    // column from classCaptioned is captioned with cls.
    QList<db::ColumnSpec> columns = familyInfo(family).columns;
    for (db::ColumnSpec& c : columns) {
        if (c.caption.isEmpty())
            c.caption = cls;
    }
    return columns;
}

ListStatement listStatement(const QString& getQuery, Family family, const QString& cls,
                            const db::Condition& narrowing)
{
    const FamilyInfo& info = familyInfo(family);
    // A family without a filter has no list, so the caller gets an empty statement (isEmpty()
    // true).
    if (!info.filter)
        return {};
    // The filter's values come first because its placeholder comes before any placeholder of the
    // narrowing.
    ListStatement filter = info.filter(cls);
    QString sql = getQuery + filter.sql;
    if (!narrowing.isEmpty()) {
        // The narrowing goes inside its own parenthesis, so an OR within it cannot escape the AND
        // with the filter.
        sql += QStringLiteral(") AND (") + narrowing.sql();
        filter.values += narrowing.values();
    }
    // Closes the two parentheses every filter leaves open, then adds the sort and the semicolon.
    // For customers with no narrowing: query + "WHERE ((T_顧客.顧客_ＩＤ<>1)) ORDER BY <reading key> ;".
    sql += QStringLiteral(")) ") + info.sort + u';';
    return {sql, filter.values};
}

namespace queries {
// Each name refers to the query string held in the families() table, which familyInfo builds on
// first access.
const QString& customer = familyInfo(Family::Customer).query;
const QString& vehicle = familyInfo(Family::Vehicle).query;
const QString& vehicleType = familyInfo(Family::VehicleType).query;
const QString& maker = familyInfo(Family::Maker).query;
const QString& insurance = familyInfo(Family::Insurance).query;
const QString& insuranceKind = familyInfo(Family::InsuranceKind).query;
const QString& partner = familyInfo(Family::Partner).query;
const QString& employee = familyInfo(Family::Employee).query;
const QString& task = familyInfo(Family::Task).query;
} // namespace queries

} // namespace mv::datafile
