/*
 * Copies the data-file template and fills it in one transaction with reproducible benchmark
 * records: makers and vehicle types from a fixed model table, then partners, employees and
 * customers, with vehicles tied to customers. Names, readings, addresses and models are picked
 * from constant tables by Random, a seeded Mersenne Twister, so the same seed and volume give the
 * same file. Vehicle rows use IDs gathered while earlier tables are filled, so the order of the
 * sections matters. A db::Exception stops the fill before the commit, prints the error and returns
 * false.
 */
#include "DataGenerator.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/Transaction.h"

#include <QDate>
#include <QFile>

#include <array>
#include <cstdio>
#include <random>

namespace mv::bench {
namespace {

// A display text paired with its reading; the two go to separate name and reading columns.
struct Reading {
    const char16_t* text;
    const char16_t* kana; // half-width katakana, as typed into the reading fields
};

// Surnames serve personal names, partner names and company names alike.
constexpr Reading kSurnames[] = {
    {u"佐藤", u"ｻﾄｳ"},     {u"鈴木", u"ｽｽﾞｷ"},   {u"高橋", u"ﾀｶﾊｼ"},   {u"田中", u"ﾀﾅｶ"},     {u"伊藤", u"ｲﾄｳ"},
    {u"渡辺", u"ﾜﾀﾅﾍﾞ"},   {u"山本", u"ﾔﾏﾓﾄ"},   {u"中村", u"ﾅｶﾑﾗ"},   {u"小林", u"ｺﾊﾞﾔｼ"},   {u"加藤", u"ｶﾄｳ"},
    {u"吉田", u"ﾖｼﾀﾞ"},    {u"山田", u"ﾔﾏﾀﾞ"},   {u"佐々木", u"ｻｻｷ"},  {u"山口", u"ﾔﾏｸﾞﾁ"},   {u"松本", u"ﾏﾂﾓﾄ"},
    {u"井上", u"ｲﾉｳｴ"},    {u"木村", u"ｷﾑﾗ"},    {u"林", u"ﾊﾔｼ"},      {u"斎藤", u"ｻｲﾄｳ"},    {u"清水", u"ｼﾐｽﾞ"},
    {u"山崎", u"ﾔﾏｻﾞｷ"},   {u"森", u"ﾓﾘ"},       {u"池田", u"ｲｹﾀﾞ"},   {u"橋本", u"ﾊｼﾓﾄ"},    {u"阿部", u"ｱﾍﾞ"},
    {u"石川", u"ｲｼｶﾜ"},    {u"山下", u"ﾔﾏｼﾀ"},   {u"中島", u"ﾅｶｼﾞﾏ"},  {u"石井", u"ｲｼｲ"},     {u"小川", u"ｵｶﾞﾜ"},
    {u"前田", u"ﾏｴﾀﾞ"},    {u"岡田", u"ｵｶﾀﾞ"},   {u"長谷川", u"ﾊｾｶﾞﾜ"}, {u"藤田", u"ﾌｼﾞﾀ"},   {u"後藤", u"ｺﾞﾄｳ"},
    {u"近藤", u"ｺﾝﾄﾞｳ"},   {u"村上", u"ﾑﾗｶﾐ"},   {u"遠藤", u"ｴﾝﾄﾞｳ"},  {u"青木", u"ｱｵｷ"},     {u"坂本", u"ｻｶﾓﾄ"},
};

constexpr Reading kGivenNames[] = {
    {u"太郎", u"ﾀﾛｳ"},   {u"一郎", u"ｲﾁﾛｳ"},   {u"健太", u"ｹﾝﾀ"},   {u"翔太", u"ｼｮｳﾀ"}, {u"大輔", u"ﾀﾞｲｽｹ"},
    {u"誠", u"ﾏｺﾄ"},     {u"浩", u"ﾋﾛｼ"},      {u"隆", u"ﾀｶｼ"},     {u"直樹", u"ﾅｵｷ"},  {u"和也", u"ｶｽﾞﾔ"},
    {u"花子", u"ﾊﾅｺ"},   {u"美咲", u"ﾐｻｷ"},    {u"陽子", u"ﾖｳｺ"},   {u"恵子", u"ｹｲｺ"},  {u"由美", u"ﾕﾐ"},
    {u"真由美", u"ﾏﾕﾐ"}, {u"愛", u"ｱｲ"},       {u"さくら", u"ｻｸﾗ"}, {u"裕子", u"ﾕｳｺ"},  {u"明美", u"ｱｹﾐ"},
};

// Appended to a surname to form company customer names, with their kana appended to the surname's
// reading.
constexpr Reading kCompanyWords[] = {
    {u"商事", u"ｼｮｳｼﾞ"}, {u"建設", u"ｹﾝｾﾂ"}, {u"運輸", u"ｳﾝﾕ"}, {u"工業", u"ｺｳｷﾞｮｳ"}, {u"物産", u"ﾌﾞｯｻﾝ"},
};

// One pick gives a matching prefecture, city, area code and plate office, so address, telephone
// number and plate agree.
struct Place {
    const char16_t* prefecture;
    const char16_t* city;
    const char16_t* area; // telephone area code
    const char16_t* plate; // number-plate office
};

constexpr Place kPlaces[] = {
    {u"東京都", u"世田谷区桜新町", u"03", u"世田谷"},   {u"東京都", u"練馬区豊玉北", u"03", u"練馬"},
    {u"神奈川県", u"横浜市港北区日吉", u"045", u"横浜"}, {u"神奈川県", u"相模原市中央区", u"042", u"相模"},
    {u"埼玉県", u"さいたま市浦和区", u"048", u"大宮"},   {u"千葉県", u"船橋市本町", u"047", u"習志野"},
    {u"静岡県", u"浜松市中区", u"053", u"浜松"},         {u"愛知県", u"名古屋市千種区", u"052", u"名古屋"},
    {u"大阪府", u"豊中市本町", u"06", u"大阪"},          {u"福岡県", u"福岡市博多区", u"092", u"福岡"},
};

// Three of the six entries are empty, so about half the customers get no building part.
constexpr const char16_t* kBuildings[] = {u"", u"", u"", u"コーポ青葉101", u"メゾン桜203", u"第二ビル3F"};
// Single hiragana used as the letter in generated number plates.
constexpr const char16_t* kKana[] = {u"あ", u"い", u"う", u"え", u"か", u"き", u"く", u"け", u"さ", u"す", u"せ", u"そ"};

struct Model {
    const char16_t* maker;
    const char16_t* name;
    const char16_t* grade;
    const char16_t* type;
    const char16_t* cc;
};

// Makers repeat across models, which is why the maker loop below inserts each maker only once.
constexpr Model kModels[] = {
    {u"トヨタ", u"プリウス", u"Ｓツーリングセレクション", u"ZVW50", u"1800"},
    {u"トヨタ", u"カローラ", u"Ｇ", u"ZRE212", u"1800"},
    {u"日産", u"ノート", u"ｅ－ＰＯＷＥＲ　Ｘ", u"HE12", u"1200"},
    {u"日産", u"セレナ", u"ハイウェイスター", u"GFC27", u"2000"},
    {u"ホンダ", u"フィット", u"ホーム", u"GR3", u"1500"},
    {u"ホンダ", u"Ｎ－ＢＯＸ", u"カスタム", u"JF3", u"660"},
    {u"マツダ", u"デミオ", u"１３Ｓ", u"DJ3FS", u"1300"},
    {u"スバル", u"インプレッサ", u"２．０ｉ－Ｌ", u"GT7", u"2000"},
    {u"スズキ", u"ワゴンＲ", u"ＦＸ", u"MH55S", u"660"},
    {u"ダイハツ", u"タント", u"Ｘ", u"LA650S", u"660"},
};

// The tables stay constexpr UTF-16 pointers; this turns one into a QString where a value is bound.
QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Every value of a run comes from the one engine in call order, so adding or removing a single
// draw shifts all data after it.
class Random {
public:
    explicit Random(std::uint32_t seed) : m_engine(seed) {}
    // Uniform over 0 to n-1 inclusive; below(10) gives one decimal digit.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_engine); }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) { return items[below(int(N))]; }
    QString digits(int count)
    {
        QString out;
        for (int i = 0; i < count; ++i)
            out += QChar(u'0' + below(10));
        return out;
    }
    // Both ends are included: dates three days apart give offsets 0 to 3.
    QDate dateBetween(const QDate& from, const QDate& to) { return from.addDays(below(int(from.daysTo(to)) + 1)); }

private:
    std::mt19937 m_engine;
};

// Dates are written as text in year-month-day form.
QString iso(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

bool generateDataFile(const QString& templatePath, const QString& targetPath, const DataVolume& volume,
                      std::uint32_t seed)
{
    // QFile::copy does not overwrite, so any earlier output is removed first.
    QFile::remove(targetPath);
    if (!QFile::copy(templatePath, targetPath)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(templatePath));
        return false;
    }
    Random random(seed);
    // Every generated date falls between these two.
    const QDate first(2005, 4, 1);
    const QDate last(2026, 11, 30);
    try {
        // All inserts share one transaction, made permanent together by the commit at the end.
        db::Database database = db::Database::open(targetPath);
        db::Transaction transaction(database);

        // Makers and vehicle types.
        QHash<QString, qint64> makerIds;
        std::vector<qint64> typeIds;
        for (const Model& model : kModels) {
            const QString maker = s(model.maker);
            // The hash keeps one row per maker and maps its name to the ID just created.
            if (!makerIds.contains(maker)) {
                database.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前, メーカー_メモ, メーカー_登録日, メーカー_更新日) "
                                                "VALUES (?, '', ?, ?)"),
                                 {maker, iso(first), iso(first)});
                // The highest ID in the table is taken as the one just inserted.
                makerIds.insert(maker, database.firstRow(QStringLiteral("SELECT max(メーカー_ＩＤ) FROM T_メーカー"))->value(0).toLongLong());
            }
            database.execute(QStringLiteral("INSERT INTO T_車種 (車種_名前, 車種_グレード, 車種_型式, 車種_メーカー_ＩＤ, 車種_メモ, "
                                            "車種_登録日, 車種_更新日) VALUES (?, ?, ?, ?, '', ?, ?)"),
                             {s(model.name), s(model.grade), s(model.type), makerIds.value(maker), iso(first), iso(first)});
            // typeIds follows kModels in order; vehicles pick from it at random.
            typeIds.push_back(database.firstRow(QStringLiteral("SELECT max(車種_ＩＤ) FROM T_車種"))->value(0).toLongLong());
        }

