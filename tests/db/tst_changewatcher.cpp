// Following other desks: the change watcher signals a write by another connection or
// process within two seconds, once per burst, naming the table on the server and nothing
// without a write; the server's triggers are made on databases that lack them and a lost
// listening connection is made again. Two processes writing one file at once wait for each
// other instead of failing.

#include "DbFixture.h"

#include "db/ChangeWatcher.h"
#include "db/Transaction.h"
#include "support/DatabaseChild.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace mv::db;
using mv::test::DbFixture;

namespace {

constexpr int kFollowMs = 2000; // what a desk may take to see another's change

QStringList tablesOf(const QSignalSpy& spy, int at)
{
    return spy.at(at).at(0).toStringList();
}

} // namespace

class TestChangeWatcher : public QObject {
    Q_OBJECT
private slots:
    void writesOfAnotherConnectionComeOncePerBurst();
    void serverMakesMissingTriggersAndListensAgainAfterALoss();
};

void TestChangeWatcher::writesOfAnotherConnectionComeOncePerBurst()
{
    DbFixture fixture;
    ChangeWatcher watcher(fixture.handle());
    QVERIFY(watcher.isWatching());
    QSignalSpy spy(&watcher, &ChangeWatcher::changed);

    // Reading is no change.
    fixture.otherTool(QStringLiteral("SELECT count(*) FROM T_メーカー"));
    QTest::qWait(ChangeWatcher::kPollMs * 2 + ChangeWatcher::kCoalesceMs);
    QCOMPARE(spy.count(), 0);

    // Three statements on two tables: one signal.
    QElapsedTimer clock;
    clock.start();
    fixture.otherTool(QStringLiteral("UPDATE T_メーカー SET メーカー_名前 = 'スズキ' WHERE メーカー_ＩＤ = 4;"
                                     "INSERT INTO T_車種 (車種_名前, 車種_メーカー_ＩＤ) VALUES ('ジムニー', 4);"
                                     "DELETE FROM T_車種 WHERE 車種_名前 = 'カローラ';"));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, kFollowMs);
    QVERIFY2(clock.elapsed() < kFollowMs, qPrintable(QString::number(clock.elapsed())));
    const QStringList named = tablesOf(spy, 0);
    if (fixture.server)
        QCOMPARE(named, (QStringList{QStringLiteral("T_メーカー"), QStringLiteral("T_車種")}));
    else
        QVERIFY(named.isEmpty()); // the file cannot tell which
    QTest::qWait(ChangeWatcher::kPollMs * 2 + ChangeWatcher::kCoalesceMs);
    QCOMPARE(spy.count(), 1);

    // This program's own connection is another connection too.
    fixture.db().execute(QStringLiteral("UPDATE T_車種 SET 車種_名前 = 'ノート' WHERE 車種_ＩＤ = 3"));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, kFollowMs);
    if (fixture.server)
        QCOMPARE(tablesOf(spy, 1), QStringList{QStringLiteral("T_車種")});
}

void TestChangeWatcher::serverMakesMissingTriggersAndListensAgainAfterALoss()
{
    if (!mv::test::onServer())
        QSKIP("a server's notifications and connections: the server run");
    DbFixture fixture;
    const auto triggers = [&] {
        return fixture.server->connect()
            ->firstRow(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'mv_changed'"))
            ->value(0)
            .toLongLong();
    };
    QCOMPARE(triggers(), 2);
    // A database made before the notifications: the program's next opening makes them.
    fixture.server->connect()->executeScript(
        QStringLiteral("DROP TRIGGER mv_changed ON \"T_メーカー\"; DROP TRIGGER mv_changed ON \"T_車種\"; DROP FUNCTION mv_notify_change()"));
    QCOMPARE(triggers(), 0);
    Database::openServer(fixture.server->settings, Database::OpenMode::Existing, false);
    QCOMPARE(triggers(), 2);
    // A read-only connection changes nothing.
    fixture.server->connect()->executeScript(QStringLiteral("DROP TRIGGER mv_changed ON \"T_車種\""));
    Database::openServer(fixture.server->settings, Database::OpenMode::ReadOnly, false);
    QCOMPARE(triggers(), 1);
    Database::openServer(fixture.server->settings, Database::OpenMode::Existing, false);

    ChangeWatcher watcher(fixture.handle());
    QSignalSpy spy(&watcher, &ChangeWatcher::changed);
    // The server ends the watcher's connection, as a restart would.
    fixture.server->connect()->firstRow(
        QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = 'Motorvale (changes)' "
                       "AND datname = current_database()"));
    // Made again within its retry, then one signal for whatever was missed meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, ChangeWatcher::kReconnectMs + 3000);
    QVERIFY(tablesOf(spy, 0).isEmpty());
    QVERIFY(watcher.isWatching());
    // And it listens again.
    fixture.otherTool(QStringLiteral("UPDATE T_車種 SET 車種_名前 = 'マーチ' WHERE 車種_ＩＤ = 3"));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, kFollowMs);
    QCOMPARE(tablesOf(spy, 1), QStringList{QStringLiteral("T_車種")});
}

