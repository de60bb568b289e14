// The layout format: a small layout read whole, and damaged or hostile layouts that end
// in a message naming the line, never in a half-read layout.

#include "report/Layout.h"

#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mv::report;

namespace {

// A layout with four bands and text, line, field and box elements, using quoted texts, a formula,
// column fields and options; readsAWholeLayout checks what it becomes.
const char* const good = R"(# a customer list
title "顧客一覧"
paper A4 landscape
margins 10 12 10 12
font "ＭＳ ゴシック" 9
source Q_顧客_印刷
order 顧客_名前_フリガナ 顧客_ＩＤ

reportheader 20
  text 0 0 273 10 "顧客一覧 {@Company}" size=16 bold align=center
pageheader 8
  text 0 0 20 6 "ＩＤ" align=right
  line 0 7.5 273 7.5 width=0.3
detail 6
  field 0 0 20 6 {Q_顧客_印刷.顧客_ＩＤ} align=right
  field 22 0 60 6 {Q_顧客_印刷.顧客_名前} wrap min=5
  field 90 0 30 6 {Q_顧客_印刷.顧客_登録日} format=date
  box 0 0 273 6 width=0.1 color=#888888 fill=#f0f0f0
pagefooter 8
  text 0 2 273 5 "{page} / {pages}" align=center
)";

// Gives the error text, or an empty string when parsing succeeded, so assertion failures can show
// why a layout was refused.
QString errorOf(const std::variant<Layout, LayoutError>& result)
{
    const auto* error = std::get_if<LayoutError>(&result);
    return error ? error->text : QString();
}

QString withBody(const QString& header, const QString& body)
{
    return header + QStringLiteral("\ndetail 6\n") + body + u'\n';
}

} // namespace