        // Partners: dealers first, then the other categories.
        const char16_t* categories[] = {u"ディーラー", u"損保会社", u"修理工場", u"部品販売会社", u"車検場", u"銀行"};
        std::vector<qint64> dealerIds;
        // Categories cycle by i modulo 6, so every sixth partner, starting with the first, is a
        // dealer: 300 partners give 50 dealers.
        for (int i = 0; i < volume.partners; ++i) {
            const QString category = s(categories[i % 6]);
            const Reading& name = random.pick(kSurnames);
            const Place& place = random.pick(kPlaces);
            // Dealers are named after a random maker and the place's plate office plus 販売; other
            // partners after a surname plus their category.
            const QString company = (i % 6 == 0 ? s(random.pick(kModels).maker) + s(place.plate) : s(name.text))
                + QStringLiteral("%1").arg(category == u"ディーラー" ? QStringLiteral("販売") : category);
            // Names are cut to 50 characters, postal codes are three digits, a hyphen and four
            // digits, and telephone and fax share the place's area code.
            database.execute(
                QStringLiteral("INSERT INTO T_取引先 (取引先_区分, 取引先_名前, 取引先_名前_フリガナ, 取引先_郵便番号, 取引先_都道府県, "
                               "取引先_市町村名, 取引先_建物内住所, 取引先_電話番号, 取引先_ＦＡＸ番号, 取引先_携帯電話番号, "
                               "取引先_担当１, 取引先_担当２, 取引先_メールアドレス, 取引先_メモ, 取引先_登録日, 取引先_更新日) "
                               "VALUES (?, ?, ?, ?, ?, ?, '', ?, ?, '', ?, '', '', '', ?, ?)"),
                {category, company.left(50), s(name.kana), random.digits(3) + u'-' + random.digits(4), s(place.prefecture),
                 s(place.city) + QStringLiteral("%1丁目%2番").arg(random.below(5) + 1).arg(random.below(20) + 1),
                 s(place.area) + u'-' + random.digits(4) + u'-' + random.digits(4),
                 s(place.area) + u'-' + random.digits(4) + u'-' + random.digits(4),
                 s(random.pick(kSurnames).text) + s(random.pick(kGivenNames).text), iso(first), iso(first)});
            // Only dealer IDs are kept, since vehicles refer to partners only as their dealer.
            if (i % 6 == 0)
                dealerIds.push_back(database.firstRow(QStringLiteral("SELECT max(取引先_ＩＤ) FROM T_取引先"))->value(0).toLongLong());
        }

