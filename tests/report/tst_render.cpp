// Documents rendered to PDF and read back with pdftotext and pdfinfo: pagination with
// repeated headers and page numbers, texts shrunk or wrapped but never cut, vertical
// postcards with kanji numerals, and the engine's errors.

#include "report/Report.h"

#include "ReportFixture.h"
#include "support/TestMain.h"
#include "support/FakePrintDialogs.h"
#include "support/TestPlatform.h"

#include <QTest>

using namespace mv::report;

namespace {

// Strips all whitespace, so the spaces and line breaks that pdftotext inserts cannot split a
// searched string.
QString squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Returns the prepared document, or null after logging the engine's error text, so a failing
// QVERIFY(doc) has its cause in the log.
std::shared_ptr<Document> prepared(const Request& request)
{
    auto result = prepare(request);
    if (const auto* error = result.ok() ? nullptr : &result.error()) {
        qWarning("%s", qPrintable(error->text));
        return nullptr;
    }
    return result.value();
}

// An A4 portrait list used by several tests: a 20 mm report header and 10 mm page header, detail
// and page footer, with rows ordered by 顧客_名前_フリガナ.
const char* const listLayout = R"(paper A4 portrait
margins 10 10 10 10
source Q_顧客_印刷
order 顧客_名前_フリガナ
reportheader 20
  text 0 0 190 10 "顧客一覧 {@Company}" size=14 align=center
pageheader 10
  text 0 0 30 8 "ＩＤ"
  text 40 0 80 8 "氏名"
detail 10
  field 0 0 30 8 {Q_顧客_印刷.顧客_ＩＤ}
  field 40 0 80 8 {Q_顧客_印刷.顧客_名前}
pagefooter 10
  text 0 0 190 8 "ページ {page} / {pages}" align=center
)";

} // namespace

// Each test builds its own ReportFixture, so rows and layout files never carry over from one test
// to the next.
class TestRender : public QObject {
    Q_OBJECT
private slots:
    // 277 mm of paper: the first page holds (277-10-10-20)/10 = 23 rows, the others 25.
    void paginatesWithRepeatedHeaders()
    {
        mv::test::ReportFixture f;
        for (int i = 1; i <= 60; ++i)
            f.addCustomer(QStringLiteral("客%1").arg(i, 3, 10, QChar(u'0')));
        // The selection drops ID 1, and the parameter supplies {@Company}. Its quoted value
        // contains an apostrophe, yet it comes out whole in the header.
        Request r{f.handle(), f.writeLayout("list.mvr", listLayout), QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ} <>  1"),
                  {QStringLiteral("Company= 'オブライエン's モータース'")}, {}};
        auto doc = prepared(r);
        QVERIFY(doc);
        QCOMPARE(doc->rowCount(), 60); // the placeholder is not a row
        // The first page holds 23 rows and the second 25, which leaves the last 12 for the third.
        QCOMPARE(doc->pageCount(), 3);
        const QString pdf = f.dir.filePath("list.pdf");
        // writePdf gives a false result when it succeeds, so the negation asserts that the PDF was
        // written.
        QVERIFY(!mv::platform::writePdf(*doc, pdf));
        QCOMPARE(mv::test::pdfPages(pdf), 3);
        // 210 × 297 mm at 72 points per inch rounds to 595 × 842 points.
        QVERIFY2(mv::test::pdfPageSize(pdf).startsWith("595 x 842"), qPrintable(mv::test::pdfPageSize(pdf))); // A4 portrait