// Tests parseLayout on text and loadLayout on files; a refusal is a LayoutError whose text names
// the line at fault.
class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void readsAWholeLayout()
    {
        auto result = parseLayout(QString::fromUtf8(good));
        QVERIFY2(std::holds_alternative<Layout>(result), qPrintable(errorOf(result)));
        const Layout& l = std::get<Layout>(result);
        // "A4 landscape" swaps the A4 sides, giving 297 × 210 mm.
        QCOMPARE(l.paperMm, QSizeF(297, 210));
        QCOMPARE(l.fontFamily, QStringLiteral("Noto Sans Mono CJK JP")); // ＭＳ ゴシック
        QCOMPARE(l.source, QStringLiteral("Q_顧客_印刷"));
        QCOMPARE(l.order, (QStringList{"顧客_名前_フリガナ", "顧客_ＩＤ"}));
        QCOMPARE(l.reportHeader.height, 20.0);
        // The four detail elements are the three fields and the box.
        QCOMPARE(int(l.detail.elements.size()), 4);
        const Element& title = l.reportHeader.elements.front();
        // The title text splits into a literal piece and the {@Company} formula, whose name is
        // kept without the @.
        QCOMPARE(int(title.content.size()), 2);
        QCOMPARE(title.content[1].kind, Piece::Kind::Formula);
        QCOMPARE(title.content[1].text, QStringLiteral("Company"));
        QVERIFY(title.style.bold);
        // Only the horizontal bits are compared, since align may also carry a vertical flag.
        QCOMPARE(title.style.align & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        const Element& name = l.detail.elements[1];
        // A {view.column} field keeps only the column name, and its view must be the layout's
        // source (see the "column of another view" row).
        QCOMPARE(name.content.front().kind, Piece::Kind::Column);
        QCOMPARE(name.content.front().text, QStringLiteral("顧客_名前"));
        QVERIFY(name.style.wrap);
        QCOMPARE(name.style.minSize, 5.0);
        QCOMPARE(l.detail.elements[2].style.format, TextStyle::Format::Date);
        QCOMPARE(l.detail.elements[3].kind, Element::Kind::Box);
        const Element& footer = l.pageFooter.elements.front();
        QCOMPARE(footer.content.front().kind, Piece::Kind::Page);
        // The footer starts with the {page} piece and ends with {pages}, with the literal " / "
        // between them.
        QCOMPARE(footer.content.back().kind, Piece::Kind::Pages);
    }

    void refusesDamagedLayouts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // a piece of the expected message

        // Most rows reuse this two-line header, so body lines are numbered from 4.
        const QString head = QStringLiteral("paper A4\nsource Q_顧客_印刷");
        QTest::newRow("unknown word") << withBody(head, "circle 0 0 5 5") << "4 行目: circle を知りません";
        QTest::newRow("element before a band") << "paper A4\ntext 0 0 5 5 \"x\"" << "2 行目";
        QTest::newRow("unclosed quote") << withBody(head, "text 0 0 50 5 \"abc") << "閉じていません";
        QTest::newRow("not a number") << withBody(head, "text 0 0 abc 5 \"x\"") << "数値";
        QTest::newRow("infinite") << withBody(head, "text 0 0 inf 5 \"x\"") << "数値";
        // x 150 plus width 100 reaches 250 mm, past the 210 mm width of A4 portrait.
        QTest::newRow("outside the paper") << withBody(head, "text 150 0 100 5 \"x\"") << "用紙の幅";
        // Height 7 is more than the 6 mm detail band that withBody creates.
        QTest::newRow("taller than its band") << withBody(head, "text 0 0 10 7 \"x\"") << "バンドの高さ";
        // 200 + 100 mm of bands exceed the 297 mm height of A4 portrait even before margins are
        // taken off.
        QTest::newRow("bands taller than the page") << "paper A4\nsource Q_顧客_印刷\npageheader 200\ndetail 100\n"
                                                    << "超えています";
        QTest::newRow("detail without source") << "paper A4\ndetail 5\n" << "source が必要";
        QTest::newRow("source without detail") << "paper A4\nsource Q_顧客_印刷\npageheader 5\n" << "detail が必要";
        QTest::newRow("column of another view") << withBody(head, "field 0 0 10 5 {Q_車両_印刷.車両_ＩＤ}") << "Q_顧客_印刷";
        QTest::newRow("column without a view") << withBody(head, "field 0 0 10 5 {顧客_名前}") << "ビュー名.列名";
        // A column reference must be a plain view.column pair; anything else, including text with
        // a semicolon, is refused with the same message.
        QTest::newRow("column that smuggles SQL") << withBody(head, "field 0 0 10 5 {Q_顧客_印刷.a;DROP}") << "ビュー名.列名";
        QTest::newRow("bad formula name") << withBody(head, "field 0 0 10 5 @1abc") << "式の名前";
        QTest::newRow("unknown option") << withBody(head, "text 0 0 10 5 \"x\" blink") << "blink";
        QTest::newRow("size out of range") << withBody(head, "text 0 0 10 5 \"x\" size=1000") << "範囲外";
        QTest::newRow("bad colour") << withBody(head, "box 0 0 10 5 color=#zz") << "色";
        // withBody already opens a detail band, so another detail line repeats it.
        QTest::newRow("band twice") << withBody(head, "") + QStringLiteral("detail 5\n") << "二度";
        // Header statements such as paper must come before the first band.
        QTest::newRow("header after a band") << withBody(head, "") + QStringLiteral("paper A5\n") << "バンドより前";
        // Two 80 mm margins total 160 mm, more than either side of a 100 × 148 mm postcard.
        QTest::newRow("margins eat the paper") << "paper postcard\nmargins 80 0 80 0\n" << "余白";
        QTest::newRow("unknown paper") << "paper letterish\n" << "用紙";
        QTest::newRow("NUL") << QStringLiteral("paper A4\n\u0000\n") << "NUL";
        QTest::newRow("empty value of a condition")
            << withBody(head, "text 0 0 10 5 \"x\" if={Q_顧客_印刷.顧客_区分}=会社||法人") << "値が空";
        QTest::newRow("truncated element") << withBody(head, "text 0 0 10") << "足りません";
        // The loop runs maxElements + 1 times, putting one line element over the limit.
        QString many = withBody(head, QString());
        for (int i = 0; i <= maxElements; ++i)
            many += QStringLiteral("line 0 0 1 1\n");
        QTest::newRow("too many elements") << many << "多すぎます";
    }
    void refusesDamagedLayouts()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto result = parseLayout(text);
        // Every row must end in an error, never in a layout, and the message must contain the
        // row's fragment.
        QVERIFY(std::holds_alternative<LayoutError>(result));
        QVERIFY2(errorOf(result).contains(message), qPrintable(errorOf(result)));
    }

    void refusesUnreadableFiles()
    {
        QTemporaryDir dir;
        // A missing file and an empty path each give their own message.
        auto missing = loadLayout(dir.filePath("none.mvr"));
        QVERIFY(std::get<LayoutError>(missing).text.contains("見つかりません"));
        QVERIFY(std::get<LayoutError>(loadLayout(QString())).text.contains("指定されていません"));

        QFile bad(dir.filePath("sjis.mvr"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("paper A4\ntitle \"\x8c\xda\x8b\x71\"\n"); // 顧客 in Shift-JIS
        bad.close();
        QVERIFY(std::get<LayoutError>(loadLayout(bad.fileName())).text.contains("UTF-8"));

        QFile huge(dir.filePath("huge.mvr"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // The content is all '#', which starts a comment line, so only its size, ten bytes over
        // maxLayoutBytes, can cause the refusal.
        huge.write(QByteArray(maxLayoutBytes + 10, '#'));
        huge.close();
        QVERIFY(std::get<LayoutError>(loadLayout(huge.fileName())).text.contains("大きすぎます"));

        // A message names the file and the line.
        QFile damaged(dir.filePath("damaged.mvr"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The margins line has two values where the good layout gives four. The expected message
        // names the file by its name alone, followed by the line number.
        damaged.write("paper A4\nmargins 10 10\n");
        damaged.close();
        QCOMPARE(std::get<LayoutError>(loadLayout(damaged.fileName())).text,
                 QStringLiteral("レイアウトファイル damaged.mvr の 2 行目: margins の値の数が違います"));
    }
};

MV_TEST_CLASS(TestLayout)
#include "tst_layout.moc"
