// The layouts the program ships (staged in the program folder's reports/ and named by
// MtrvlSys.ini): each one reads, runs on a small data file and prints its record where it
// belongs, with nothing drawn past its box.

#include "report/Report.h"

#include "ReportFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

using namespace mv::report;

namespace {

// Shipped layouts are read from the reports folder under MV_PROGRAM_DIR, the same place the ini
// entries point to.
QString layoutPath(const QString& name)
{
    return QStringLiteral(MV_PROGRAM_DIR "/reports/") + name;
}

// Removes every character that \s matches. This lets text pulled from a PDF, with its own spacing
// and line breaks, be compared with the expected strings.
QString squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// A customer with a vehicle, a policy with two lines, two dealers (one with a person in
// charge) and an employee.
struct Shop : mv::test::ReportFixture {
    // The IDs the constructor records, so test rows can refer to "customer", "vehicle" and so on
    // instead of fixed numbers.
    qint64 customer = 0, vehicle = 0, policy = 0, dealer = 0, dealerWithContact = 0, employee = 0;
    Shop()
    {
        customer = addCustomer(QStringLiteral("山田太郎"), QStringLiteral("ﾔﾏﾀﾞﾀﾛｳ"), QStringLiteral("231-0023"),
                               QStringLiteral("神奈川県"), QStringLiteral("横浜市中区山下町12-3"),
                               QStringLiteral("港ハイツ405"));
        vehicle = addVehicle(customer, QStringLiteral("横浜 300 さ 12-34"));
        const auto db = this->db();
        // Sets a fixed inspection expiry date on the vehicle, which the vehicle rows expect to see
        // in the output.
        db.execute(QStringLiteral("UPDATE T_車両 SET 車両_車検満了日 = '2027-03-31' WHERE 車両_ＩＤ = ?"), {vehicle});
        // Both dealers are inserted in one statement: the first has an empty 取引先_担当１, the second
        // has a person in charge. Postcard tests rely on this difference for 御中 versus 様.
        db.execute(QStringLiteral("INSERT INTO T_取引先 (取引先_区分, 取引先_名前, 取引先_名前_フリガナ, 取引先_郵便番号, "
                                  "取引先_都道府県, 取引先_市町村名, 取引先_担当１) VALUES "
                                  "('ディーラー', '横浜モータース株式会社', 'ﾖｺﾊﾏﾓｰﾀｰｽ', '220-0011', '神奈川県', "
                                  "'横浜市西区高島2-1', ''), "
                                  "('ディーラー', '湘南自動車販売', 'ｼｮｳﾅﾝｼﾞﾄﾞｳｼｬ', '251-0025', '神奈川県', "
                                  "'藤沢市鵠沼石上1-1-1', '佐藤花子')"));
        dealerWithContact = db.firstRow(QStringLiteral("SELECT max(取引先_ＩＤ) FROM T_取引先"))->value(0).toLongLong();
        // The dealer without a contact is taken as max ID minus one. This relies on the two rows
        // from the single INSERT getting consecutive IDs.
        dealer = dealerWithContact - 1;
        // The policy insert below uses the literal 2 as its 保険種類_ＩＤ and links the new 損保種目 to type
        // 2. Both rely on this insert receiving ID 2.
        db.execute(QStringLiteral("INSERT INTO T_保険種類 (保険種類_名前, 保険種類_損保会社_ＩＤ) VALUES ('自動車総合保険', 1)"));
        db.execute(QStringLiteral("INSERT INTO T_損保種目 (損保種目_保険種類_ＩＤ, 損保種目_内容) VALUES (2, '対人賠償')"));
        db.execute(QStringLiteral("INSERT INTO T_保険 (保険_証券番号, 保険_保険種類_ＩＤ, 保険_契約者_ＩＤ, 保険_車両_ＩＤ, "
                                  "保険_保証開始日, 保険_保証終了日) VALUES ('7361-0042', 2, ?, ?, '2026-04-01', '2027-04-01')"),
                   {customer, vehicle});
        policy = db.firstRow(QStringLiteral("SELECT max(保険_ＩＤ) FROM T_保険"))->value(0).toLongLong();
        // The two lines use 損保種目_ＩＤ 1, so the 損保種目 row added above must have received ID 1. Their
        // premiums are the two amounts the policy sheet expects.
        db.execute(QStringLiteral("INSERT INTO T_保険明細 (保険明細_保険_ＩＤ, 保険明細_損保種目_ＩＤ, 保険明細_内容, "
                                  "保険明細_保険料) VALUES (?, 1, '無制限', 48000), (?, 1, '特約', 1200)"),
                   {policy, policy});
        db.execute(QStringLiteral("INSERT INTO T_従業員 (従業員_名前, 従業員_名前_フリガナ, 従業員_部署, 従業員_郵便番号, "
                                  "従業員_都道府県, 従業員_市町村名) VALUES ('鈴木一郎', 'ｽｽﾞｷｲﾁﾛｳ', '整備部', "
                                  "'236-0001', '神奈川県', '横浜市金沢区昭和町3-4')"));
        employee = db.firstRow(QStringLiteral("SELECT max(従業員_ＩＤ) FROM T_従業員"))->value(0).toLongLong();
    }
};

// The longest texts a record realistically holds, and the longest of each value set
// (classes, categories, dates, the owner's details as 環境設定 takes them).
struct Longest : mv::test::ReportFixture {
    // Fills every print view with its longest realistic texts. The city and building texts are
    // bound once as ?1 and ?2 and reused across customers, partners and the employee.
    Longest()
    {
        const auto db = this->db();
        const QString city = QStringLiteral("横浜市都筑区中川中央二丁目12-345");
        const QString building = QStringLiteral("グランドメゾン港北ニュータウン1205号室");
        // Three customers, one each of the classes 個人, 会社 and 法人. Each has the longest prefecture
        // of its kind, so every addressing branch gets long input.
        db.execute(QStringLiteral("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ, 顧客_名前１, 顧客_名前１_フリガナ, 顧客_郵便番号, "
                                  "顧客_都道府県, 顧客_市町村名, 顧客_建物内住所, 顧客_電話番号, 顧客_ＦＡＸ番号, 顧客_携帯電話番号, "
                                  "顧客_メールアドレス, 顧客_区分, 顧客_ランク, 顧客_登録日, 顧客_更新日) VALUES "
                                  "('長谷川部　左衛門太郎', 'ﾊｾｶﾞﾜﾍﾞ ｻｴﾓﾝﾀﾛｳ', '長谷川部　美千代', 'ﾊｾｶﾞﾜﾍﾞ ﾐﾁﾖ', '224-0032', "
                                  "'神奈川県', ?1, ?2, '045-1234-5678', '045-1234-5679', '090-1234-5678', "
                                  "'hasegawabe.saemontaro@example.co.jp', '個人', 'Ａ', '2026-12-31', '2026-12-31'), "
                                  "('株式会社横浜ミッドランドオートサービス', 'ﾖｺﾊﾏﾐｯﾄﾞﾗﾝﾄﾞｵｰﾄｻｰﾋﾞｽ', '', '', '224-0032', "
                                  "'鹿児島県', ?1, ?2, '045-1234-5678', '', '', '', '会社', 'Ｂ', '2026-12-31', '2026-12-31'), "
                                  "('有限会社ミッドランドオートサービス', 'ﾐｯﾄﾞﾗﾝﾄﾞｵｰﾄｻｰﾋﾞｽ', '営業部長　佐々木健太郎', '', '224-0032', "
                                  "'和歌山県', ?1, ?2, '', '', '', '', '法人', 'Ｃ', '2026-12-31', '2026-12-31')"),
                   {city, building});
        db.execute(QStringLiteral("INSERT INTO T_取引先 (取引先_区分, 取引先_名前, 取引先_名前_フリガナ, 取引先_郵便番号, 取引先_都道府県, "
                                  "取引先_市町村名, 取引先_建物内住所, 取引先_電話番号, 取引先_ＦＡＸ番号, 取引先_携帯電話番号, "
                                  "取引先_担当１, 取引先_担当２, 取引先_メールアドレス) VALUES "
                                  "('部品販売会社', '東京海上日動火災保険株式会社', 'ﾄｳｷｮｳｶｲｼﾞｮｳﾆﾁﾄﾞｳｶｻｲﾎｹﾝ', '224-0032', '神奈川県', "
                                  "?1, ?2, '045-1234-5678', '045-1234-5679', '090-1234-5678', '営業二課　佐々木健太郎', "
                                  "'業務課　長谷川部美千代', 'sasaki.kentaro@example.co.jp'), "
                                  "('部品販売会社', '株式会社横浜ミッドランドオートパーツ', 'ﾖｺﾊﾏﾐｯﾄﾞﾗﾝﾄﾞｵｰﾄﾊﾟｰﾂ', '224-0032', '神奈川県', "
                                  "?1, ?2, '', '', '', '', '', '')"),
                   {city, building});
        // The first of the two partners just inserted: max ID minus one, again relying on
        // consecutive IDs from one INSERT. It serves as the vehicle's dealer and as the insurer.
        const qint64 partner = db.firstRow(QStringLiteral("SELECT max(取引先_ＩＤ) FROM T_取引先"))->value(0).toLongLong() - 1;
        // The smallest ID above 1 is the first customer inserted here, provided only ID 1 existed
        // before.
        const qint64 customer = db.firstRow(QStringLiteral("SELECT min(顧客_ＩＤ) FROM T_顧客 WHERE 顧客_ＩＤ > 1"))->value(0).toLongLong();
        db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES ('メルセデス・ベンツ日本')"));
        const qint64 maker = db.firstRow(QStringLiteral("SELECT max(メーカー_ＩＤ) FROM T_メーカー"))->value(0).toLongLong();
        db.execute(QStringLiteral("INSERT INTO T_車種 (車種_名前, 車種_グレード, 車種_型式, 車種_メーカー_ＩＤ) VALUES "
                                  "('アルファード ハイブリッド', 'エグゼクティブラウンジＳ', '6AA-AAHH40W', ?)"),
                   {maker});
        const qint64 type = db.firstRow(QStringLiteral("SELECT max(車種_ＩＤ) FROM T_車種"))->value(0).toLongLong();
        db.execute(QStringLiteral("INSERT INTO T_車両 (車両_車両番号, 車両_区分, 車両_顧客_ＩＤ, 車両_車種_ＩＤ, 車両_ディーラー_ＩＤ, "
                                  "車両_車体番号, 車両_排気量, 車両_仕様, 車両_初年度登録日, 車両_車検日, 車両_車検満了日, 車両_点検日, "
                                  "車両_点検満了日, 車両_車両_価格) VALUES ('名古屋 330 わ 12-34', '顧客所有', ?, ?, ?, "
                                  "'AAHH40-0012345', '2487', '4WD・本革シート・サンルーフ', '2026-12-31', '2026-12-31', "
                                  "'2026-12-31', '2026-12-31', '2026-12-31', 12345678)"),
                   {customer, type, partner});
        const qint64 vehicle = db.firstRow(QStringLiteral("SELECT max(車両_ＩＤ) FROM T_車両"))->value(0).toLongLong();
        db.execute(QStringLiteral("INSERT INTO T_保険種類 (保険種類_名前, 保険種類_損保会社_ＩＤ) VALUES ('総合自動車保険（ノンフリート）', ?)"),
                   {partner});
        const qint64 kind = db.firstRow(QStringLiteral("SELECT max(保険種類_ＩＤ) FROM T_保険種類"))->value(0).toLongLong();
        db.execute(QStringLiteral("INSERT INTO T_損保種目 (損保種目_保険種類_ＩＤ, 損保種目_内容) VALUES (?, '人身傷害補償（車内のみ）')"),
                   {kind});
        const qint64 category = db.firstRow(QStringLiteral("SELECT max(損保種目_ＩＤ) FROM T_損保種目"))->value(0).toLongLong();
        // The policy references the kind, customer and vehicle created above by their looked-up
        // IDs, not by literals.
        db.execute(QStringLiteral("INSERT INTO T_保険 (保険_証券番号, 保険_保険種類_ＩＤ, 保険_契約者_ＩＤ, 保険_車両_ＩＤ, 保険_保証開始日, "
                                  "保険_保証終了日, 保険_支払方法) VALUES ('SA12345678-90', ?, ?, ?, '2026-12-31', '2027-12-31', "
                                  "'クレジットカード（年払）')"),
                   {kind, customer, vehicle});
        const qint64 policy = db.firstRow(QStringLiteral("SELECT max(保険_ＩＤ) FROM T_保険"))->value(0).toLongLong();
        // The second line has a NULL premium and an empty memo. These are the empty cases of the
        // same columns the first line fills at full length.
        db.execute(QStringLiteral("INSERT INTO T_保険明細 (保険明細_保険_ＩＤ, 保険明細_損保種目_ＩＤ, 保険明細_内容, 保険明細_保険料, "
                                  "保険明細_メモ) VALUES (?1, ?2, '無制限（示談交渉サービス付）', 1234567, '家族限定・35歳以上補償'), "
                                  "(?1, ?2, '口座振替（年払）', NULL, '')"),
                   {policy, category});
        db.execute(QStringLiteral("INSERT INTO T_従業員 (従業員_名前, 従業員_名前_フリガナ, 従業員_部署, 従業員_役職, 従業員_郵便番号, "
                                  "従業員_都道府県, 従業員_市町村名, 従業員_建物内住所, 従業員_電話番号, 従業員_ＦＡＸ番号, "
                                  "従業員_携帯電話番号, 従業員_メールアドレス) VALUES ('長谷川部　左衛門太郎', 'ﾊｾｶﾞﾜﾍﾞ ｻｴﾓﾝﾀﾛｳ', "
                                  "'サービス部　整備課', 'サービスマネージャー', '224-0032', '神奈川県', ?, ?, '045-1234-5678', "
                                  "'045-1234-5679', '090-1234-5678', 'hasegawabe.saemontaro@example.co.jp')"),
                   {city, building});
    }