        // Employees.
        const char16_t* departments[] = {u"営業部", u"整備部", u"総務部"};
        // Departments cycle by i modulo 3; names join surname and given name with a full-width
        // space, readings with a half-width one.
        for (int i = 0; i < volume.employees; ++i) {
            const Reading& surname = random.pick(kSurnames);
            const Reading& given = random.pick(kGivenNames);
            const Place& place = random.pick(kPlaces);
            database.execute(
                QStringLiteral("INSERT INTO T_従業員 (従業員_名前, 従業員_名前_フリガナ, 従業員_部署, 従業員_役職, 従業員_郵便番号, "
                               "従業員_都道府県, 従業員_市町村名, 従業員_建物内住所, 従業員_電話番号, 従業員_ＦＡＸ番号, "
                               "従業員_携帯電話番号, 従業員_メールアドレス, 従業員_メモ, 従業員_登録日, 従業員_更新日) "
                               "VALUES (?, ?, ?, '', ?, ?, ?, '', ?, '', ?, '', '', ?, ?)"),
                {s(surname.text) + u'　' + s(given.text), s(surname.kana) + u' ' + s(given.kana),
                 s(departments[i % 3]), random.digits(3) + u'-' + random.digits(4), s(place.prefecture), s(place.city),
                 s(place.area) + u'-' + random.digits(4) + u'-' + random.digits(4),
                 QStringLiteral("090-") + random.digits(4) + u'-' + random.digits(4), iso(first), iso(first)});
        }

