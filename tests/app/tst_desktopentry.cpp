// The package's menu entry and the one --install-desktop-entry writes for a build tree
// name and describe the program alike.

#include "app/core/CommandLine.h"

#include "support/TestMain.h"

#include <QFile>
#include <QTest>

using namespace mv;

namespace {

// The entry's keys other than those that say where the program and its icon are.
QStringList describingLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        if (!line.isEmpty() && !line.startsWith(QStringLiteral("Exec=")) && !line.startsWith(QStringLiteral("Icon="))
            && !line.startsWith(QStringLiteral("Path=")) && !line.startsWith(QStringLiteral("Version=")))
            lines << line;
    }
    return lines;
}

} // namespace

class TestDesktopEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void packageAndBuildTreeEntriesAgree()
    {
        QFile packaged(QStringLiteral(MV_SOURCE_DIR "/packaging/motorvale.desktop"));
        QVERIFY(packaged.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(packaged.readAll());
        const QStringList lines = text.split(u'\n');
        QVERIFY(lines.contains(QStringLiteral("Exec=motorvale")));
        QVERIFY(lines.contains(QStringLiteral("Icon=motorvale")));

        QStringList fromPackage = describingLines(text);
        // Keywords help a software centre's search; the user's own entry does without.
        fromPackage.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("Keywords")); });
        QCOMPARE(fromPackage, describingLines(app::desktopEntryText(QStringLiteral("/b/motorvale"),
                                                                    QStringLiteral("/i/motorvale.svg"))));
    }
};

MV_TEST_CLASS(TestDesktopEntry)
#include "tst_desktopentry.moc"