    // A value for every formula a layout reads: dates at their longest, IDs of six digits,
    // the record's texts as long as above.
    static QString formulaValue(const QString& name)
    {
        static const QHash<QString, QString> values{
            {"Post_No", "100-0005"},
            {"Address", "東京都千代田区丸の内一丁目9-1"},
            {"Address2", "丸の内グランドビルディング18階"},
            {"Company", "株式会社モーターベール自動車販売"},
            {"Daihyou", "代表取締役社長　高橋健一郎"},
            {"Tel_No", "03-1234-5678"},
            {"Fax_No", "03-1234-5679"},
            {"Keitai_No", "090-1234-5678"},
            {"Comment", "安心と信頼のカーライフをお届けします"},
            {"Object", "部品販売会社"},
            {"Kokyaku_Name", "長谷川部　左衛門太郎"},
            {"Kokyaku_Name_1", "長谷川部　美千代"},
            {"Kokyaku_Furigana", "ﾊｾｶﾞﾜﾍﾞ ｻｴﾓﾝﾀﾛｳ"},
            {"Kokyaku_Furigana_1", "ﾊｾｶﾞﾜﾍﾞ ﾐﾁﾖ"},
            {"Kokyaku_Yubinn_No", "224-0032"},
            {"Kokyaku_Todoufukenn", "神奈川県"},
            {"Kokyaku_Shichousonn", "横浜市都筑区中川中央二丁目12-345"},
            {"Kokyaku_Tatemono", "グランドメゾン港北ニュータウン1205号室"},
            {"Kokyaku_Mail", "hasegawabe.saemontaro@example.co.jp"},
            {"Kokyaku_Kubunn", "会社"},
            {"Kokyaku_Lank", "Ａ"},
            {"Kokyaku_Memo", QString(120, QChar(0x3042))},
            {"Sharyou_No", "名古屋 330 わ 12-34"},
            {"Shashu", "アルファード ハイブリッド"},
            {"Grade", "エグゼクティブラウンジＳ"},
            {"Shiyou", "4WD・本革シート・サンルーフ"},
            {"Maker", "メルセデス・ベンツ日本"},
            {"Katashiki", "6AA-AAHH40W"},
            {"Shatai_No", "AAHH40-0012345"},
            {"Dealer", "株式会社横浜ミッドランドオートパーツ"},
            {"Price", "￥12,345,678"},
            {"Memo", QString(100, QChar(0x3042))},
            {"Bikou", QString(50, QChar(0x3042))},
            {"Insurance_No", "SA12345678-90"},
            {"Insurance_InsKind_Name", "総合自動車保険（ノンフリート）"},
            {"Insurance_Kokyaku_Name", "長谷川部　左衛門太郎"},
            {"Insurance_Sharyou_No", "名古屋 330 わ 12-34"},
            {"Insurance_Shashu_Name", "アルファード ハイブリッド"},
            {"Insurance_Shiharai", "クレジットカード（年払）"},
            {"Insurance_Bikou", QString(120, QChar(0x3042))},
            {"Insurance_Memo", QString(120, QChar(0x3042))},
        };
        if (values.contains(name))
            return values.value(name);
        if (name.endsWith(u"_ID") || name == u"Haikiryou")
            return QStringLiteral(" 123456");
        if (name.endsWith(u"Date1"))
            return QStringLiteral("令和10年12月31日");
        if (name.endsWith(u"Date"))
            return QStringLiteral("2026/12/31/");
        return QStringLiteral("長谷川部　左衛門太郎");
    }
};

// The sender definitions, in the same name= 'value' form parseFormulas takes. Keitai_No is empty,
// which also tests an empty value on the cards.
const QStringList owner{"Post_No= '100-0005'",         "Address= '東京都千代田区丸の内1-9-1'",
                        "Company= 'モーターベール自動車'", "Daihyou= '代表取締役 高橋健'",
                        "Tel_No= '03-1234-5678'",      "Fax_No= '03-1234-5679'",
                        "Keitai_No= ''",               "Address2= '丸の内ビル8階'",
                        "Comment= '安心のカーライフを'"};

} // namespace