// What only the file has: other processes, and its locks.
class TestFileFollowing : public QObject {
    Q_OBJECT
private slots:
    void writeOfAnotherProcessIsSeen();
    void twoProcessesWritingAtOnceWait();
};

void TestFileFollowing::writeOfAnotherProcessIsSeen()
{
    DbFixture fixture;
    ChangeWatcher watcher(fixture.handle());
    QSignalSpy spy(&watcher, &ChangeWatcher::changed);
    mv::test::DatabaseChild child;
    QVERIFY(child.start([&](mv::test::DatabaseChild& self) {
        self.ready();
        sqlite3* db = mv::test::DatabaseChild::open(fixture.path, 2000);
        const int rc = sqlite3_exec(db, "INSERT INTO T_メーカー (メーカー_名前) VALUES ('マツダ')", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc == SQLITE_OK ? 0 : 1;
    }));
    child.waitForEnd();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, kFollowMs);
}

// Each process writes short transactions through the layer as the program does (BEGIN
// IMMEDIATE, two statements, COMMIT), as fast as it can; with the layer's busy timeout none
// may fail with 3426. The child reports its failures and its longest wait for the lock.
void TestFileFollowing::twoProcessesWritingAtOnceWait()
{
    DbFixture fixture;
    constexpr int kTransactions = 300;
    const auto writer = [&](const QString& name) {
        return [&fixture, name](mv::test::DatabaseChild& self) {
            self.ready();
            int busy = 0;
            qint64 longest = 0;
            try {
                const Database db = Database::openPrivate(fixture.path);
                for (int i = 0; i < kTransactions; ++i) {
                    QElapsedTimer clock;
                    clock.start();
                    try {
                        Transaction transaction(db);
                        db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES (?)"), {name});
                        db.execute(QStringLiteral("UPDATE T_車種 SET 車種_名前 = ? WHERE 車種_ＩＤ = 2"), {name});
                        transaction.commit();
                    } catch (const Exception& e) {
                        if (!e.error().isBusy())
                            return 2;
                        ++busy;
                    }
                    longest = std::max(longest, clock.elapsed());
                }
            } catch (const Exception&) {
                return 3;
            }
            self.send(QByteArray::number(busy) + ' ' + QByteArray::number(longest));
            return 0;
        };
    };
    mv::test::DatabaseChild first, second;
    QVERIFY(first.start(writer(QStringLiteral("一"))));
    QVERIFY(second.start(writer(QStringLiteral("二"))));
    const QList<QByteArray> a = first.waitForEnd().split(' ');
    const QList<QByteArray> b = second.waitForEnd().split(' ');
    QCOMPARE(a.size(), 2);
    QCOMPARE(b.size(), 2);
    qInfo("longest wait for a transaction: %s ms and %s ms", a[1].constData(), b[1].constData());
    QCOMPARE(a[0].toInt() + b[0].toInt(), 0);
    QCOMPARE(fixture.count(QStringLiteral("T_メーカー")), 4 + 2 * kTransactions);
}

MV_TEST_CLASS(TestChangeWatcher)
MV_TEST_CLASS(TestFileFollowing)
#include "tst_changewatcher.moc"
