// The print dialog: the reports offered per kind and mode, the request of every edge case
// (selection text and formulas, exact strings), the row rules, the choices kept per kind
// and mode, the printer and preview through the print seam, and the failures.

#include "datafile/DataFileContext.h"
#include "datafile/edit/Kokyaku.h"
#include "datafile/print/PrintDialog.h"
#include "datafile/print/PrintRequest.h"

#include "db/Database.h"
#include "report/ReportFixture.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"
#include "shell/core/Config.h"
#include "shell/Windows.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/FakePrintDialogs.h"
#include "support/TestPlatform.h"

#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace mv::datafile;
using namespace mv::datafile::print;

namespace {

// A data file with customers, vehicles and partners, and the settings that point at it.
struct PrintFixture {
    // Records each message box and each modal window that the code under test shows.
    mv::test::TestPlatform platform;
    // Records every print and preview as an output with its kind, copies, title and PDF, along
    // with the printer dialogs asked for. scriptCopies sets the printer dialog's answer.
    mv::test::FakePrintDialogs print;
    QTemporaryDir dir;
    QString dataPath = dir.filePath(QStringLiteral("data.mdb"));
    // Copied when the fixture is built, before the constructor body changes the settings. The
    // destructor puts it back, so no test's settings reach the next.
    mv::shell::Settings saved = mv::shell::settings();

    // The rows go into the file until the test first asks for handle(); from then on the
    // test works on this run's database (the file, or its copy on the test server).
    mutable std::optional<mv::test::EngineDatabase> engine;
    // The first call opens the engine on the file, and db() follows the engine from then on. Rows
    // written through db() before this call go into the file; rows written after it go into the
    // run's database.
    const mv::db::DatabaseHandle& handle() const
    {
        if (!engine)
            engine.emplace(dataPath);
        return engine->handle();
    }

    PrintFixture()
    {
        mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), dataPath);
        auto& s = mv::shell::settings();
        // These owner details are what ownerFormulas expects. The empty mobile number comes out as
        // Keitai_No= ''.
        s.data.Owner_Company = QStringLiteral("モーターベール自動車");
        s.data.Owner_Post_No = QStringLiteral("100-0005");
        s.data.Owner_Address1 = QStringLiteral("東京都千代田区丸の内1-9-1");
        s.data.Owner_Address2 = QStringLiteral("丸の内ビル8階");
        s.data.Owner_Daihyou = QStringLiteral("高橋健");
        s.data.Owner_Tel_No = QStringLiteral("03-1234-5678");
        s.data.Owner_Fax_No = QStringLiteral("03-1234-5679");
        s.data.Owner_Keitai_No = QString();
        s.data.Owner_Comment = QStringLiteral("安心のカーライフを");
        // The _a variants are the files the tests expect when a record has nothing beneath it: a
        // customer with no vehicles or policies, or a vehicle with no insurance.
        const QString reports = QStringLiteral(MV_PROGRAM_DIR "/reports/");
        s.paths.Report_Kokyaku_Detail = reports + QStringLiteral("顧客明細.mvr");
        s.paths.Report_Kokyaku_Detail_a = reports + QStringLiteral("顧客明細_a.mvr");
        s.paths.Report_Kokyaku_Detail_1 = reports + QStringLiteral("顧客明細_保険.mvr");
        s.paths.Report_Kokyaku_Detail_1a = reports + QStringLiteral("顧客明細_保険_a.mvr");
        s.paths.Report_Kokyaku_List = reports + QStringLiteral("顧客一覧.mvr");
        s.paths.Report_Kokyaku_Letter = reports + QStringLiteral("顧客宛名.mvr");
        s.paths.Report_Sharyou_Detail = reports + QStringLiteral("車両明細.mvr");
        s.paths.Report_Sharyou_Detail_a = reports + QStringLiteral("車両明細_a.mvr");
        s.paths.Report_Sharyou_List = reports + QStringLiteral("車両一覧.mvr");
        s.paths.Report_Company_List = reports + QStringLiteral("取引先一覧.mvr");
        // dialogFailures relies on this empty path to get the report engine's missing-layout error
        // for partner postcards.
        s.paths.Report_Company_Letter = QString(); // an unset key
    }
    ~PrintFixture() { mv::shell::settings() = saved; }

    mv::db::Database db() const { return engine ? engine->db() : mv::db::Database::open(dataPath); }
    // Returns the table's largest key after the insert as the new row's ID. This holds while IDs
    // grow and the fixture is the only writer.
    qint64 insert(const QString& sql, const QVariantList& values, const QString& table, const QString& key) const
    {
        db().execute(sql, values);
        return db().firstRow(QStringLiteral("SELECT max(%1) FROM %2").arg(key, table))->value(0).toLongLong();
    }
    // Every customer gets the same address, registration date and two-line memo.
    // customerDetailChoosesItsFile expects the memo's CR LF as two spaces and the date in its
    // slashed form.
    qint64 customer(const QString& name, const QString& reading) const
    {
        return insert(QStringLiteral("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ, 顧客_郵便番号, 顧客_都道府県, 顧客_市町村名, "
                                     "顧客_登録日, 顧客_メモ) VALUES (?, ?, '231-0023', '神奈川県', '横浜市中区1-2', '2026-06-10', ?)"),
                      {name, reading, QStringLiteral("一行目\r\n二行目")}, QStringLiteral("T_顧客"), QStringLiteral("顧客_ＩＤ"));
    }
    // Every vehicle is owner-held, with the fixed displacement, inspection expiry and price that
    // vehicleFormulas looks for.
    qint64 vehicle(qint64 owner, const QString& number) const
    {
        return insert(QStringLiteral("INSERT INTO T_車両 (車両_車両番号, 車両_区分, 車両_顧客_ＩＤ, 車両_排気量, 車両_車検満了日, "
                                     "車両_車両_価格) VALUES (?, '顧客所有', ?, '1500', '2027-03-31', 1500000)"),
                      {number, owner}, QStringLiteral("T_車両"), QStringLiteral("車両_ＩＤ"));
    }
};

