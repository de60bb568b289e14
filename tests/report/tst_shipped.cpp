// The layouts the program ships (staged in the program folder's reports/ and named by
// MtrvlSys.ini): each one reads, runs on a small data file and prints its record where it
// belongs, with nothing drawn past its box.

#include "report/Report.h"

#include "ReportFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace mv::report;

namespace {

QString layoutPath(const QString& name)
{
    return QStringLiteral(MV_PROGRAM_DIR "/reports/") + name;
}

QString squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// A customer with a vehicle, a policy with two lines, two dealers (one with a person in
// charge) and an employee.
struct Shop : mv::test::ReportFixture {
    qint64 customer = 0, vehicle = 0, policy = 0, dealer = 0, dealerWithContact = 0, employee = 0;
    Shop()
    {
        customer = addCustomer(QStringLiteral("山田太郎"), QStringLiteral("ﾔﾏﾀﾞﾀﾛｳ"), QStringLiteral("231-0023"),
                               QStringLiteral("神奈川県"), QStringLiteral("横浜市中区山下町12-3"),
                               QStringLiteral("港ハイツ405"));
        vehicle = addVehicle(customer, QStringLiteral("横浜 300 さ 12-34"));
        const auto db = this->db();
        db.execute(QStringLiteral("UPDATE T_車両 SET 車両_車検満了日 = '2027-03-31' WHERE 車両_ＩＤ = ?"), {vehicle});
        db.execute(QStringLiteral("INSERT INTO T_取引先 (取引先_区分, 取引先_名前, 取引先_名前_フリガナ, 取引先_郵便番号, "
                                  "取引先_都道府県, 取引先_市町村名, 取引先_担当１) VALUES "
                                  "('ディーラー', '横浜モータース株式会社', 'ﾖｺﾊﾏﾓｰﾀｰｽ', '220-0011', '神奈川県', "
                                  "'横浜市西区高島2-1', ''), "
                                  "('ディーラー', '湘南自動車販売', 'ｼｮｳﾅﾝｼﾞﾄﾞｳｼｬ', '251-0025', '神奈川県', "
                                  "'藤沢市鵠沼石上1-1-1', '佐藤花子')"));
        dealerWithContact = db.firstRow(QStringLiteral("SELECT max(取引先_ＩＤ) FROM T_取引先"))->value(0).toLongLong();
        dealer = dealerWithContact - 1;
        db.execute(QStringLiteral("INSERT INTO T_保険種類 (保険種類_名前, 保険種類_損保会社_ＩＤ) VALUES ('自動車総合保険', 1)"));
        db.execute(QStringLiteral("INSERT INTO T_損保種目 (損保種目_保険種類_ＩＤ, 損保種目_内容) VALUES (2, '対人賠償')"));
        db.execute(QStringLiteral("INSERT INTO T_保険 (保険_証券番号, 保険_保険種類_ＩＤ, 保険_契約者_ＩＤ, 保険_車両_ＩＤ, "
                                  "保険_保証開始日, 保険_保証終了日) VALUES ('7361-0042', 2, ?, ?, '2026-04-01', '2027-04-01')"),
                   {customer, vehicle});
        policy = db.firstRow(QStringLiteral("SELECT max(保険_ＩＤ) FROM T_保険"))->value(0).toLongLong();
        db.execute(QStringLiteral("INSERT INTO T_保険明細 (保険明細_保険_ＩＤ, 保険明細_損保種目_ＩＤ, 保険明細_内容, "
                                  "保険明細_保険料) VALUES (?, 1, '無制限', 48000), (?, 1, '特約', 1200)"),
                   {policy, policy});
        db.execute(QStringLiteral("INSERT INTO T_従業員 (従業員_名前, 従業員_名前_フリガナ, 従業員_部署, 従業員_郵便番号, "
                                  "従業員_都道府県, 従業員_市町村名) VALUES ('鈴木一郎', 'ｽｽﾞｷｲﾁﾛｳ', '整備部', "
                                  "'236-0001', '神奈川県', '横浜市金沢区昭和町3-4')"));
        employee = db.firstRow(QStringLiteral("SELECT max(従業員_ＩＤ) FROM T_従業員"))->value(0).toLongLong();
    }
};

const QStringList owner{"Post_No= '100-0005'",         "Address= '東京都千代田区丸の内1-9-1'",
                        "Company= 'モーターベール自動車'", "Daihyou= '代表取締役 高橋健'",
                        "Tel_No= '03-1234-5678'",      "Fax_No= '03-1234-5679'",
                        "Keitai_No= ''",               "Address2= '丸の内ビル8階'",
                        "Comment= '安心のカーライフを'"};

} // namespace