class TestShippedLayouts : public QObject {
    Q_OBJECT
private slots:
    // Reads the ini from the source tree and keeps lines with exactly two comma-separated parts
    // whose key starts with "<Report_", skipping the path-name entry. The second part, with its
    // quotes removed and trimmed (which also drops a trailing \r), is a path under the program
    // folder. Each such layout must load. There must be 18 of them, the same count
    // noTextBelowSixPoints_data checks on disk.
    void everyIniLayoutIsShippedAndReads()
    {
        QFile ini(QStringLiteral(MV_SOURCE_DIR "/resources/ini/MtrvlSys.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        int reports = 0;
        for (const QString& line : QString::fromUtf8(ini.readAll()).split(u'\n')) {
            const QStringList parts = line.split(u',');
            if (parts.size() != 2 || !parts[0].startsWith(u"\"<Report_") || parts[0] == u"\"<Report_Path_Name>\"")
                continue;
            ++reports;
            const QString file = QString(parts[1]).remove(u'"').trimmed();
            auto layout = loadLayout(QStringLiteral(MV_PROGRAM_DIR "/") + file);
            const auto* error = std::get_if<LayoutError>(&layout);
            QVERIFY2(!error, qPrintable(error ? error->text : QString()));
        }
        QCOMPARE(reports, 18);
    }

    // selection may hold %1 for the chosen record's ID. formulas are definitions for
    // parseFormulas. expected lists texts that must appear in the PDF text. pageSize is the prefix
    // that pdfPageSize must report, portrait or landscape.
    void sheetsAndListsRun_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("selection"); // %1 = the record's ID
        QTest::addColumn<QString>("record");    // which ID
        QTest::addColumn<QStringList>("formulas");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("pageSize");

        const QStringList customer{"Company= 'モーターベール自動車'", "Object= '顧客'", "Kokyaku_ID= ' 2'",
                                   "Kokyaku_Name= '山田太郎'", "Kokyaku_Furigana= 'ﾔﾏﾀﾞﾀﾛｳ'",
                                   "Kokyaku_Memo= 'O'Neil 様より紹介'"};
        // The memo definition reads "O'Neil 様より紹介", while the expected text has no blank. squeezed
        // removes blanks on both sides, so the two still match.
        QTest::newRow("customer with vehicles")
            << "顧客明細.mvr" << "{Q_車両_印刷.車両_顧客_ＩＤ}=%1" << "customer" << customer
            << QStringList{"顧客詳細リスト", "山田太郎", "O'Neil様より紹介", "横浜300さ12-34", "2027/3/31"} << "595 x 842";
        // An empty selection is passed through as is. The layout must then print its text for a
        // customer with no vehicles.
        QTest::newRow("customer without vehicles")
            << "顧客明細_a.mvr" << "" << "customer" << customer
            << QStringList{"山田太郎", "登録されている車両はありません。"} << "595 x 842";
        QTest::newRow("customer with policies")
            << "顧客明細_保険.mvr" << "{Q_保険_印刷.保険_契約者_ＩＤ}=%1" << "customer" << customer
            << QStringList{"契約保険", "7361-0042", "自動車総合保険", "2026/4/1"} << "595 x 842";
        QTest::newRow("customer without policies")
            << "顧客明細_保険_a.mvr" << "" << "customer" << customer << QStringList{"契約している保険はありません。"}
            << "595 x 842";
        // "<>  1" selects every customer but ID 1, here just the Shop customer. The address is
        // expected as prefecture and city run together.
        QTest::newRow("customer overview")
            << "顧客一覧.mvr" << "{Q_顧客_印刷.顧客_ＩＤ} <>  1" << "customer" << QStringList{"Company= 'モーターベール自動車'"}
            << QStringList{"顧客一覧リスト", "山田太郎", "231-0023", "神奈川県横浜市中区山下町12-3"} << "842 x 595";
        const QStringList vehicle{"Company= 'モーターベール自動車'", "Object= '顧客所有車両'", "Sharyou_No= '横浜 300 さ 12-34'",
                                  "Shakenn_Purge_Date= '2027/3/31/'", "Shakenn_Purge_Date1= '令和9年3月31日'",
                                  "Price= '￥1,500,000'"};
        QTest::newRow("vehicle with policies")
            << "車両明細.mvr" << "{Q_保険_印刷.保険_車両_ＩＤ}=%1" << "vehicle" << vehicle
            << QStringList{"車両詳細リスト", "2027/3/31", "令和9年3月31日", "￥1,500,000", "7361-0042"} << "595 x 842";
        QTest::newRow("vehicle without policies")
            << "車両明細_a.mvr" << "{Q_車両_印刷.車両_ＩＤ}=%1" << "vehicle" << vehicle
            << QStringList{"この車両の保険は登録されていません。"} << "595 x 842";
        QTest::newRow("vehicle overview")
            << "車両一覧.mvr" << "{Q_車両_印刷.車両_ＩＤ} = %1" << "vehicle" << QStringList{}
            << QStringList{"車両一覧リスト", "横浜300さ12-34", "山田太郎", "2027/3/31"} << "842 x 595";
        // The Company value "x" is only there to give the formula a value. Expected premiums are
        // written with the fullwidth yen sign, which NFKC turns into the form compared against the
        // PDF text.
        const QStringList policy{"Company= 'x'", "Object= '保険'", "Insurance_No= '7361-0042'"};
        QTest::newRow("policy with lines") << "保険明細.mvr" << "{Q_保険明細_印刷.保険明細_保険_ＩＤ}=%1" << "policy" << policy
                                           << QStringList{"保険詳細リスト", "対人賠償", "無制限", "￥48,000", "￥1,200"}
                                           << "595 x 842";
        QTest::newRow("policy without lines")
            << "保険明細_a.mvr" << "{Q_保険_印刷.保険_ＩＤ}=%1" << "policy" << policy
            << QStringList{"補償内容の明細は登録されていません。"} << "595 x 842";
        QTest::newRow("policy overview") << "保険一覧.mvr" << "{Q_保険_印刷.保険_ＩＤ} = %1" << "policy" << QStringList{}
                                         << QStringList{"7361-0042", "自動車総合保険", "山田太郎", "2027/4/1"} << "842 x 595";
        QTest::newRow("partner sheet") << "取引先明細.mvr" << "{Q_取引先_印刷.取引先_ＩＤ} = %1" << "dealer"
                                       << QStringList{"Object= 'ディーラー'"}
                                       << QStringList{"ディーラー詳細リスト", "横浜モータース株式会社"} << "595 x 842";
        QTest::newRow("partner overview") << "取引先一覧.mvr" << "{Q_取引先_印刷.取引先_区分} = \"ディーラー\"" << "dealer"
                                          << QStringList{"Object= 'ディーラー'"}
                                          << QStringList{"ディーラー一覧リスト", "横浜モータース株式会社", "湘南自動車販売", "佐藤花子"}
                                          << "842 x 595";
        QTest::newRow("employee sheet") << "社員明細.mvr" << "{Q_従業員_印刷.従業員_ＩＤ} = %1" << "employee"
                                        << QStringList{"Object= '従業員'"} << QStringList{"従業員詳細リスト", "鈴木一郎", "整備部"}
                                        << "595 x 842";
        QTest::newRow("employee overview") << "社員一覧.mvr" << "{Q_従業員_印刷.従業員_ＩＤ} <>  1" << "employee"
                                           << QStringList{"Object= '従業員'"} << QStringList{"従業員一覧リスト", "鈴木一郎"}
                                           << "842 x 595";
    }
    // The record name picks the ID, and anything not listed falls to the employee. arg is applied
    // only when the selection holds %1, so empty and category selections stay unchanged. writePdf
    // must return a value that tests false, and overflows must be empty, meaning nothing was drawn
    // past its box.
    void sheetsAndListsRun()
    {
        QFETCH(QString, layout);
        QFETCH(QString, selection);
        QFETCH(QString, record);
        QFETCH(QStringList, formulas);
        QFETCH(QStringList, expected);
        QFETCH(QString, pageSize);
        Shop shop;
        const qint64 id = record == u"customer" ? shop.customer
            : record == u"vehicle"             ? shop.vehicle
            : record == u"policy"              ? shop.policy
            : record == u"dealer"              ? shop.dealer
                                               : shop.employee;
        if (selection.contains(u"%1"))
            selection = selection.arg(id);
        auto result = prepare({shop.handle(), layoutPath(layout), selection, formulas, {}});
        const auto* error = result.ok() ? nullptr : &result.error();
        QVERIFY2(!error, qPrintable(error ? error->text : QString()));
        auto doc = result.value();
        const QString pdf = shop.dir.filePath("out.pdf");
        QVERIFY(!mv::platform::writePdf(*doc, pdf));
        QVERIFY2(mv::test::pdfPageSize(pdf).startsWith(pageSize), qPrintable(mv::test::pdfPageSize(pdf)));
        const QString text = squeezed(mv::test::pdfText(pdf));
        for (const QString& e : expected)
            QVERIFY2(text.contains(squeezed(e.normalized(QString::NormalizationForm_KC))), qPrintable(e + u'\n' + text));
        QVERIFY2(doc->overflows().isEmpty(), qPrintable(doc->overflows().join(u'\n')));
    }

    // Every shipped layout filled with the longest values the records hold: every text is
    // drawn at 6 pt or more and stays in its box.
    void noTextBelowSixPoints_data()
    {
        QTest::addColumn<QString>("file");
        // One row per *.mvr file in the reports folder, sorted by name. The count must be 18, the
        // same as the ini entries.
        const QStringList files = QDir(QStringLiteral(MV_PROGRAM_DIR "/reports")).entryList({QStringLiteral("*.mvr")}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 18);
        for (const QString& f : files)
            QTest::newRow(qPrintable(f)) << f;
    }
    // Gathers each distinct formula name from the content pieces of the four bands. Each name is
    // stored as "name=", so contains can detect duplicates. The value is then appended; chopped(1)
    // drops the "=" before the lookup. An empty selection prints every record Longest inserted.
    // Every text drawn below 6 pt is listed with its line and size, and no box may overflow.
    void noTextBelowSixPoints()
    {
        QFETCH(QString, file);
        Longest data;
        auto loaded = loadLayout(layoutPath(file));
        QVERIFY(std::holds_alternative<Layout>(loaded));
        const Layout& layout = std::get<Layout>(loaded);
        QStringList formulas;
        for (const Band* band : {&layout.reportHeader, &layout.pageHeader, &layout.detail, &layout.pageFooter})
            for (const Element& e : band->elements)
                for (const Piece& p : e.content)
                    if (p.kind == Piece::Kind::Formula && !formulas.contains(p.text + u'='))
                        formulas << p.text + u'=';
        for (QString& f : formulas)
            f += QStringLiteral(" '") + Longest::formulaValue(f.chopped(1)) + u'\'';
        auto result = prepare({data.handle(), layoutPath(file), QString(), formulas, {}});
        const auto* error = result.ok() ? nullptr : &result.error();
        QVERIFY2(!error, qPrintable(error ? error->text : QString()));
        auto doc = result.value();
        QVERIFY(!mv::platform::writePdf(*doc, data.dir.filePath("longest.pdf")));
        // More than five drawn texts proves the layout actually produced output, so an empty page
        // cannot pass the size check.
        QVERIFY(doc->drawnTexts().size() > 5);
        QStringList small;
        for (const DrawnText& t : doc->drawnTexts())
            if (t.size < 6)
                small << QStringLiteral("%1 行目 %2 pt: %3").arg(t.line).arg(t.size).arg(t.text);
        QVERIFY2(small.isEmpty(), qPrintable(small.join(u'\n')));
        QVERIFY2(doc->overflows().isEmpty(), qPrintable(doc->overflows().join(u'\n')));
    }

    // How a customer is addressed: a person 様 (a second person beside, 様 too); a company
    // (class 会社 or 法人) without a person named 御中; with one, the company name and the
    // person 様.
    void customerAddressing_data()
    {
        // kind goes into 顧客_区分 and person into 顧客_名前１. shown lists texts that must appear and
        // notShown texts that must not.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        QTest::newRow("person") << "個人" << "山田太郎" << "" << QStringList{"山田太郎様"} << QStringList{"御中"};
        QTest::newRow("two persons") << "個人" << "山田太郎" << "山田花子" << QStringList{"山田太郎様", "山田花子様"}
                                     << QStringList{"御中"};
        QTest::newRow("no class") << "" << "山田太郎" << "" << QStringList{"山田太郎様"} << QStringList{"御中"};
        QTest::newRow("company") << "会社" << "株式会社港商事" << "" << QStringList{"株式会社港商事御中"} << QStringList{"様"};
        QTest::newRow("corporation") << "法人" << "港商事株式会社" << "" << QStringList{"港商事株式会社御中"} << QStringList{"様"};
        // "港商事様" in notShown guards against the company name taking 様 when a person is named
        // beside it.
        QTest::newRow("company with a person")
            << "会社" << "株式会社港商事" << "佐藤次郎" << QStringList{"株式会社港商事", "佐藤次郎様"}
            << QStringList{"御中", "港商事様"};
    }
    // Each row starts from a fresh fixture with one added customer and selects it by ID, so the
    // card must be exactly one page. Drawn texts are joined with "|", so a match can never span
    // two separate texts. Ideographic spaces and whitespace are removed first. The final check
    // confirms the last shown text also reaches the PDF page text.
    void customerAddressing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, person);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        mv::test::ReportFixture data;
        const qint64 id = data.addCustomer(name, {}, QStringLiteral("231-0023"), QStringLiteral("神奈川県"), QStringLiteral("横浜市中区"));
        data.db().execute(QStringLiteral("UPDATE T_顧客 SET 顧客_区分 = ?, 顧客_名前１ = ? WHERE 顧客_ＩＤ = ?"), {kind, person, id});
        auto result = prepare({data.handle(), layoutPath("顧客宛名.mvr"), QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ} = %1").arg(id), owner, {}});
        QVERIFY(result.ok());
        auto doc = result.value();
        const QString pdf = data.dir.filePath("card.pdf");
        QVERIFY(!mv::platform::writePdf(*doc, pdf));
        QCOMPARE(mv::test::pdfPages(pdf), 1);
        QStringList drawn; // the sender's lines hold neither 様 nor 御中
        for (const DrawnText& t : doc->drawnTexts())
            drawn << squeezed(QString(t.text).remove(QChar(0x3000)));
        const QString text = drawn.join(u'|');
        for (const QString& s : shown)
            QVERIFY2(text.contains(s), qPrintable(s + u'\n' + text));
        for (const QString& s : notShown)
            QVERIFY2(!text.contains(s), qPrintable(s + u'\n' + text));
        QVERIFY(squeezed(mv::test::pdfText(pdf, 1, true)).contains(squeezed(shown.last())));
    }

