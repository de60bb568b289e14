// The help file's contents and keyword index as the help window reads them.

#include "platform/HelpWindow.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QLineEdit>
#include <QTest>

using namespace mv::platform;

// Qt Test runs each private slot as one test case, covering HelpDocument parsing and the
// HelpWindow widgets.
class TestHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesTopicsAndSortsKeywords()
    {
        // There are three headings, but only the two h2 elements that carry an id become topics.
        // Keyword comments give their anchor with or without a leading '#', and both forms end up
        // as the bare id.
        const HelpDocument doc = HelpDocument::parse(QStringLiteral(
            "<h1>Title</h1><h2 id=\"a\">はじめに</h2><!-- keyword: 起動 = a -->\n"
            "<h2 id=\"b\">環境<b>設定</b></h2><!-- keyword: バックアップ = #b --><!-- keyword: 環境設定 = b -->"));
        QCOMPARE(doc.topics.size(), 2);
        QCOMPARE(doc.topics[1].anchor, QStringLiteral("b"));
        // The inner <b> tags are dropped, so the title is the heading's text alone.
        QCOMPARE(doc.topics[1].title, QStringLiteral("環境設定")); // markup removed
        QStringList words;
        // Joining word and anchor lets one comparison check both the sort order and that "#b" was
        // reduced to "b".
        for (const HelpKeyword& k : doc.keywords)
            words << k.word + "=" + k.anchor;
        // Japanese order: kana before kanji.
        QCOMPARE(words, QStringList({"バックアップ=b", "環境設定=b", "起動=a"}));
    }

    void shippedHelpFileHasContentsAndAnIndexThatPointsIntoIt()
    {
        QFile file(QStringLiteral(MV_SOURCE_DIR "/resources/help/Motorvale.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const HelpDocument doc = HelpDocument::parse(QString::fromUtf8(file.readAll()));
        // These are lower bounds rather than exact counts, so the help file can grow without
        // breaking the test.
        QVERIFY(doc.topics.size() >= 5);
        QVERIFY(doc.keywords.size() >= 20);
        QStringList anchors;
        for (const HelpTopic& t : doc.topics)
            anchors << t.anchor;
        // Every index entry must point at an existing topic anchor; a failure names the keyword
        // whose anchor has no topic.
        for (const HelpKeyword& k : doc.keywords)
            QVERIFY2(anchors.contains(k.anchor), qPrintable(k.word));
    }

    void keywordSearchNarrowsByPrefixAndMissingFileIsReported()
    {
        HelpWindow window;
        window.load(QStringLiteral(MV_SOURCE_DIR "/resources/help/Motorvale.html"));
        window.showIndex();
        auto* search = window.findChild<QLineEdit*>(QStringLiteral("txt_Keyword"));
        auto* list = window.findChild<QListWidget*>(QStringLiteral("lst_Keywords"));
        // Typing a prefix filters the keyword list, and only one shipped keyword begins with this
        // prefix.
        search->setText(QStringLiteral("バック"));
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("バックアップ"));
        // Loading a path that does not exist leaves the window with an empty document rather than
        // the topics loaded before.
        window.load(QStringLiteral("/no/such/help.html"));
        QVERIFY(window.document().topics.isEmpty());
    }
    // Every topic of the contents shows whole ("データベースのバックアップとリストア" was cut).
    void contentsShowEveryTitleWhole()
    {
        HelpWindow window;
        window.load(QStringLiteral(MV_SOURCE_DIR "/resources/help/Motorvale.html"));
        window.showContents();
        // Processing pending events lets the list lay itself out, so item rectangles and the
        // viewport width hold their final values.
        QApplication::processEvents();
        auto* list = window.findChild<QListWidget*>(QStringLiteral("lst_Contents"));
        QVERIFY(list->count() >= 5);
        for (int i = 0; i < list->count(); ++i) {
            const QRect item = list->visualItemRect(list->item(i));
            const int text = list->fontMetrics().horizontalAdvance(list->item(i)->text());
            // Measured from the item's left edge, the text's advance must end inside the viewport;
            // otherwise the title is cut, and the failure names it.
            QVERIFY2(item.left() + text <= list->viewport()->width(), qPrintable(list->item(i)->text()));
        }
        window.close();
    }
};

MV_TEST_CLASS(TestHelp)
#include "tst_help.moc"
