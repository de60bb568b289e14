// Preparing a freshly copied work-schedule template: the sample tasks move to the day the
// database is made, other tasks stay, a failure changes nothing and shows no message (on
// either engine); a file that is no database is reported, and the file is let go afterwards.

#include "StoreFixture.h"
#include "schedule/core/NewScheduleDatabase.h"
#include "support/TestMain.h"

#include <QObject>
#include <QTest>

using namespace mv;
using mv::schedule::Prepare_New_Schedule_Database;
using mv::test::ScheduleDb;

namespace {

const QString kEveryTask = QStringLiteral(
    "SELECT ＩＤ, 状態フラグ, 着手予定_日付, 着手予定_時刻, 着手実績_日付, 着手実績_時刻, 完了予定_日付, 完了予定_時刻, "
    "完了実績_日付, 完了実績_時刻, 着手通知_フラグ, 着手通知_状態コード, 着手通知_分設定, 内容 FROM T_作業 ORDER BY ＩＤ");

QStringList rows(const db::Snapshot& snapshot)
{
    QStringList out;
    for (const auto& row : snapshot) {
        QStringList cells;
        for (const QVariant& v : row.values())
            cells << v.toString();
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

class TestNewScheduleDatabase : public QObject {
    Q_OBJECT

private slots:
    void sampleTasksMoveToToday();
    void failureChangesNothingAndShowsNoMessage();
};

// What only a file has: no database behind the path, and the file's lock.
class TestNewScheduleFile : public QObject {
    Q_OBJECT

private slots:
    void notADatabaseIsReportedByNumber_data();
    void notADatabaseIsReportedByNumber();
    void theFileIsLetGo();
};

void TestNewScheduleDatabase::sampleTasksMoveToToday()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    QVERIFY(sdb.ok());
    // A sample already announced, and tasks in other states that must not move.
    sdb.db().executeScript(
        "UPDATE T_作業 SET 着手通知_状態コード = 1 WHERE ＩＤ = 1;"
        "INSERT INTO T_作業 (状態フラグ, 内容, 着手予定_日付, 着手予定_時刻, 着手実績_日付, 着手実績_時刻, 完了予定_日付, "
        "完了予定_時刻, 完了実績_日付, 完了実績_時刻, 着手通知_状態コード) VALUES "
        "(2, '完了済み', '2025-03-01', '10:00:00', '2025-03-01', '10:00:00', '2025-03-02', '11:00:00', '2025-03-02', '11:00:00', 1),"
        "(99, 'テンプレート', '2025-04-01', '08:00:00', '2025-04-01', '08:00:00', '2025-04-03', '09:00:00', '2025-04-03', '09:00:00', 1);");
    const QStringList before = rows(sdb.db().snapshot(kEveryTask));
    const QString kEveryItem = QStringLiteral("SELECT ＩＤ || 内容 || チェック FROM T_チェックリスト ORDER BY ＩＤ");
    const QString checklistBefore = sdb.joined(kEveryItem);

    QCOMPARE(Prepare_New_Schedule_Database(sdb.handle(), QDate(2026, 6, 10)), std::nullopt);

    const QStringList after = rows(sdb.db().snapshot(kEveryTask));
    QCOMPARE(after.size(), before.size());
    int moved = 0;
    for (int i = 0; i < before.size(); ++i) {
        QStringList expected = before[i].split(u'|');
        if (expected[1] == u"0") { // a sample task: dates today, announcement state reset, the rest as it was
            expected[2] = expected[4] = expected[6] = expected[8] = "2026-06-10";
            expected[11] = "0";
            ++moved;
        }
        QCOMPARE(after[i], expected.join(u'|'));
    }
    QCOMPARE(moved, 7);
    QCOMPARE(sdb.joined(kEveryItem), checklistBefore);
    QVERIFY(tp.messages.shown.isEmpty());
}

void TestNewScheduleDatabase::failureChangesNothingAndShowsNoMessage()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    // The fifth sample cannot be written: the four before it must not stay moved.
    sdb.refuse(QStringLiteral("refuse_five"), QStringLiteral("UPDATE"), QStringLiteral("T_作業"), QStringLiteral("OLD.ＩＤ = 5"));
    const QStringList before = rows(sdb.db().snapshot(kEveryTask));

    const auto failure = Prepare_New_Schedule_Database(sdb.handle(), QDate(2026, 6, 10));
    QVERIFY(failure);
    QVERIFY(failure->first != 0);
    QVERIFY2(failure->second.contains("refused by test"), qPrintable(failure->second));
    QCOMPARE(rows(sdb.db().snapshot(kEveryTask)), before);
    QVERIFY(tp.messages.shown.isEmpty());
}

void TestNewScheduleFile::notADatabaseIsReportedByNumber_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("not a database") << QByteArray("これはデータベースではありません。").repeated(200) << true;
    QTest::newRow("empty database without tasks") << QByteArray() << true;
}

void TestNewScheduleFile::notADatabaseIsReportedByNumber()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    test::TestPlatform tp;
    QTemporaryDir dir;
    const QString path = dir.filePath("new.mdb");
    if (create) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const auto failure = Prepare_New_Schedule_Database(db::DatabaseHandle::file(path), QDate(2026, 6, 10));
    QVERIFY(failure);
    QVERIFY(failure->first != 0);
    QVERIFY(!failure->second.isEmpty());
    QVERIFY(tp.messages.shown.isEmpty());
    QCOMPARE(QFile::exists(path), create); // never made by the call
}

void TestNewScheduleFile::theFileIsLetGo()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    QCOMPARE(Prepare_New_Schedule_Database(sdb.handle(), QDate(2026, 6, 10)), std::nullopt);

    // Replace the file, as a second "create" or a restore would. A connection still open
    // on the old file would go on reading it; a fresh one reads the template's dates.
    QVERIFY(QFile::remove(sdb.filePath()));
    QVERIFY(QFile::copy(test::scheduleTemplatePath(), sdb.filePath()));
    QVERIFY(QFile::setPermissions(sdb.filePath(), QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(sdb.value("SELECT 着手予定_日付 FROM T_作業 WHERE ＩＤ = 1").toString(), QStringLiteral("2026-01-05"));
}

MV_TEST_CLASS(TestNewScheduleDatabase)
MV_TEST_CLASS(TestNewScheduleFile)
#include "tst_newschedule.moc"