// A list as a list window holds it: a record source on the list statement and a grid.
struct List {
    mv::db::RecordSource data;
    mv::db::RecordModel model{data};
    QTableView grid;
    // refresh loads the rows before the model goes on the grid. Whole-row multiple selection lets
    // a test pick several rows, as a user would.
    List(const mv::db::DatabaseHandle& database, const QString& sql)
        : data(database, sql)
    {
        data.refresh();
        grid.setModel(&model);
        grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        grid.setSelectionMode(QAbstractItemView::MultiSelection);
    }
    // Adds each row to the selection without clearing the rows chosen before.
    void select(std::initializer_list<int> rows)
    {
        for (int row : rows)
            grid.selectionModel()->select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Gives row numbers in ascending order, whatever order they were selected in: select({1, 0})
    // gives 0, 1.
    QList<int> selected() const
    {
        QList<int> rows;
        for (const QModelIndex& i : grid.selectionModel()->selectedRows())
            rows << i.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

// Leaves out customer 1 and orders by reading, so row numbers follow the readings a test gives its
// customers.
const QString customerList = QStringLiteral("SELECT * FROM T_顧客 WHERE 顧客_ＩＤ <> 1 ORDER BY 顧客_名前_フリガナ");

// These are the nine owner formulas a postcard request carries, built from the fixture's settings
// in this order.
QStringList ownerFormulas()
{
    return {"Post_No= '100-0005'",         "Address= '東京都千代田区丸の内1-9-1'", "Company= 'モーターベール自動車'",
            "Daihyou= '高橋健'",            "Tel_No= '03-1234-5678'",           "Fax_No= '03-1234-5679'",
            "Keitai_No= ''",               "Address2= '丸の内ビル8階'",           "Comment= '安心のカーライフを'"};
}

} // namespace

class TestPrintDialog : public QObject {
    Q_OBJECT
private slots:
    // id is the kind as the caller names it, parent is the family word passed to familyOf, and
    // mode 1 is edit while 2 is list. Each expected entry is the caption, a space and the tag,
    // joined with |. The makers get no reports.
    void reportsPerKindAndMode_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reports");
        QTest::newRow("customer, edit") << "顧客" << "顧客" << 1
                                        << "顧客詳細(+車両)リストの印刷 Kokyaku_Detail_1|顧客詳細(+保険)リストの印刷 Kokyaku_Detail_2|"
                                           "顧客の葉書宛名印刷 Kokyaku_Letter";
        QTest::newRow("customer, list") << "顧客" << "顧客" << 2
                                        << "顧客一覧リストの印刷 Kokyaku_List|顧客の葉書宛名印刷 Kokyaku_Letter|"
                                           "顧客詳細(+車両)リストの印刷 Kokyaku_Detail_1|顧客詳細(+保険)リストの印刷 Kokyaku_Detail_2";
        QTest::newRow("vehicle, list") << "在庫車両" << "車両" << 2
                                       << "車両一覧リストの印刷 Sharyou_List|顧客の葉書宛名印刷 Kokyaku_Letter|車両詳細リストの印刷 Sharyou_Detail";
        QTest::newRow("policy, edit") << "保険" << "保険" << 1 << "保険詳細リストの印刷 Insurance_Detail|顧客の葉書宛名印刷 Kokyaku_Letter";
        QTest::newRow("dealer, list") << "ディーラー" << "取引先" << 2
                                      << "ディーラー一覧リストの印刷 Company_List|ディーラーの葉書宛名印刷 Company_Letter|"
                                         "ディーラー詳細リストの印刷 Company_Detail";
        QTest::newRow("employee, edit") << "従業員" << "従業員" << 1
                                        << "従業員詳細リストの印刷 ServiceMan_Detail|従業員の葉書宛名印刷 ServiceMan_Letter";
        QTest::newRow("maker") << "メーカー" << "メーカー" << 2 << "";
    }
    void reportsPerKindAndMode()
    {
        QFETCH(QString, id);
        QFETCH(QString, parent);
        QFETCH(int, mode);
        QFETCH(QString, reports);
        QStringList got;
        // familyOf must know parent, since value() is taken without a check.
        for (const ReportChoice& c : reportsFor(id, familyOf(parent).value(), Mode(mode)))
            got << c.caption + u' ' + c.tag;
        QCOMPARE(got.join(u'|'), reports);
    }

    // The list rules with no row selected: every customer but the placeholder; exactly the
    // listed vehicles of a narrowed list; the partners of the list's category.
    void listsWithoutSelection()
    {
        PrintFixture f;
        f.customer(QStringLiteral("山田太郎"), QStringLiteral("ﾔﾏﾀﾞ"));
        const qint64 a = f.customer(QStringLiteral("田中花子"), QStringLiteral("ﾀﾅｶ"));
        const qint64 v1 = f.vehicle(a, QStringLiteral("横浜 300 さ 12-34"));
        f.vehicle(a, QStringLiteral("品川 500 あ 56-78"));
        const qint64 v3 = f.vehicle(a, QStringLiteral("横浜 500 な 99-01"));

        List customers(f.handle(), customerList);
        // The caller's fields are the kind, family, category, mode, record ID as text, record
        // source, narrowed flag and database. The empty last argument means no row is selected.
        BuiltRequest r = buildRequest("Kokyaku_List", {"顧客", mv::datafile::Family::Customer, "", Mode::List, "", &customers.data, false, f.handle()}, {});
        QCOMPARE(r.failure, BuiltRequest::Failure::None);
        // With nothing selected, the customer overview takes every customer but ID 1. Note the two
        // spaces after <>.
        QCOMPARE(r.request.selectionFormula, QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ} <>  1"));
        QCOMPARE(r.request.reportFile, mv::shell::settings().paths.Report_Kokyaku_List);
        QCOMPARE(r.request.dataFile, f.handle());
        QCOMPARE(r.request.formulas, (QStringList{"Company= 'モーターベール自動車'", "Object= '顧客'"}));

        // Of the three vehicles, only the first and third match 横浜. The formula names exactly
        // those two, even though the narrowed flag is false and the kind has no category.
        List narrowed(f.handle(), QStringLiteral("SELECT * FROM T_車両 WHERE 車両_ＩＤ <> 1 AND 車両_車両番号 LIKE '横浜%' "
                                                 "ORDER BY 車両_車両番号"));
        r = buildRequest("Sharyou_List", {"顧客所有車両", mv::datafile::Family::Vehicle, "顧客所有", Mode::List, "", &narrowed.data, false, f.handle()}, {});
        QCOMPARE(r.request.selectionFormula,
                 QStringLiteral("{Q_車両_印刷.車両_ＩＤ} =  %1 or {Q_車両_印刷.車両_ＩＤ} =  %2").arg(v1).arg(v3));
        // Two IDs fit in the formula, so no ID list is passed as data.
        QVERIFY(!r.request.ids);

        // The bank row must stay out of the dealer list's print, because the formula filters on
        // the category rather than on listed IDs.
        f.db().execute(QStringLiteral("INSERT INTO T_取引先 (取引先_区分, 取引先_名前) VALUES ('ディーラー', 'A'), ('銀行', 'B')"));
        List dealers(f.handle(), QStringLiteral("SELECT * FROM T_取引先 WHERE 取引先_ＩＤ <> 1 AND 取引先_区分 = 'ディーラー'"));
        r = buildRequest("Company_List", {"ディーラー", mv::datafile::Family::Partner, "ディーラー", Mode::List, "", &dealers.data, false, f.handle()}, {});
        QCOMPARE(r.request.selectionFormula, QStringLiteral("{Q_取引先_印刷.取引先_区分} = \"ディーラー\""));
        QCOMPARE(r.request.formulas, (QStringList{"Company= 'モーターベール自動車'", "Object= 'ディーラー'"}));
    }

    // A narrowed list with no row selected prints the rows it shows ("選択しなければ表示されて
    // いる全ての情報が印刷されます"), not every record of the kind.
    void narrowedListsPrintWhatTheyShow_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("table"); // the list's table word
        QTest::addColumn<QString>("view");
        QTest::newRow("customer postcards") << "Kokyaku_Letter" << int(Family::Customer) << "顧客" << "Q_顧客_印刷";
        QTest::newRow("customer overview") << "Kokyaku_List" << int(Family::Customer) << "顧客" << "Q_顧客_印刷";
        QTest::newRow("employee postcards") << "ServiceMan_Letter" << int(Family::Employee) << "従業員" << "Q_従業員_印刷";
        QTest::newRow("partner postcards") << "Company_Letter" << int(Family::Partner) << "取引先" << "Q_取引先_印刷";
    }
    void narrowedListsPrintWhatTheyShow()
    {
        QFETCH(QString, tag);
        QFETCH(int, family);
        QFETCH(QString, table);
        QFETCH(QString, view);
        PrintFixture f;
        // table gives the names T_<table>, <table>_名前 and <table>_ＩＤ. Partners also need a
        // category.
        const QString name = table + QStringLiteral("_名前");
        const QString key = table + QStringLiteral("_ＩＤ");
        const QString extra = table == u"取引先" ? QStringLiteral(", 取引先_区分") : QString();
        const QString extraValue = table == u"取引先" ? QStringLiteral(", 'ディーラー'") : QString();
        // Two of the three names begin with 山, so the narrowed list shows two rows, ordered by ID.
        for (const char* n : {"山田太郎", "田中花子", "山本一郎"})
            f.db().execute(QStringLiteral("INSERT INTO T_%1 (%2%3) VALUES (?%4)").arg(table, name, extra, extraValue),
                           {QString::fromUtf8(n)});
        List narrowed(f.handle(), QStringLiteral("SELECT * FROM T_%1 WHERE %2 <> 1 AND %3 LIKE '山%' ORDER BY %2").arg(table, key, name));
        QCOMPARE(narrowed.data.rowCount(), 2);
        // Column 0 of SELECT * is taken as the record's ID.
        const qint64 first = narrowed.data.valueAt(0, 0).toLongLong();
        const qint64 second = narrowed.data.valueAt(1, 0).toLongLong();
        // With the narrowed flag true, every one of these tags lists the two shown IDs in its
        // formula.
        PrintCaller caller{table, Family(family), table == u"取引先" ? "ディーラー" : "", Mode::List, "", &narrowed.data, true, f.handle()};
        BuiltRequest r = buildRequest(tag, caller, {});
        QCOMPARE(r.failure, BuiltRequest::Failure::None);
        QCOMPARE(r.request.selectionFormula,
                 QStringLiteral("{%1.%2} =  %3 or {%1.%2} =  %4").arg(view, key).arg(first).arg(second));

        // The same list not narrowed keeps the kind's own formula.
        caller.narrowed = false;
        r = buildRequest(tag, caller, {});
        QVERIFY(!r.request.selectionFormula.contains(QStringLiteral(" or ")));
    }