        // Customers, and about six vehicles for every ten of them.
        const char16_t* ranks[] = {u"Ａ", u"Ｂ", u"Ｃ", u" "};
        for (int i = 0; i < volume.customers; ++i) {
            // About one customer in eight becomes a company, whose name and reading replace the
            // personal ones.
            const bool company = random.below(8) == 0;
            const Reading& surname = random.pick(kSurnames);
            const Reading& given = random.pick(kGivenNames);
            QString name = s(surname.text) + u'　' + s(given.text);
            QString kana = s(surname.kana) + u' ' + s(given.kana);
            if (company) {
                const Reading& word = random.pick(kCompanyWords);
                name = QStringLiteral("株式会社") + s(surname.text) + s(word.text);
                kana = QStringLiteral("ｶﾌﾞｼｷｶﾞｲｼｬ ") + s(surname.kana) + s(word.kana);
            }
            const Place& place = random.pick(kPlaces);
            // The update date is drawn between this creation date and the last date, so it never
            // comes before creation.
            const QDate created = random.dateBetween(first, last);
            // About a third of customers get an e-mail address built from their index; the rank is
            // one of four values, the last a blank.
            database.execute(
                QStringLiteral("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ, 顧客_名前１, 顧客_名前１_フリガナ, 顧客_郵便番号, "
                               "顧客_都道府県, 顧客_市町村名, 顧客_建物内住所, 顧客_電話番号, 顧客_ＦＡＸ番号, 顧客_携帯電話番号, "
                               "顧客_メールアドレス, 顧客_区分, 顧客_ランク, 顧客_メモ, 顧客_登録日, 顧客_更新日) "
                               "VALUES (?, ?, '', '', ?, ?, ?, ?, ?, '', ?, ?, ?, ?, '', ?, ?)"),
                {name, kana, random.digits(3) + u'-' + random.digits(4), s(place.prefecture),
                 s(place.city) + QStringLiteral("%1-%2-%3").arg(random.below(5) + 1).arg(random.below(30) + 1).arg(random.below(20) + 1),
                 s(random.pick(kBuildings)), s(place.area) + u'-' + random.digits(4) + u'-' + random.digits(4),
                 QStringLiteral("090-") + random.digits(4) + u'-' + random.digits(4),
                 random.below(3) == 0 ? QStringLiteral("user%1@example.jp").arg(i) : QString(),
                 company ? QStringLiteral("会社") : QStringLiteral("個人"), s(ranks[random.below(4)]), iso(created),
                 iso(random.dateBetween(created, last))});
            // The ID is computed rather than read back, so customer i is referred to as i + 2.
            const qint64 customerId = i + 2; // the placeholder holds ID 1
            // With the default of 6, draws 0 to 5 out of 0 to 9 add a vehicle, about 60 percent of
            // customers.
            if (random.below(10) < volume.vehiclesPerTenCustomers) {
                const Place& home = place;
                const QDate registered = random.dateBetween(first, last.addYears(-1));
                const QDate inspected = random.dateBetween(registered, last);
                // First registration ends a year before the last date; inspection falls between it
                // and the last date, inspection expiry two years and check expiry one year after
                // it; prices run from 1,000,000 to 3,990,000 in steps of 10,000.
                database.execute(
                    QStringLiteral("INSERT INTO T_車両 (車両_車両番号, 車両_区分, 車両_顧客_ＩＤ, 車両_車種_ＩＤ, 車両_ディーラー_ＩＤ, "
                                   "車両_車体番号, 車両_排気量, 車両_仕様, 車両_初年度登録日, 車両_車検日, 車両_車検満了日, "
                                   "車両_点検日, 車両_点検満了日, 車両_車両_価格, 車両_備考, 車両_メモ, 車両_登録日, 車両_更新日) "
                                   "VALUES (?, '顧客所有', ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, '', '', ?, ?)"),
                    {s(home.plate) + QStringLiteral(" %1 ").arg(300 + random.below(200)) + s(random.pick(kKana))
                         + QStringLiteral(" %1-%2").arg(random.digits(2), random.digits(2)),
                     customerId, typeIds[std::size_t(random.below(int(typeIds.size())))],
                     dealerIds[std::size_t(random.below(int(dealerIds.size())))],
                     QStringLiteral("ABC") + random.digits(7), QStringLiteral("1500"), iso(registered), iso(inspected),
                     iso(inspected.addYears(2)), iso(inspected), iso(inspected.addYears(1)),
                     1000000 + 10000 * random.below(300), iso(created), iso(created)});
            }
        }
        // Nothing is kept unless this is reached.
        transaction.commit();
    } catch (const db::Exception& e) {
        // Error number, description and source go to stderr before the false result.
        std::fprintf(stderr, "generating failed: %d %s (%s)\n", e.error().number, qPrintable(e.error().description),
                     qPrintable(e.error().source));
        return false;
    }
    return true;
}

} // namespace mv::bench
