// Sizes in twips hold what the original font held, in our font; width folding; and the
// text-fit check that every window's test relies on.

#include "platform/AppLook.h"
#include "platform/Twips.h"
#include "platform/core/Width.h"
#include "support/TestMain.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace mv::platform;

// Checks the twips conversions against the program font, full-width folding, and the
// mv::test::cutTexts helper that the window tests use to find clipped text.
class TestLooks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void testsUseTheProgramFont()
    {
        // The test compares against applicationFont(), so measurements in the other tests use the
        // same font the program does.
        QCOMPARE(QApplication::font().family(), applicationFont().family());
        QCOMPARE(QApplication::font().pointSize(), applicationFont().pointSize());
    }

    // A field laid out for N characters of the original font holds N of ours.
    void twipsHoldTheirText_data()
    {
        // Each row gives a sample text and the twips one character had in the original layout: 180
        // for full-width characters and 90 for half-width ones.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("twipsPerChar");
        QTest::newRow("full-width") << QStringLiteral("東京都千代田区丸の内一丁目") << 180;
        QTest::newRow("digits") << QStringLiteral("03-5555-1234") << 90;
        QTest::newRow("half-width kana") << QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ") << 90;
    }
    void twipsHoldTheirText()
    {
        QFETCH(QString, text);
        QFETCH(int, twipsPerChar);
        QWidget widget;
        // For the full-width row, 13 characters × 180 = 2340 twips, which is 156 px at 96 dpi by
        // the plain conversion; the text's advance must fit in whatever twipsX returns.
        const int room = twipsX(widget, twipsPerChar * int(text.size()));
        QVERIFY2(widget.fontMetrics().horizontalAdvance(text) <= room,
                 qPrintable(QStringLiteral("%1 px > %2 px").arg(widget.fontMetrics().horizontalAdvance(text)).arg(room)));
        // A line of 180 twips holds a line of our text.
        QVERIFY(twipsY(widget, 180) >= widget.fontMetrics().height());
    }

    // A window's height is the plain conversion unless its layout needs more.
    void windowsSizeByWidthAndLayout()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("検索対象")));
        // With one label the layout needs less than the requested size, so the width comes from
        // twipsX and the height from the plain conversion (6000 twips is 400 px at 96 dpi).
        const QSize plain = windowTwips(window, 6600, 6000);
        QCOMPARE(plain.width(), twipsX(window, 6600));
        QCOMPARE(plain.height(), twipsToPixels(6000, window.logicalDpiY()));

        // Forty more labels push the layout's minimum height past the converted height, so
        // windowTwips must grow to minimumSizeHint instead of clipping rows.
        for (int i = 0; i < 40; ++i)
            layout->addWidget(new QLabel(QStringLiteral("行 %1").arg(i)));
        const QSize crowded = windowTwips(window, 6600, 6000);
        QVERIFY(crowded.height() > plain.height());
        QCOMPARE(crowded.height(), window.minimumSizeHint().height());
    }

    void screenPositionsIgnoreTheFont()
    {
        // 1440 twips make one inch, so 1440 twips give as many pixels as the dpi (96 at 96, 120 at
        // 120), and 15 twips give one pixel at 96 dpi.
        QCOMPARE(twipsToPixels(1440, 96), 96);
        QCOMPARE(twipsToPixels(15, 96), 1);
        QCOMPARE(twipsToPixels(1440, 120), 120);
        // A smaller font never shrinks a laid-out size below the plain conversion.
        QWidget widget;
        QFont tiny = widget.font();
        tiny.setPointSize(4);
        widget.setFont(tiny);
        // With a 4-point font the result stays at the plain 96 px, so twipsX does not go below the
        // font-free conversion.
        QCOMPARE(twipsX(widget, 1440), 96);
    }

    void foldsFullWidthToHalfWidth()
    {
        // Full-width digits, the minus sign, the point, Latin letters, punctuation and the
        // ideographic space each map to their ASCII counterpart.
        QCOMPARE(toHalfWidth(QStringLiteral("－１２．５ｅ３　ＡＢｚ！～")), QStringLiteral("-12.5e3 ABz!~"));
        // Kana, kanji and the half-width forms stay as they are.
        QCOMPARE(toHalfWidth(QStringLiteral("ｶﾅカナ漢字abc")), QStringLiteral("ｶﾅカナ漢字abc"));
    }

    void textFitFindsCutTexts()
    {
        // Most widgets below get a fixed width too small for their text. lbl_Fits keeps its
        // natural size and must not be reported. Between them they cover label, button, group
        // title, line edit, tab page and table header text.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* fits = new QLabel(QStringLiteral("会社名"));
        fits->setObjectName(QStringLiteral("lbl_Fits"));
        auto* cut = new QLabel(QStringLiteral("データベースのバックアップとリストア"));
        cut->setObjectName(QStringLiteral("lbl_Cut"));
        cut->setFixedWidth(60);
        auto* button = new QPushButton(QStringLiteral("参照(&R)..."));
        button->setObjectName(QStringLiteral("cmd_Ref"));
        button->setFixedWidth(30);
        auto* group = new QGroupBox(QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙのﾃﾞｰﾀﾍﾞｰｽ"));
        group->setObjectName(QStringLiteral("fra_Group"));
        group->setFixedWidth(50);
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("txt_Edit"));
        edit->setFixedWidth(40);
        auto* tabs = new QTabWidget;
        auto* hidden = new QLabel(QStringLiteral("二枚目のページの長いラベル"));
        hidden->setObjectName(QStringLiteral("lbl_Hidden"));
        hidden->setFixedWidth(40);
        tabs->addTab(new QWidget, QStringLiteral("一"));
        tabs->addTab(hidden, QStringLiteral("二"));
        auto* grid = new QTableView;
        grid->setObjectName(QStringLiteral("dbg_Grid"));
        // Column 0 gets 60 px for "ID", which fits; column 1 gets 40 px for a nine-character
        // header, which does not, so the grid is reported.
        auto* model = new QStandardItemModel(0, 2, grid);
        model->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("電話番号と携帯電話")});
        grid->setModel(model);
        grid->horizontalHeader()->resizeSection(0, 60);
        grid->horizontalHeader()->resizeSection(1, 40);
        for (QWidget* w : {static_cast<QWidget*>(fits), static_cast<QWidget*>(cut), static_cast<QWidget*>(button),
                           static_cast<QWidget*>(group), static_cast<QWidget*>(edit), static_cast<QWidget*>(tabs),
                           static_cast<QWidget*>(grid)})
            layout->addWidget(w);

        // The line edit is empty, so a sample text is passed for it by object name; ten digits do
        // not fit in 40 px.
        const QStringList problems =
            mv::test::cutTexts(window, {{QStringLiteral("txt_Edit"), QStringLiteral("0123456789")}});
        QStringList names;
        for (const QString& p : problems)
            names << p.section(u' ', 0, 0);
        names.sort();
        // lbl_Hidden sits on the tab page that is not current and is still found, while lbl_Fits
        // is absent from the list.
        QCOMPARE(names, QStringList({"cmd_Ref", "dbg_Grid", "fra_Group", "lbl_Cut", "lbl_Hidden", "txt_Edit"}));
        // The report shows the button text with its mnemonic ampersand removed, and it appears
        // exactly once.
        QVERIFY2(problems.filter(QStringLiteral("「参照(R)...」")).size() == 1, qPrintable(problems.join(u'\n')));
        // cutTexts must leave the window hidden and the first tab current after inspecting the
        // second page.
        QVERIFY(!window.isVisible());
        QCOMPARE(tabs->currentIndex(), 0);
    }
};

MV_TEST_CLASS(TestLooks)
#include "tst_looks.moc"