    // A partner category holding a double quote is written with the quote doubled, as the
    // formula's texts are, and prints exactly that category's partners.
    void categoryWithAQuote()
    {
        PrintFixture f;
        const QString category = QStringLiteral("\"ABC\"商会");
        // A plain ABC partner is added alongside. A count of 1 after prepare shows that the
        // formula picks only the quoted category.
        f.db().execute(QStringLiteral("INSERT INTO T_取引先 (取引先_区分, 取引先_名前) VALUES (?, '甲'), ('ABC', '乙')"), {category});
        List partners(f.handle(), QStringLiteral("SELECT * FROM T_取引先 WHERE 取引先_ＩＤ <> 1 AND 取引先_区分 = '\"ABC\"商会'"));
        const BuiltRequest r = buildRequest("Company_List", {category, Family::Partner, category, Mode::List, "", &partners.data, false, f.handle()}, {});
        QCOMPARE(r.failure, BuiltRequest::Failure::None);
        // Each quote inside the category is doubled within the quoted text, so "ABC"商会 is written
        // as three quotes, ABC, two quotes, 商会, then the closing quote.
        QCOMPARE(r.request.selectionFormula, QStringLiteral("{Q_取引先_印刷.取引先_区分} = \"\"\"ABC\"\"商会\""));
        // prepare runs the request's queries against the data. On failure its error text becomes
        // the QVERIFY2 message.
        auto prepared = mv::report::prepare(r.request);
        const auto* error = prepared.ok() ? nullptr : &prepared.error();
        QVERIFY2(!error, qPrintable(error ? error->text : QString()));
        auto doc = prepared.value();
        QCOMPARE(doc->rowCount(), 1);
    }