class TestShippedLayouts : public QObject {
    Q_OBJECT
private slots:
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
        QTest::newRow("customer with vehicles")
            << "顧客明細.mvr" << "{Q_車両_印刷.車両_顧客_ＩＤ}=%1" << "customer" << customer
            << QStringList{"顧客詳細リスト", "山田太郎", "O'Neil様より紹介", "横浜300さ12-34", "2027/3/31"} << "595 x 842";
        QTest::newRow("customer without vehicles")
            << "顧客明細_a.mvr" << "" << "customer" << customer
            << QStringList{"山田太郎", "登録されている車両はありません。"} << "595 x 842";
        QTest::newRow("customer with policies")
            << "顧客明細_保険.mvr" << "{Q_保険_印刷.保険_契約者_ＩＤ}=%1" << "customer" << customer
            << QStringList{"契約保険", "7361-0042", "自動車総合保険", "2026/4/1"} << "595 x 842";
        QTest::newRow("customer without policies")
            << "顧客明細_保険_a.mvr" << "" << "customer" << customer << QStringList{"契約している保険はありません。"}
            << "595 x 842";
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
        auto result = prepare({shop.dataPath, layoutPath(layout), selection, formulas, {}});
        const auto* error = std::get_if<EngineError>(&result);
        QVERIFY2(!error, qPrintable(error ? error->text : QString()));
        auto doc = std::get<std::shared_ptr<Document>>(result);
        const QString pdf = shop.dir.filePath("out.pdf");
        QVERIFY(!mv::platform::writePdf(*doc, pdf));
        QVERIFY2(mv::test::pdfPageSize(pdf).startsWith(pageSize), qPrintable(mv::test::pdfPageSize(pdf)));
        const QString text = squeezed(mv::test::pdfText(pdf));
        for (const QString& e : expected)
            QVERIFY2(text.contains(squeezed(e.normalized(QString::NormalizationForm_KC))), qPrintable(e + u'\n' + text));
        QVERIFY2(doc->overflows().isEmpty(), qPrintable(doc->overflows().join(u'\n')));
    }

    // Every customer but the placeholder, one postcard each: postcode digits in the boxes,
    // the address with kanji numerals, 様, and the sender.
    void customerPostcards()
    {
        Shop shop;
        const qint64 second = shop.addCustomer(QStringLiteral("田中花子"), QStringLiteral("ﾀﾅｶﾊﾅｺ"), QStringLiteral("150-0001"),
                                               QStringLiteral("東京都"), QStringLiteral("渋谷区神宮前5-6-7"));
        auto result = prepare({shop.dataPath, layoutPath("顧客宛名.mvr"), QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ} <>  1"), owner, {}});
        QVERIFY(std::holds_alternative<std::shared_ptr<Document>>(result));
        auto doc = std::get<std::shared_ptr<Document>>(result);
        QCOMPARE(doc->pageCount(), 2); // the placeholder (ID 1) has no card
        const QString pdf = shop.dir.filePath("cards.pdf");
        QVERIFY(!mv::platform::writePdf(*doc, pdf));
        QCOMPARE(mv::test::pdfPages(pdf), 2);
        QVERIFY(mv::test::pdfPageSize(pdf).startsWith("284 x 419"));
        const QString first = squeezed(mv::test::pdfText(pdf, 1, true));
        QVERIFY2(first.startsWith(QStringLiteral("2310023")), qPrintable(first)); // the postcode, box by box
        QVERIFY2(first.contains(QStringLiteral("神奈川県横浜市中区山下町一二")), qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("港ハイツ四〇五")));
        QVERIFY(first.contains(QStringLiteral("山田太郎様")));
        QVERIFY(first.contains(QStringLiteral("モーターベール自動車")));
        QVERIFY(first.contains(QStringLiteral("〒100-0005")));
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
        auto result = prepare({shop.dataPath, layoutPath("取引先宛名.mvr"),
                               QStringLiteral("{Q_取引先_印刷.取引先_区分} = \"ディーラー\""), owner, {}});
        QVERIFY(std::holds_alternative<std::shared_ptr<Document>>(result));
        auto doc = std::get<std::shared_ptr<Document>>(result);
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