        const QString first = mv::test::pdfText(pdf, 1);
        QVERIFY(first.contains(QStringLiteral("顧客一覧 オブライエン's モータース")));
        // Rows 1 to 23 on page 1, and not row 24, confirm the first page's 23-row capacity.
        QVERIFY(first.contains(QStringLiteral("客001")) && first.contains(QStringLiteral("客023")));
        QVERIFY(!first.contains(QStringLiteral("客024")));
        QVERIFY(first.contains(QStringLiteral("ページ 1 / 3")));
        const QString second = mv::test::pdfText(pdf, 2);
        QVERIFY(second.contains(QStringLiteral("氏名"))); // the page header repeats
        QVERIFY(!second.contains(QStringLiteral("顧客一覧"))); // the report header does not
        // Page 2 runs from row 24 to row 48, the 25 rows of a page without the report header.
        QVERIFY(second.contains(QStringLiteral("客024")) && second.contains(QStringLiteral("客048")));
        QVERIFY(second.contains(QStringLiteral("ページ 2 / 3")));
        const QString third = mv::test::pdfText(pdf, 3);
        QVERIFY(third.contains(QStringLiteral("客049")) && third.contains(QStringLiteral("客060")));
        QVERIFY(third.contains(QStringLiteral("ページ 3 / 3")));
    }

    void textIsShrunkOrWrappedNeverCut()
    {
        mv::test::ReportFixture f;
        // The name is 32 full-width characters, about 113 mm at 10 pt, so it cannot fit the 70 mm
        // field on one line at that size.
        const QString longName = QStringLiteral("株式会社オートサービス横浜港北ニュータウン中央営業所第二整備工場");
        f.addCustomer(longName);
        const QString layout = QStringLiteral(
            "paper A4\nsource Q_顧客_印刷\ndetail 60\n"
            "  field 0 0 70 6 {Q_顧客_印刷.顧客_名前}\n"
            "  field 0 10 40 18 {Q_顧客_印刷.顧客_名前} wrap min=8\n"
            "  field 0 40 5 3 {Q_顧客_印刷.顧客_名前} min=6\n");
        // The request lists database, layout path, selection, parameters and ID selection in that
        // order; only the first two are set here.
        auto doc = prepared({f.handle(), f.writeLayout("fit.mvr", layout), {}, {}, {}});
        QVERIFY(doc);
        const QString pdf = f.dir.filePath("fit.pdf");
        QVERIFY(!mv::platform::writePdf(*doc, pdf));
        // Each of the three copies is whole: shrunk to one line, wrapped, or drawn past a
        // box too small for it, and then reported.
        const QString text = squeezed(mv::test::pdfText(pdf));
        QVERIFY2(text.count(QStringLiteral("第二整備工場")) == 3, qPrintable(text));
        QCOMPARE(doc->overflows().size(), 1);
        QVERIFY(doc->overflows().front().startsWith(QStringLiteral("6 行目")));
        // The one-line copy is shrunk from the layout's 10 pt, but not below the 6 pt default.
        QCOMPARE(doc->drawnTexts().front().line, 4);
        QVERIFY(doc->drawnTexts().front().size < 10 && doc->drawnTexts().front().size >= 6);
    }

    void postcardIsVerticalWithKanjiNumerals()
    {
        mv::test::ReportFixture f;
        // The layout below uses the postcode, the prefecture and city, and the name; the building
        // line is stored but not printed.
        f.addCustomer(QStringLiteral("山田太郎"), QStringLiteral("ﾔﾏﾀﾞﾀﾛｳ"), QStringLiteral("123-4567"),
                      QStringLiteral("東京都"), QStringLiteral("千代田区丸の内1-2-3"), QStringLiteral("丸の内ビル10階"));
        const QString layout = QStringLiteral(
            "paper postcard\nmargins 0 0 0 0\nfont \"ＭＳ 明朝\" 12\nsource Q_顧客_印刷\nrowperpage\n"
            "detail 148\n"
            "  postcode 44 12 5.7 8 {Q_顧客_印刷.顧客_郵便番号} frame color=#cc0000\n"
            "  text 80 28 10 100 \"{Q_顧客_印刷.顧客_都道府県}{Q_顧客_印刷.顧客_市町村名}\" vertical kanji\n"
            "  text 40 30 16 100 \"{Q_顧客_印刷.顧客_名前}　様\" vertical size=26 valign=top align=center\n");
        // ID 2 is the customer added just above, and rowperpage gives that single row its own
        // page.
        auto doc = prepared({f.handle(), f.writeLayout("card.mvr", layout), QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ} =  2"), {}, {}});
        QVERIFY(doc);
        QCOMPARE(doc->pageCount(), 1);
        const QString pdf = f.dir.filePath("card.pdf");
        QVERIFY(!mv::platform::writePdf(*doc, pdf));
        QVERIFY2(mv::test::pdfPageSize(pdf).startsWith("284 x 419"), qPrintable(mv::test::pdfPageSize(pdf))); // 100 x 148 mm
        // Raw mode keeps the order in which the vertical text was drawn, and squeezing removes the
        // line breaks between characters.
        const QString text = squeezed(mv::test::pdfText(pdf, 0, true));
        // The postcode is checked one digit at a time, without assuming the digits come out
        // adjacent.
        for (QChar digit : QStringLiteral("1234567"))
            QVERIFY2(text.contains(digit), qPrintable(text));
        // The kanji option turns the address's 1-2-3 into kanji numerals: 一 follows 丸の内 directly,
        // and 二 and 三 appear as well.
        QVERIFY2(text.contains(QStringLiteral("千代田区丸の内一")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("二")) && text.contains(QStringLiteral("三")));
        QVERIFY(text.contains(QStringLiteral("様")));
        QVERIFY(doc->overflows().isEmpty());
    }

    void engineErrors_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("missingData");
        QTest::addColumn<QString>("message");

        const QString list = QString::fromUtf8(listLayout);
        // An empty layout string leaves the path empty instead of writing a file, so prepare is
        // given no layout at all.
        QTest::newRow("no layout file") << QString() << QString() << false << "指定されていません";
        // missingData points the request at gone.mdb in the temporary folder, a file that is never
        // created.
        QTest::newRow("data file gone") << list << QString() << true << "データファイル";
        QTest::newRow("selection on another view") << list << "{Q_車両_印刷.車両_ＩＤ} = 2" << false << "Q_車両_印刷";
        QTest::newRow("selection outside the grammar") << list << "{Q_顧客_印刷.顧客_ＩＤ} = 2; DELETE" << false << "選択式";
        QTest::newRow("unknown column in the selection") << list << "{Q_顧客_印刷.顧客_年収} = 2" << false << "顧客_年収";
        QTest::newRow("unknown column in the layout")
            << "paper A4\nsource Q_顧客_印刷\ndetail 5\n field 0 0 10 5 {Q_顧客_印刷.顧客_趣味}\n" << QString() << false
            << "顧客_趣味";
        // A table named directly as the source is refused with a message about print views.
        QTest::newRow("a table is not a print view")
            << "paper A4\nsource T_顧客\ndetail 5\n field 0 0 10 5 {T_顧客.顧客_名前}\n" << QString() << false << "印刷用";
        // A selection needs a detail band to act on, so a layout with only a report header is
        // refused.
        QTest::newRow("selection for a layout without details")
            << "paper A4\nreportheader 5\n text 0 0 10 5 \"x\"\n" << "{Q_顧客_印刷.顧客_ＩＤ} = 2" << false << "明細";
    }
    void engineErrors()
    {
        QFETCH(QString, layout);
        QFETCH(QString, selection);
        QFETCH(bool, missingData);
        QFETCH(QString, message);
        mv::test::ReportFixture f;
        const QString path = layout.isEmpty() ? QString() : f.writeLayout("e.mvr", layout);
        // Calls prepare directly so the error comes back as data, and each row's fragment must
        // appear in its text.
        const auto data = missingData ? mv::db::DatabaseHandle::file(f.dir.filePath("gone.mdb")) : f.handle();
        auto result = prepare({data, path, selection, {}, {}});
        const auto* error = result.ok() ? nullptr : &result.error();
        QVERIFY(error);
        QVERIFY2(error->text.contains(message), qPrintable(error->text));
    }

    // The seam: the printer gets the copies, the preview its title; IDs passed as data
    // choose the rows.
    void runsToPrinterAndPreview()
    {
        // FakePrintDialogs records each output with its kind, copies, title and PDF path, and can
        // be told to fail the next one.
        mv::test::TestPlatform platform;
        mv::test::FakePrintDialogs print;
        mv::test::ReportFixture f;
        QList<qint64> ids;
        for (int i = 1; i <= 5; ++i)
            ids << f.addCustomer(QStringLiteral("客%1").arg(i, 3, 10, QChar(u'0')));
        const QString layout = f.writeLayout("list.mvr", listLayout);
        // Sends three copies to the printer, selecting only the first added customer by its ID.
        QVERIFY(!run({f.handle(), layout, QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ} =  %1").arg(ids[0]), {}, {}},
                     Destination::Printer, 3, QStringLiteral("顧客一覧リストの印刷")));
        // IdSelection names the view, the key column and the IDs, so rows 4 and 5 are chosen
        // without any selection text.
        Request byIds{f.handle(), layout, {}, {}, IdSelection{QStringLiteral("Q_顧客_印刷"), QStringLiteral("顧客_ＩＤ"), {ids[3], ids[4]}}};
        QVERIFY(!run(byIds, Destination::Preview, 1, QStringLiteral("顧客一覧リストの印刷")));
        // There is one output per run, in call order: the print job first, then the preview.
        QCOMPARE(print.outputs.size(), 2);
        const auto& printed = print.outputs[0];
        QCOMPARE(printed.kind, QStringLiteral("print"));
        QCOMPARE(printed.copies, 3);
        const QString printedText = mv::test::pdfText(printed.pdf);
        QVERIFY(printedText.contains(QStringLiteral("客001")) && !printedText.contains(QStringLiteral("客002")));
        const auto& shown = print.outputs[1];
        QCOMPARE(shown.kind, QStringLiteral("preview"));
        QCOMPARE(shown.title, QStringLiteral("顧客一覧リストの印刷"));
        const QString shownText = mv::test::pdfText(shown.pdf);
        QVERIFY(shownText.contains(QStringLiteral("客004")) && shownText.contains(QStringLiteral("客005")));
        QVERIFY(!shownText.contains(QStringLiteral("客003")));

        // failNext makes the next output fail with this text, and run returns it unchanged as its
        // error.
        print.failNext = QStringLiteral("プリンタがありません。");
        const auto error = run({f.handle(), layout, {}, {}, {}}, Destination::Printer, 1, QString());
        QVERIFY(error);
        QCOMPARE(error->text, QStringLiteral("プリンタがありません。"));
    }
};

MV_TEST_CLASS(TestRender)
#include "tst_render.moc"