    // The postcode boxes are the user's choice for postcards (plain paper); off by default,
    // offered only while a postcard is chosen, and kept for the run.
    void postcodeBoxesForPlainPaper()
    {
        PrintFixture f;
        f.customer(QStringLiteral("山田太郎"), QStringLiteral("ﾔﾏﾀﾞ"));
        List customers(f.handle(), customerList);
        form_Print_Dialog dialog;
        dialog.show();
        dialog.Open_Dialog_List("顧客", Family::Customer, "", &customers.data, &customers.grid);
        auto* boxes = dialog.findChild<QCheckBox*>("chk_Postcode_Frame");
        QVERIFY(boxes);
        QCOMPARE(boxes->text(), QStringLiteral("郵便番号の枠を印刷する（普通紙）"));
        QVERIFY(!boxes->isEnabled()); // the overview is chosen
        QVERIFY(!boxes->isChecked());
        // Preview is chosen so no printer dialog is needed, then the postcards report, which
        // enables the box.
        dialog.findChild<QRadioButton*>("opt_Device(1)")->click();
        dialog.findChild<QRadioButton*>("opt_Reports(1)")->click(); // postcards
        QVERIFY(boxes->isEnabled());
        // OK leaves the request pending until Timer1_Timer runs it. Calling the timer slot
        // directly skips the wait.
        dialog.cmd_OK_Click();
        QVERIFY(dialog.pendingRequest());
        QVERIFY(!dialog.pendingRequest()->postcodeBoxes);
        dialog.Timer1_Timer();

        dialog.show();
        // Reopened for the same kind and mode, the dialog keeps preview and postcards, so the box
        // is enabled at once.
        dialog.Open_Dialog_List("顧客", Family::Customer, "", &customers.data, &customers.grid);
        QVERIFY(boxes->isEnabled());
        boxes->click();
        dialog.cmd_OK_Click();
        QVERIFY(dialog.pendingRequest()->postcodeBoxes);
        dialog.Timer1_Timer();
        QCOMPARE(f.print.outputs.size(), 2);

        // Kept for the run, and never applied to a list.
        dialog.show();
        dialog.Open_Dialog_List("顧客", Family::Customer, "", &customers.data, &customers.grid);
        QVERIFY(boxes->isChecked());
        // The overview disables the box, and its request carries no boxes even though the box
        // stays checked.
        dialog.findChild<QRadioButton*>("opt_Reports(0)")->click();
        QVERIFY(!boxes->isEnabled());
        dialog.cmd_OK_Click();
        QVERIFY(!dialog.pendingRequest()->postcodeBoxes);
        dialog.Timer1_Timer();
    }

