// bench_report [folder]: the report engine on generated data.
//   postcards_ms  1 000 customers' postcards (顧客宛名.mvr) to PDF
//   floor_ms      a plain QPainter loop drawing the same texts at the same places into a PDF
//   overview_ms   the customer overview (顧客一覧.mvr) of 10 000 customers to PDF
//   preview_ms    from the request to the first page of that overview drawn for the screen
//   pages         the overview's page count
//   ratio: X      postcards / floor (goal: 1.5 or less)
// The PDFs are kept in `folder` when one is given, with a customer detail sheet beside
// them (detail.pdf) for looking at the layouts.
// bench_report folder --window: also opens the real preview window of the overview on the
// screen and prints `window_ms`, from the request to its first page shown; it stays open
// for 20 seconds (for a screenshot).

#include "DataGenerator.h"

#include "db/Database.h"
#include "platform/RealPlatform.h"
#include "report/Report.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

using namespace mv;

namespace {

// Formula assignments for the report owner's fields, in the form `Name= 'value'`; the floor draws
// the same address, company, person and contact texts as literals.
const QStringList owner{"Post_No= '100-0005'",         "Address= '東京都千代田区丸の内1-9-1'",
                        "Company= 'モーターベール自動車'", "Daihyou= '代表取締役 高橋健'",
                        "Tel_No= '03-1234-5678'",      "Fax_No= '03-1234-5679'",
                        "Keitai_No= ''",               "Address2= '丸の内ビル8階'",
                        "Comment= '安心のカーライフを'"};

// One postcard's texts, filled in the column order of the query in main: post code, prefecture and
// city joined into one address, building, then name.
struct Card {
    QString post, address, building, name;
};

// Draws `text` top to bottom from (x centre, top) in cells of `cell` pixels, one character at a time.
void verticalText(QPainter& p, const QFontMetricsF& m, const QString& text, double centre, double top, double cell)
{
    // Each character gets its own cell and is centred on `centre` by its own advance; its baseline
    // sits 0.88 of a cell below the cell's top, so the glyph stays inside the cell.
    for (int i = 0; i < text.size(); ++i) {
        const QString c = text.mid(i, 1);
        p.drawText(QPointF(centre - m.horizontalAdvance(c) / 2, top + i * cell + 0.88 * cell), c);
    }
}

// The floor: the postcard's texts where the layout puts them, with no layout, no fitting
// and no formulas.
qint64 floorPostcards(const std::vector<Card>& cards, const QString& path)
{
    // Timing starts before the writer is created, so PDF setup and finishing are counted along
    // with the drawing.
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(100, 148), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(600);
    QPainter p(&writer);
    // Pixels per millimetre at 600 dpi, about 23.6; positions below are in millimetres times px.
    const double px = 600 / 25.4;
    auto font = [](double pt, bool bold = false) {
        QFont f(QStringLiteral("Noto Serif CJK JP"));
        f.setPointSizeF(pt);
        f.setBold(bold);
        return f;
    };
    // Each size is in points; the matching cell height passed to verticalText is pt × 600 / 72
    // pixels, e.g. 15 pt gives 125 px.
    const QFont digits = font(15), address = font(15), building = font(13), name = font(26), small = font(8.5),
                company = font(11.5, true), person = font(9.5), line = font(8);
    const QFontMetricsF md(digits, &writer), ma(address, &writer), mb(building, &writer), mn(name, &writer),
        ms(small, &writer), mc(company, &writer), mp(person, &writer), ml(line, &writer);
    // Left edges of the seven post-code boxes, in millimetres after 44 mm, e.g. box 3 starts at
    // 65.8 mm. The step between the third and fourth box is 7.8 mm, wider than the others.
    const double offsets[7] = {0, 7.0, 14.0, 21.8, 28.6, 35.4, 42.2};
    bool first = true;
    for (const Card& card : cards) {
        // The writer already has its first page, so a new page is opened for every card except the
        // first.
        if (!first)
            writer.newPage();
        first = false;
        p.setPen(QPen(QColor(0xd0, 0x40, 0x40), 0.3 * px));
        p.setFont(digits);
        QString d = card.post;
        // Dropping the hyphen leaves one digit per box, e.g. "100-0005" becomes "1000005". A
        // shorter code leaves the trailing boxes empty but still drawn.
        d.remove(u'-');
        for (int i = 0; i < 7; ++i) {
            const QRectF box((44 + offsets[i]) * px, 12 * px, 5.7 * px, 8 * px);
            p.drawRect(box);
            if (i < d.size())
                p.drawText(QPointF(box.center().x() - md.horizontalAdvance(d.mid(i, 1)) / 2,
                                   box.center().y() + (md.ascent() - md.descent()) / 2),
                           d.mid(i, 1));
        }
        p.setPen(Qt::black);
        p.setFont(address);
        verticalText(p, ma, report::kanjiNumerals(card.address), 87.5 * px, 26 * px, 15 * 600 / 72.0);
        p.setFont(building);
        verticalText(p, mb, report::kanjiNumerals(card.building), 78 * px, 36 * px, 13 * 600 / 72.0);
        p.setFont(name);
        verticalText(p, mn, card.name + QStringLiteral("　様"), 50 * px, 30 * px, 26 * 600 / 72.0);
        p.setFont(small);
        verticalText(p, ms, report::kanjiNumerals(QStringLiteral("東京都千代田区丸の内1-9-1")), 31.5 * px, 70 * px, 8.5 * 600 / 72.0);
        verticalText(p, ms, report::kanjiNumerals(QStringLiteral("丸の内ビル8階")), 26.5 * px, 76 * px, 8.5 * 600 / 72.0);
        p.setFont(company);
        verticalText(p, mc, QStringLiteral("モーターベール自動車"), 20 * px, 72 * px, 11.5 * 600 / 72.0);
        p.setFont(person);
        verticalText(p, mp, QStringLiteral("代表取締役 高橋健"), 13.25 * px, 84 * px, 9.5 * 600 / 72.0);
        p.setFont(line);
        p.drawText(QPointF(6 * px, 127 * px + ml.ascent()), QStringLiteral("〒100-0005"));
        p.drawText(QPointF(6 * px, 131.5 * px + ml.ascent()), QStringLiteral("TEL 03-1234-5678"));
        p.drawText(QPointF(6 * px, 135.5 * px + ml.ascent()), QStringLiteral("FAX 03-1234-5679"));
        p.drawText(QPointF(6 * px, 140 * px + ml.ascent()), QStringLiteral("安心のカーライフを"));
    }
    // Ending the painter finishes the PDF, so the elapsed time includes writing the file.
    p.end();
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    // A QApplication rather than a core one, since text is drawn with fonts and the optional
    // preview window is a widget.
    QApplication app(argc, argv);
    // The first argument names a folder to keep the PDFs in; without it they go to the temporary
    // directory and disappear when it is removed at exit.
    const QString keep = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(folder);
    const QString programDir = QStringLiteral(MV_PROGRAM_DIR);
    // The generated data file always lives in the temporary directory, even when PDFs are kept.
    const QString data = QDir(temp.path()).filePath(QStringLiteral("data.mdb"));
    const auto dataFile = mv::db::DatabaseHandle::file(data);
    bench::DataVolume volume;
    volume.customers = 10000;
    if (!bench::generateDataFile(programDir + QStringLiteral("/初期化DB1.mdb"), data, volume))
        return 1;

    std::vector<Card> cards;
    QList<qint64> ids;
    const db::Database database = db::Database::open(data);
    // Customer 1 is left out and the rows are ordered by ID, so `ids` and `cards` list the same
    // 1000 customers in the same order. Returning true from the callback keeps the iteration
    // going.
    database.forEach(QStringLiteral("SELECT 顧客_ＩＤ, 顧客_郵便番号, 顧客_都道府県 || 顧客_市町村名, 顧客_建物内住所, 顧客_名前 "
                                    "FROM T_顧客 WHERE 顧客_ＩＤ <> 1 ORDER BY 顧客_ＩＤ LIMIT 1000"),
                     {}, [&](const db::Row& row) {
                         ids << row.value(0).toLongLong();
                         cards.push_back({row.value(1).toString(), row.value(2).toString(), row.value(3).toString(),
                                          row.value(4).toString()});
                         return true;
                     });

    // Warm the fonts once so that neither side pays for loading them.
    floorPostcards({cards.front()}, QDir(folder).filePath(QStringLiteral("warm.pdf")));

    // postcards_ms covers both report::prepare and the PDF write of all 1000 cards.
    QElapsedTimer timer;
    timer.start();
    report::Request cardsRequest{dataFile, programDir + QStringLiteral("/reports/顧客宛名.mvr"), {}, owner,
                                 report::IdSelection{QStringLiteral("Q_顧客_印刷"), QStringLiteral("顧客_ＩＤ"), ids}};
    auto prepared = report::prepare(cardsRequest);
    // `error` points at the failure only when prepare did not succeed, so the branch runs on
    // failure alone.
    if (const auto* error = prepared.ok() ? nullptr : &prepared.error()) {
        std::fprintf(stderr, "%s\n", qPrintable(error->text));
        return 1;
    }
    if (auto error = platform::writePdf(*prepared.value(),
                                        QDir(folder).filePath(QStringLiteral("postcards.pdf")))) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    const qint64 postcards = timer.elapsed();
    // The floor is measured after the report, on the same cards, with fonts already warmed.
    const qint64 floor = floorPostcards(cards, QDir(folder).filePath(QStringLiteral("floor.pdf")));

    timer.restart();
    // The filter excludes customer 1, matching the postcard query; only the Company formula is
    // supplied.
    report::Request overviewRequest{dataFile, programDir + QStringLiteral("/reports/顧客一覧.mvr"),
                                    QStringLiteral("{Q_顧客_印刷.顧客_ＩＤ} <>  1"),
                                    {QStringLiteral("Company= 'モーターベール自動車'")}, {}};
    auto overview = report::prepare(overviewRequest);
    if (const auto* error = overview.ok() ? nullptr : &overview.error()) {
        std::fprintf(stderr, "%s\n", qPrintable(error->text));
        return 1;
    }
    // The prepared document is reused for the on-screen first page, the PDF and the page count.
    auto document = overview.value();
    {
        // The preview draws the page it shows: the first one, at the screen's resolution.
        QImage page(QSize(1123, 794), QImage::Format_RGB32);
        // 3780 dots per metre is about 96 dpi, so the page is drawn as it would be on a typical
        // screen.
        page.setDotsPerMeterX(3780);
        page.setDotsPerMeterY(3780);
        page.fill(Qt::white);
        QPainter painter(&page);
        document->paintPage(painter, 0);
    }
    // preview_ms includes preparing the overview plus painting page 0; the PDF write below is
    // timed separately and excludes preparation.
    const qint64 preview = timer.elapsed();
    timer.restart();
    if (auto error = platform::writePdf(*document, QDir(folder).filePath(QStringLiteral("overview.pdf")))) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    const qint64 overviewMs = timer.elapsed();

    // The detail sheet is only produced when a keep folder was given.
    if (!keep.isEmpty()) {
        // The customer with the most vehicles, as the print dialog would hand it over.
        const auto c = database.firstRow(QStringLiteral(
            "SELECT T_顧客.* FROM T_顧客 JOIN T_車両 ON 車両_顧客_ＩＤ = 顧客_ＩＤ WHERE 顧客_ＩＤ <> 1 "
            "GROUP BY 顧客_ＩＤ ORDER BY count(*) DESC, 顧客_ＩＤ LIMIT 1"));
        if (c) {
            auto v = [&](const char* column) { return c->value(QString::fromUtf8(column)).toString(); };
            const qint64 id = c->value(u"顧客_ＩＤ").toLongLong();
            // Kokyaku_ID is written with a leading space; the two date fields are fixed texts
            // rather than values from the row.
            const QStringList formulas{
                "Company= 'モーターベール自動車'", "Object= '顧客'", QStringLiteral("Kokyaku_ID= ' %1'").arg(id),
                "Kokyaku_Name= '" + v("顧客_名前") + "'", "Kokyaku_Furigana= '" + v("顧客_名前_フリガナ") + "'",
                "Kokyaku_Yubinn_No= '" + v("顧客_郵便番号") + "'", "Kokyaku_Todoufukenn= '" + v("顧客_都道府県") + "'",
                "Kokyaku_Shichousonn= '" + v("顧客_市町村名") + "'", "Kokyaku_Tatemono= '" + v("顧客_建物内住所") + "'",
                "Kokyaku_Tel_No= '" + v("顧客_電話番号") + "'", "Kokyaku_Keitai_No= '" + v("顧客_携帯電話番号") + "'",
                "Kokyaku_Kubunn= '" + v("顧客_区分") + "'", "Kokyaku_Lank= '" + v("顧客_ランク") + "'",
                "Kokyaku_Memo= '" + v("顧客_メモ") + "'", "Kokyaku_Touroku_Date= '2024/5/18/'",
                "Kokyaku_Koushinn_Date= '2026/6/10/'"};
            // The filter restricts the vehicle query to the chosen customer's ID. When preparation
            // fails, no detail.pdf is written.
            auto detail = report::prepare({dataFile, programDir + QStringLiteral("/reports/顧客明細.mvr"),
                                           QStringLiteral("{Q_車両_印刷.車両_顧客_ＩＤ}=%1").arg(id), formulas, {}});
            if (auto* d = detail.ok() ? &detail.value() : nullptr)
                platform::writePdf(**d, QDir(folder).filePath(QStringLiteral("detail.pdf")));
        }
    }

    // `--window` is only looked for as the second argument, so a folder must be given first.
    if (argc > 2 && QByteArrayView(argv[2]) == "--window") {
        const platform::RealServices real;
        // These services stay alive until the end of this block, which spans the whole time the
        // preview window is shown.
        const platform::InstalledServices installed(real.services());
        QElapsedTimer shown;
        shown.start();
        auto again = report::prepare(overviewRequest);
        platform::printDialogs().preview(nullptr, QStringLiteral("顧客一覧リストの印刷"),
                                         again.value());
        // Processing pending events lets the window show its first page before the timer is read.
        QCoreApplication::processEvents();
        std::printf("window_ms: %lld\n", static_cast<long long>(shown.elapsed()));
        std::fflush(stdout);
        // exec() blocks until the 20-second single-shot timer quits the application; the figures
        // are printed only after that.
        QTimer::singleShot(20000, &app, &QCoreApplication::quit);
        app.exec();
    }

    std::printf("postcards_ms: %lld\n", static_cast<long long>(postcards));
    std::printf("floor_ms: %lld\n", static_cast<long long>(floor));
    std::printf("overview_ms: %lld\n", static_cast<long long>(overviewMs));
    std::printf("preview_ms: %lld\n", static_cast<long long>(preview));
    // The page count comes from the overview document prepared earlier, not from the one shown in
    // the window.
    std::printf("pages: %d\n", document->pageCount());
    // Postcards divided by floor, e.g. 1800 ms over 1200 ms gives 1.50. A floor of 0 ms prints
    // 0.00 instead of dividing by zero.
    std::printf("ratio: %.2f\n", floor > 0 ? double(postcards) / double(floor) : 0.0);
    return 0;
}
