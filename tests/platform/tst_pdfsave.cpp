// The preview's 「PDFに保存」: where the file goes is asked through the file-dialog seam, and
// the user is told the file that was written (or why it was not).

#include "platform/PrintDialogs.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace mv;

namespace {

// A single 100 × 148 mm page with one line of text, which is enough for savePdfAs to write a
// non-empty PDF.
class OnePage final : public platform::PageSource {
public:
    int pageCount() const override { return 1; }
    QSizeF pageSizeMm() const override { return {100, 148}; }
    void paintPage(QPainter& painter, int) override { painter.drawText(QPointF(50, 50), QStringLiteral("宛名")); }
};

} // namespace

// Each test creates its own TestPlatform, whose files member scripts the dialog's answer and
// records the request, and whose messages member records what was shown.
class TestPdfSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savingNamesTheFileWritten()
    {
        test::TestPlatform tp;
        QTemporaryDir dir;
        OnePage page;
        const QString path = dir.filePath(QStringLiteral("宛名.pdf"));
        // Scripts the path the file-dialog seam returns for the next save request.
        tp.files.script(path);
        const auto written = platform::savePdfAs(nullptr, page, QStringLiteral("顧客の葉書宛名印刷"));
        // The returned path uses native separators, the same form the message shows.
        QCOMPARE(written, std::optional<QString>(QDir::toNativeSeparators(path)));
        QVERIFY(QFile(path).size() > 0);
        QCOMPARE(tp.files.requests.size(), 1);
        QCOMPARE(tp.files.requests[0].kind, QStringLiteral("save"));
        QCOMPARE(tp.files.requests[0].caption, QStringLiteral("PDFに保存"));
        // The suggested file name is the caller's title with ".pdf" appended.
        QCOMPARE(tp.files.requests[0].fileName, QStringLiteral("顧客の葉書宛名印刷.pdf"));
        QCOMPARE(tp.messages.shown.size(), 1);
        QCOMPARE(tp.messages.shown[0].title, QStringLiteral("メッセージ"));
        // The message puts a CR LF pair between the sentence and the path.
        QCOMPARE(tp.messages.shown[0].text, QStringLiteral("PDFファイルを保存しました。\r\n") + QDir::toNativeSeparators(path));
        QCOMPARE(tp.messages.shown[0].icon, platform::MessageBoxes::Icon::Information);
    }

    void cancelAndFailureSayNothingWasSaved()
    {
        test::TestPlatform tp;
        QTemporaryDir dir;
        OnePage page;
        // An empty answer is the cancel case: savePdfAs returns nothing and shows no message.
        tp.files.script(std::nullopt);
        QVERIFY(!platform::savePdfAs(nullptr, page, QStringLiteral("x")));
        QVERIFY(tp.messages.shown.isEmpty());

        // A folder that does not exist inside the temporary directory makes the write fail. The
        // result is one error message naming the path, and no file is left behind.
        const QString unwritable = dir.filePath(QStringLiteral("no such folder/x.pdf"));
        tp.files.script(unwritable);
        QVERIFY(!platform::savePdfAs(nullptr, page, QStringLiteral("x")));
        QCOMPARE(tp.messages.shown.size(), 1);
        QCOMPARE(tp.messages.shown[0].title, QStringLiteral("エラーメッセージ"));
        QVERIFY(tp.messages.shown[0].text.contains(QDir::toNativeSeparators(unwritable)));
        QVERIFY(!QFile::exists(unwritable));
    }
};

MV_TEST_CLASS(TestPdfSave)
#include "tst_pdfsave.moc"