    // A list longer than the bound passes the IDs as data, not an unbounded formula.
    void longListsPassIdsAsData()
    {
        PrintFixture f;
        const qint64 owner = f.customer(QStringLiteral("山田太郎"), QStringLiteral("ﾔﾏﾀﾞ"));
        // Adds 250 owner-held vehicles for one customer in one statement, more IDs than the
        // selection formula takes.
        f.db().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
                                      "INSERT INTO T_車両 (車両_車両番号, 車両_区分, 車両_顧客_ＩＤ) "
                                      "SELECT printf('横浜 %03d', i), '顧客所有', ? FROM n"),
                       {owner});
        List vehicles(f.handle(), QStringLiteral("SELECT * FROM T_車両 WHERE 車両_ＩＤ <> 1 ORDER BY 車両_車両番号"));
        const BuiltRequest r = buildRequest("Sharyou_List", {"車両", mv::datafile::Family::Vehicle, "", Mode::List, "", &vehicles.data, false, f.handle()}, {});
        QCOMPARE(r.failure, BuiltRequest::Failure::None);
        // Past the bound, the formula stays empty and the IDs travel with the view and column they
        // filter. Vehicle 1 is not among them.
        QVERIFY(r.request.selectionFormula.isEmpty());
        QVERIFY(r.request.ids);
        QCOMPARE(r.request.ids->view, QStringLiteral("Q_車両_印刷"));
        QCOMPARE(r.request.ids->column, QStringLiteral("車両_ＩＤ"));
        QCOMPARE(r.request.ids->ids.size(), 250);
        QVERIFY(!r.request.ids->ids.contains(1));
    }

    // Three customers selected for postcards: three terms joined with " or ", the owner's
    // details at formulas 0 to 8, and the grid's selection taken.
    void postcardsOfSelectedRows()
    {
        PrintFixture f;
        QList<qint64> ids;
        // Readings ｱ to ｴ make the list order match the insert order, so rows 0, 2 and 3 are
        // ids[0], ids[2] and ids[3].
        for (const char* reading : {"ｱ", "ｲ", "ｳ", "ｴ"})
            ids << f.customer(QString::fromUtf8(reading), QString::fromUtf8(reading));
        List customers(f.handle(), customerList);
        customers.select({0, 2, 3});
        const BuiltRequest r = buildRequest("Kokyaku_Letter", {"顧客", mv::datafile::Family::Customer, "", Mode::List, "", &customers.data, false, f.handle()},
                                            customers.selected());
        QCOMPARE(r.request.selectionFormula, QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ} =  %1 or {Q_顧客_印刷.顧客_ＩＤ} =  %2 or "
                                                            "{Q_顧客_印刷.顧客_ＩＤ} =  %3")
                                                 .arg(ids[0])
                                                 .arg(ids[2])
                                                 .arg(ids[3]));
        QCOMPARE(r.request.formulas, ownerFormulas());
        // A postcard from a selection asks the caller to clear the grid's selection. The detail in
        // detailFromAList does not.
        QVERIFY(r.clearSelection);
    }

    // From a vehicle's edit window the postcard goes to its owner; a stock vehicle (owner 1,
    // the placeholder) has nobody to write to.
    void postcardFromAVehicleGoesToItsOwner()
    {
        PrintFixture f;
        const qint64 owner = f.customer(QStringLiteral("山田太郎"), QStringLiteral("ﾔﾏﾀﾞ"));
        const qint64 v = f.vehicle(owner, QStringLiteral("横浜 300 さ 12-34"));
        // In edit mode the record source holds the vehicle itself, and the postcard's customer is
        // taken from its owner column.
        mv::db::RecordSource edit(f.handle(), QStringLiteral("SELECT * FROM T_車両 WHERE 車両_ＩＤ = %1").arg(v));
        edit.refresh();
        BuiltRequest r = buildRequest("Kokyaku_Letter", {"顧客所有車両", mv::datafile::Family::Vehicle, "顧客所有", Mode::Edit, QString::number(v), &edit, false, f.handle()}, {});
        // The edit-mode formula is written "}= " with one space, unlike the list form "} =  " with
        // two.
        QCOMPARE(r.request.selectionFormula, QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ}= %1").arg(owner));
        QCOMPARE(r.request.reportFile, mv::shell::settings().paths.Report_Kokyaku_Letter);

        // Moving the vehicle to customer 1 makes it stock. Its owner is then the placeholder, so
        // there is no print data.
        f.db().execute(QStringLiteral("UPDATE T_車両 SET 車両_顧客_ＩＤ = 1 WHERE 車両_ＩＤ = ?"), {v});
        edit.refresh();
        r = buildRequest("Kokyaku_Letter", {"在庫車両", mv::datafile::Family::Vehicle, "在庫", Mode::Edit, QString::number(v), &edit, false, f.handle()}, {});
        QCOMPARE(r.failure, BuiltRequest::Failure::NoPrintData);
    }

    // The customer detail with vehicles: its own file and selection, or the _a file with no
    // selection; the customer formulas with Str's blank, "yyyy/m/d/" and the memo on one line.
    void customerDetailChoosesItsFile()
    {
        PrintFixture f;
        // A name with an apostrophe goes into its formula unchanged: 'O'Neil'.
        const qint64 c = f.customer(QStringLiteral("O'Neil"), QStringLiteral("ｵﾆｰﾙ"));
        BuiltRequest r = buildRequest("Kokyaku_Detail_1", {"顧客", mv::datafile::Family::Customer, "", Mode::Edit, QString::number(c), nullptr, false, f.handle()}, {});
        QCOMPARE(r.failure, BuiltRequest::Failure::None);
        // With no vehicles yet, the _a file is chosen and no selection formula is set.
        QCOMPARE(r.request.reportFile, mv::shell::settings().paths.Report_Kokyaku_Detail_a);
        QVERIFY(r.request.selectionFormula.isEmpty());
        const QStringList formulas = r.request.formulas;
        QCOMPARE(formulas.mid(0, 4), (QStringList{"Company= 'モーターベール自動車'", "Object= '顧客'",
                                                 QStringLiteral("Kokyaku_ID= ' %1'").arg(c), "Kokyaku_Name= 'O'Neil'"}));
        QVERIFY(formulas.contains("Kokyaku_Memo= '一行目  二行目'"));
        QVERIFY(formulas.contains("Kokyaku_Touroku_Date= '2026/6/10/'"));
        QVERIFY(formulas.contains("Kokyaku_Koushinn_Date= ''"));
        // This is two common formulas plus eighteen of the customer. The update date, never set,
        // is an empty string.
        QCOMPARE(formulas.size(), 20);

        f.vehicle(c, QStringLiteral("横浜 300 さ 12-34"));
        r = buildRequest("Kokyaku_Detail_1", {"顧客", mv::datafile::Family::Customer, "", Mode::Edit, QString::number(c), nullptr, false, f.handle()}, {});
        QCOMPARE(r.request.reportFile, mv::shell::settings().paths.Report_Kokyaku_Detail);
        // Once the customer has a vehicle, the main file is used, selecting vehicles by owner ID
        // with no spaces around =.
        QCOMPARE(r.request.selectionFormula, QStringLiteral("{Q_車両_印刷.車両_顧客_ＩＤ}=%1").arg(c));
    }

    void vehicleFormulas()
    {
        PrintFixture f;
        const qint64 owner = f.customer(QStringLiteral("山田太郎"), QStringLiteral("ﾔﾏﾀﾞ"));
        const qint64 v = f.vehicle(owner, QStringLiteral("横浜 300 さ 12-34"));
        const BuiltRequest r = buildRequest("Sharyou_Detail", {"顧客所有車両", mv::datafile::Family::Vehicle, "顧客所有", Mode::Edit, QString::number(v), nullptr, false, f.handle()}, {});
        QCOMPARE(r.request.reportFile, mv::shell::settings().paths.Report_Sharyou_Detail_a); // not insured
        QCOMPARE(r.request.selectionFormula, QStringLiteral("{Q_車両_印刷.車両_ＩＤ}=%1").arg(v));
        const QStringList& x = r.request.formulas;
        // The ID and the displacement carry a leading blank. The expiry comes in slashed and
        // Japanese-era forms, Shonenn_Date is empty, and the owner's name is looked up.
        QVERIFY(x.contains(QStringLiteral("Sharyou_ID= ' %1'").arg(v)));
        QVERIFY(x.contains("Haikiryou= ' 1500'"));
        QVERIFY(x.contains("Shakenn_Purge_Date= '2027/3/31/'"));
        QVERIFY(x.contains("Shakenn_Purge_Date1= '令和9年3月31日'"));
        QVERIFY(x.contains("Shonenn_Date= ''"));
        QVERIFY(x.contains("Kokyaku_Name= '山田太郎'"));
        // The price is formatted as currency by the default QLocale, so the expected text follows
        // the machine's locale.
        QVERIFY(x.contains("Price= '" + QLocale().toCurrencyString(qint64(1500000)) + "'"));
        QCOMPARE(x.size(), 2 + 28);
    }

    // The single-row rule: the first selected row only; none selected or no rows refused.
    void detailFromAList()
    {
        PrintFixture f;
        // With no customers, the single-row detail and the overview are both refused with
        // NoPrintData.
        List empty(f.handle(), customerList);
        QCOMPARE(buildRequest("Kokyaku_Detail_2", {"顧客", mv::datafile::Family::Customer, "", Mode::List, "", &empty.data, false, f.handle()}, {}).failure,
                 BuiltRequest::Failure::NoPrintData);
        QCOMPARE(buildRequest("Kokyaku_List", {"顧客", mv::datafile::Family::Customer, "", Mode::List, "", &empty.data, false, f.handle()}, {}).failure,
                 BuiltRequest::Failure::NoPrintData);

        const qint64 a = f.customer(QStringLiteral("安藤"), QStringLiteral("ｱﾝﾄﾞｳ"));
        const qint64 b = f.customer(QStringLiteral("伊藤"), QStringLiteral("ｲﾄｳ"));
        List customers(f.handle(), customerList);
        // With rows present but none selected, the detail is refused as NoRowSelected.
        QCOMPARE(buildRequest("Kokyaku_Detail_2", {"顧客", mv::datafile::Family::Customer, "", Mode::List, "", &customers.data, false, f.handle()}, {}).failure,
                 BuiltRequest::Failure::NoRowSelected);
        // Rows 1 and 0 are selected and selected() sorts them. The detail takes row 0 alone, which
        // is customer a, because ｱﾝﾄﾞｳ sorts first.
        customers.select({1, 0});
        const BuiltRequest r = buildRequest("Kokyaku_Detail_2", {"顧客", mv::datafile::Family::Customer, "", Mode::List, "", &customers.data, false, f.handle()},
                                            customers.selected());
        QCOMPARE(r.request.reportFile, mv::shell::settings().paths.Report_Kokyaku_Detail_1a); // no policies
        QVERIFY(r.request.selectionFormula.isEmpty());
        QVERIFY(r.request.formulas.contains(QStringLiteral("Kokyaku_ID= ' %1'").arg(a)));
        QVERIFY(!r.request.formulas.contains(QStringLiteral("Kokyaku_ID= ' %1'").arg(b)));
        // A detail from a list leaves the grid's selection alone.
        QVERIFY(!r.clearSelection);
    }

    // The request's queries run with an error trap: a data file gone missing is a database
    // error, not a crash.
    void missingDataFileIsAnError()
    {
        PrintFixture f;
        // This handle names a file that was never created. Building the request fails as Database
        // with a non-zero error number.
        const auto gone = mv::db::DatabaseHandle::file(f.dir.filePath(QStringLiteral("gone.mdb")));
        const BuiltRequest r = buildRequest("Kokyaku_Detail_1", {"顧客", mv::datafile::Family::Customer, "", Mode::Edit, "2", nullptr, false, gone}, {});
        QCOMPARE(r.failure, BuiltRequest::Failure::Database);
        QVERIFY(r.error.number != 0);
    }

    // The window: choices per kind and mode, OK to the printer with the copies chosen, the
    // one-shot timer, and a second print from the same list finding the first choices.
    void dialogFromAList()
    {
        PrintFixture f;
        f.customer(QStringLiteral("山田太郎"), QStringLiteral("ﾔﾏﾀﾞ"));
        List customers(f.handle(), customerList);
        form_Print_Dialog dialog;
        dialog.show();
        dialog.Open_Dialog_List("顧客", Family::Customer, "", &customers.data, &customers.grid);
        // While shown from a list, the dialog is registered as the open Print_Dialog and kept on
        // top: both read -1 here and 0 after OK.
        QCOMPARE(mv::shell::Is_Window_Open("Print_Dialog"), std::int16_t(-1));
        QCOMPARE(dialog.onTop(), std::int16_t(-1));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("印刷の形式"));
        QCOMPARE(dialog.findChild<QPlainTextEdit*>("txt_Comment")->toPlainText(), form_Print_Dialog::explanation());
        // The explanation text has four lines.
        QCOMPARE(form_Print_Dialog::explanation().count(u'\n'), 3);
        auto* report0 = dialog.findChild<QRadioButton*>("opt_Reports(0)");
        QCOMPARE(report0->text(), QStringLiteral("顧客一覧リストの印刷"));
        QVERIFY(report0->isChecked());
        // The four reports of list mode fill radio buttons 0 to 3, so button 4 stays hidden.
        QVERIFY(dialog.findChild<QRadioButton*>("opt_Reports(3)")->isVisibleTo(&dialog));
        QVERIFY(!dialog.findChild<QRadioButton*>("opt_Reports(4)")->isVisibleTo(&dialog));
        QVERIFY(dialog.findChild<QRadioButton*>("opt_Device(0)")->isChecked());

        // The printer dialog through f.print will answer with two copies.
        f.print.scriptCopies(2);
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmd_OK"), Qt::LeftButton);
        // OK hides the dialog, unregisters it and drops its on-top state, then arms the 500 ms
        // one-shot timer. Nothing prints until Timer1_Timer runs.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(mv::shell::Is_Window_Open("Print_Dialog"), std::int16_t(0));
        QCOMPARE(dialog.onTop(), std::int16_t(0));
        QVERIFY(dialog.timer()->isActive());
        QCOMPARE(dialog.timer()->interval(), 500);
        QVERIFY(f.print.outputs.isEmpty()); // nothing runs before the timer
        dialog.Timer1_Timer();
        QVERIFY(!dialog.timer()->isActive());
        QCOMPARE(f.print.outputs.size(), 1);
        QCOMPARE(f.print.outputs[0].kind, QStringLiteral("print"));
        QCOMPARE(f.print.outputs[0].copies, 2);
        // The printed PDF's text contains the customer's name, so the report read this run's
        // database.
        QVERIFY(mv::test::pdfText(f.print.outputs[0].pdf).contains(QStringLiteral("山田太郎")));

        // Preview and the third report chosen; the next print from the list finds them.
        dialog.show();
        dialog.Open_Dialog_List("顧客", Family::Customer, "", &customers.data, &customers.grid);
        dialog.findChild<QRadioButton*>("opt_Device(1)")->click();
        dialog.findChild<QRadioButton*>("opt_Reports(1)")->click();
        // Cancel still keeps the choices made before it.
        dialog.cmd_Cancel_Click();
        dialog.show();
        dialog.Open_Dialog_List("顧客", Family::Customer, "", &customers.data, &customers.grid);
        QCOMPARE(dialog.destination(), 1);
        QCOMPARE(dialog.reportIndex(), 1);
        QVERIFY(dialog.findChild<QRadioButton*>("opt_Reports(1)")->isChecked());
        dialog.cmd_OK_Click();
        dialog.Timer1_Timer();
        QCOMPARE(f.print.outputs.size(), 2);
        QCOMPARE(f.print.outputs[1].kind, QStringLiteral("preview"));
        QCOMPARE(f.print.outputs[1].title, QStringLiteral("顧客の葉書宛名印刷"));
        // Across both prints, the printer dialog was asked for only once, by the first print.
        QCOMPARE(f.print.dialogs, QStringList{"printer"}); // no printer dialog for a preview

        // Another kind sets the choices up afresh.
        dialog.show();
        // Edit mode for another kind sets destination and report back to 0 and is not kept on top.
        dialog.Open_Dialog_Edit("従業員", Family::Employee, "", nullptr, "2");
        QCOMPARE(dialog.destination(), 0);
        QCOMPARE(dialog.reportIndex(), 0);
        QCOMPARE(dialog.onTop(), std::int16_t(0));
        QCOMPARE(dialog.findChild<QRadioButton*>("opt_Reports(0)")->text(), QStringLiteral("従業員詳細リストの印刷"));
        // The print dialog's own caption, half-width as its layout gives it.
        QCOMPARE(dialog.findChild<QPushButton*>("cmd_Cancel")->text(), QStringLiteral("ｷｬﾝｾﾙ"));
        dialog.cmd_Cancel_Click();
    }

    // An edit window's 印刷 opens the print dialog modal for the record in hand (mode 1);
    // while the dialog is in use it is refused.
    void editWindowPrintsTheRecordInHand()
    {
        PrintFixture f;
        const qint64 c = f.customer(QStringLiteral("山田太郎"), QStringLiteral("ﾔﾏﾀﾞ"));
        DataFileContext context;
        form_Kokyaku window(context);
        window.Set_DBName(f.handle());
        window.Set_OBject_Information("顧客", Family::Customer, "");
        // Update_Proc loads customer c into the window, which enables its print button.
        QVERIFY(window.Update_Proc(QString::number(c)));
        QStringList seen;
        // The handler records the first report caption, the mode and the on-top state, then
        // chooses preview and runs the timer itself.
        f.platform.modal.on("form_Print_Dialog", [&](QDialog& d) {
            auto& dialog = static_cast<form_Print_Dialog&>(d);
            seen << dialog.findChild<QRadioButton*>("opt_Reports(0)")->text();
            seen << QString::number(int(dialog.mode())) << QString::number(dialog.onTop());
            dialog.findChild<QRadioButton*>("opt_Device(1)")->click();
            dialog.cmd_OK_Click();
            dialog.Timer1_Timer();
            return 0;
        });
        auto* print = window.findChild<QPushButton*>("cmd_Print");
        QVERIFY(print->isEnabled());
        QTest::mouseClick(print, Qt::LeftButton);
        // Mode 1 is edit, and the dialog opened from an edit window is not kept on top (0).
        QCOMPARE(seen, (QStringList{"顧客詳細(+車両)リストの印刷", "1", "0"}));
        QCOMPARE(f.print.outputs.size(), 1);
        QCOMPARE(f.print.outputs[0].title, QStringLiteral("顧客詳細(+車両)リストの印刷"));
        // The customer has no vehicles, so the detail prints its no-vehicles line.
        QVERIFY(mv::test::pdfText(f.print.outputs[0].pdf).contains(QStringLiteral("登録されている車両はありません。")));
        window.cmd_Cancel_Click();

        List customers(f.handle(), customerList);
        form_Print_Dialog open;
        open.show();
        // A list dialog left open makes Print_Record refuse with a message instead of running a
        // second modal dialog.
        open.Open_Dialog_List("顧客", Family::Customer, "", &customers.data, &customers.grid);
        mv::db::RecordSource record(f.handle(), QStringLiteral("SELECT * FROM T_顧客 WHERE 顧客_ＩＤ = %1").arg(c));
        record.refresh();
        Print_Record(nullptr, "顧客", Family::Customer, "", record, QString::number(c));
        QCOMPARE(f.platform.messages.texts(), QStringList{"印刷は既に実行中のため実行できません。"});
        QCOMPARE(f.platform.modal.ran, QStringList{"form_Print_Dialog"}); // only the first
        open.cmd_Cancel_Click();
    }

    void dialogFailures()
    {
        PrintFixture f;
        List customers(f.handle(), customerList);
        form_Print_Dialog dialog;
        dialog.show();
        dialog.Open_Dialog_List("顧客", Family::Customer, "", &customers.data, &customers.grid);
        // An empty list gives a message; the dialog stays open and no timer starts.
        dialog.cmd_OK_Click(); // an empty list
        QCOMPARE(f.platform.messages.texts(), QStringList{"印刷するデータがありません。"});
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.timer()->isActive());

        f.customer(QStringLiteral("山田太郎"), QStringLiteral("ﾔﾏﾀﾞ"));
        customers.data.refresh();
        // Radio 2 in list mode is a detail report, which needs a selected row, and the grid has
        // none.
        dialog.findChild<QRadioButton*>("opt_Reports(2)")->click(); // a detail
        dialog.cmd_OK_Click();
        QCOMPARE(f.platform.messages.texts().last(), QStringLiteral("印刷する行が選択されていません。"));
        QVERIFY(dialog.isVisible());

        // The printer dialog cancelled: hidden, nothing printed.
        dialog.findChild<QRadioButton*>("opt_Reports(0)")->click();
        // nullopt makes the printer dialog answer cancel: the dialog hides, but no timer starts
        // and nothing prints.
        f.print.scriptCopies(std::nullopt);
        dialog.cmd_OK_Click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.timer()->isActive());
        QVERIFY(f.print.outputs.isEmpty());

        // An unset report key: the engine's error, with its text kept as written.
        f.platform.messages.clear();
        mv::db::RecordSource partners(f.handle(), QStringLiteral("SELECT * FROM T_取引先 WHERE 取引先_ＩＤ <> 1"));
        f.db().execute(QStringLiteral("INSERT INTO T_取引先 (取引先_区分, 取引先_名前) VALUES ('ディーラー', 'A')"));
        partners.refresh();
        dialog.show();
        // No grid is passed, so the record source alone supplies the rows. Radio 1 is
        // Company_Letter, whose report path the fixture left empty.
        dialog.Open_Dialog_List("ディーラー", Family::Partner, "ディーラー", &partners, nullptr);
        dialog.findChild<QRadioButton*>("opt_Reports(1)")->click(); // postcards
        dialog.cmd_OK_Click();
        dialog.Timer1_Timer();
        // The failure shows once, after the timer, as a critical message. The engine's text
        // follows the fixed prefix after a CR LF.
        QCOMPARE(f.platform.messages.shown.size(), 1);
        const mv::test::ShownMessage& m = f.platform.messages.shown[0];
        QCOMPARE(m.title, QStringLiteral("エラーメッセージ"));
        QCOMPARE(m.icon, mv::platform::MessageBoxes::Icon::Critical);
        QCOMPARE(m.text, QStringLiteral("レポートエンンジンでエラーが発生しました。\r\nメッセージ：レイアウトファイルが指定されていません。"));

        // A data file gone missing: the database error report, and the dialog stays open.
        f.platform.messages.clear();
        // This source points at a file that does not exist. OK reports one database error and
        // leaves the dialog visible.
        mv::db::RecordSource gone;
        gone.setDatabasePath(f.dir.filePath(QStringLiteral("gone.mdb")));
        dialog.show();
        dialog.Open_Dialog_Edit("顧客", Family::Customer, "", &gone, "2");
        dialog.cmd_OK_Click();
        QCOMPARE(f.platform.messages.shown.size(), 1);
        QVERIFY(dialog.isVisible());
        dialog.cmd_Cancel_Click();
    }
};

MV_TEST_CLASS(TestPrintDialog)
#include "tst_printdialog.moc"