    // Official postcards carry the red postcode boxes: by default only the digits are printed
    // (at the boxes' places); on plain paper the boxes are drawn too.
    void postcodeBoxesOnlyOnPlainPaper_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("selection");
        QTest::newRow("customer") << "顧客宛名.mvr" << "{Q_顧客_印刷.顧客_ＩＤ} <> 1";
        QTest::newRow("partner") << "取引先宛名.mvr" << "{Q_取引先_印刷.取引先_区分} = \"ディーラー\"";
        QTest::newRow("employee") << "社員宛名.mvr" << "{Q_従業員_印刷.従業員_ＩＤ} <> 1";
    }
    // Each layout is prepared twice, with the last argument false and then true. Page 0 is painted
    // into a 1000 × 1480 image at 10000 dots per meter, which is 10 px per mm, so pixel positions
    // read directly as tenths of a millimetre.
    void postcodeBoxesOnlyOnPlainPaper()
    {
        QFETCH(QString, file);
        QFETCH(QString, selection);
        Shop shop;
        for (const bool plain : {false, true}) {
            auto result = prepare({shop.handle(), layoutPath(file), selection, owner, {}, plain});
            QVERIFY(result.ok());
            auto doc = result.value();
            // 10 px per mm: the first box stands 44 to 49.7 mm from the left, 12 to 20 mm from the top.
            QImage page(1000, 1480, QImage::Format_RGB32);
            page.setDotsPerMeterX(10000);
            page.setDotsPerMeterY(10000);
            page.fill(Qt::white);
            {
                QPainter painter(&page);
                doc->paintPage(painter, 0);
            }
            // A pixel counts as red when its red channel is above 150 and its green and blue
            // channels are below 120.
            auto red = [&](int x, int y) {
                const QColor c = page.pixelColor(x, y);
                return c.red() > 150 && c.green() < 120 && c.blue() < 120;
            };
            int boxPixels = 0, redPixels = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (red(x, y)) {
                        ++redPixels;
                        // The window spans 11.5 to 20.5 mm from the top and 43.5 to 92.5 mm from
                        // the left, a little wider than the boxes on each side.
                        if (y >= 115 && y <= 205 && x >= 435 && x <= 925)
                            ++boxPixels;
                    }
            if (plain) {
                // The threshold is 7 × 4 × 60 = 1680 red pixels inside the window.
                QVERIFY2(boxPixels > 7 * 4 * 60, qPrintable(QString::number(boxPixels))); // seven outlines
                // Column 440 is 44 mm from the left and row 160 is 16 mm from the top, halfway
                // down the first box. One pixel either way is accepted for rounding.
                QVERIFY(red(440, 160) || red(441, 160) || red(439, 160)); // the first box's left side
            } else {
                // Without plain paper, not a single red pixel may appear anywhere on the page, not
                // only inside the box window.
                QCOMPARE(redPixels, 0);
            }
            // The digits are there either way, one in each box.
            QVERIFY(doc->drawnTexts().size() > 7);
            // The first drawn text is a postcode digit, and it must be drawn at 15 pt in both
            // modes.
            QCOMPARE(doc->drawnTexts().first().size, 15.0);
        }
    }

    // Every customer but the placeholder, one postcard each: postcode digits in the boxes,
    // the address with kanji numerals, 様, and the sender.
    void customerPostcards()
    {
        Shop shop;
        const qint64 second = shop.addCustomer(QStringLiteral("田中花子"), QStringLiteral("ﾀﾅｶﾊﾅｺ"), QStringLiteral("150-0001"),
                                               QStringLiteral("東京都"), QStringLiteral("渋谷区神宮前5-6-7"));
        auto result = prepare({shop.handle(), layoutPath("顧客宛名.mvr"), QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ} <>  1"), owner, {}});
        QVERIFY(result.ok());
        auto doc = result.value();
        QCOMPARE(doc->pageCount(), 2); // the placeholder (ID 1) has no card
        const QString pdf = shop.dir.filePath("cards.pdf");
        QVERIFY(!mv::platform::writePdf(*doc, pdf));
        QCOMPARE(mv::test::pdfPages(pdf), 2);
        QVERIFY(mv::test::pdfPageSize(pdf).startsWith("284 x 419"));
        const QString first = squeezed(mv::test::pdfText(pdf, 1, true));
        // The postcode is printed digit by digit, so the hyphen from the stored postcode does not
        // appear.
        QVERIFY2(first.startsWith(QStringLiteral("2310023")), qPrintable(first)); // the postcode, box by box
        // Street numbers in the address are printed as kanji numerals: the 12 of the stored
        // address appears as 一二, and the building's 405 as 四〇五.
        QVERIFY2(first.contains(QStringLiteral("神奈川県横浜市中区山下町一二")), qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("港ハイツ四〇五")));
        QVERIFY(first.contains(QStringLiteral("山田太郎様")));
        QVERIFY(first.contains(QStringLiteral("モーターベール自動車")));
        // The sender's postcode comes from the owner definitions and is printed with 〒 and its
        // hyphen, unlike the recipient's boxes.
        QVERIFY(first.contains(QStringLiteral("〒100-0005")));
        // The first card must not contain the second customer's name, so each card holds exactly
        // one record.
        QVERIFY(!first.contains(QStringLiteral("田中花子")));
        const QString secondCard = squeezed(mv::test::pdfText(pdf, 2, true));
        QVERIFY(secondCard.startsWith(QStringLiteral("1500001")));
        QVERIFY(secondCard.contains(QStringLiteral("田中花子様")));
        QVERIFY(doc->overflows().isEmpty());
        Q_UNUSED(second);
    }

    // A partner without a person in charge is addressed 御中; with one, the person 様.
    void partnerPostcards()
    {
        Shop shop;
        auto result = prepare({shop.handle(), layoutPath("取引先宛名.mvr"),
                               QStringLiteral("{Q_取引先_印刷.取引先_区分} = \"ディーラー\""), owner, {}});
        QVERIFY(result.ok());
        auto doc = result.value();
        const QString pdf = shop.dir.filePath("partners.pdf");
        QVERIFY(!mv::platform::writePdf(*doc, pdf));
        QCOMPARE(mv::test::pdfPages(pdf), 2);
        const QString company = squeezed(mv::test::pdfText(pdf, 1, true));
        QVERIFY2(company.contains(QStringLiteral("横浜モータース株式会社御中")), qPrintable(company));
        QVERIFY(!company.contains(u'様'));
        const QString person = squeezed(mv::test::pdfText(pdf, 2, true));
        QVERIFY(person.contains(QStringLiteral("湘南自動車販売")));
        QVERIFY(person.contains(QStringLiteral("佐藤花子様")));
        QVERIFY(!person.contains(QStringLiteral("御中")));
    }
};

MV_TEST_CLASS(TestShippedLayouts)
#include "tst_shipped.moc"
