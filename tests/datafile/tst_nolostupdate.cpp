// Several desks on one record: a save or delete writes only over what its window opened.
// A change by anyone else (another desk, another program) refuses it with ChangedElsewhere
// and leaves the database as the other writer left it; savers of one policy with its lines
// take turns; new records of two desks never share an ID. Runs on both engines.

#include "datafile/core/InsOrders.h"
#include "datafile/core/RecordEdit.h"
#include "PolicyFile.h"
#include "db/Error.h"
#include "support/DatabaseChild.h"
#include "support/EngineDatabase.h"
#include "support/TestMain.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <thread>

#include <unistd.h>

using namespace mv;
using namespace mv::datafile;
using namespace Qt::StringLiterals;
using mv::test::EngineDatabase;
using mv::test::PolicyFile;

namespace {

const QDate kToday(2026, 6, 10);
const QStringList kNumber{u"保険_証券番号"_s};

// A desk's policy window without the window: the record, its lines, its documents.
struct PolicyDesk {
    RecordEdit record{Family::Insurance};
    InsOrders lines;
    DataDocuments* documents = nullptr;
    std::function<void()> whileWritingLines;

    explicit PolicyDesk(const db::DatabaseHandle& database)
    {
        record.source().setDatabase(database);
        record.addChildRows({.rows = u"SELECT * FROM T_保険明細 WHERE 保険明細_保険_ＩＤ = ? ORDER BY 保険明細_ＩＤ"_s,
                             .write =
                                 [this](const db::Database& db, qint64 id) {
                                     lines.writeBack(db, id, kToday);
                                     if (whileWritingLines)
                                         whileWritingLines();
                                 },
                             .remove = &InsOrders::deleteAll});
        documents = &record.useDocuments();
    }
    // Opens policy `id` as its window does: the row, the documents, the lines.
    bool open(qint64 id, bool forChange = true)
    {
        const auto opened = record.open(QString::number(id), kNumber, forChange);
        if (!opened.ok() || !opened->has_value() || !record.loadDocuments(u"保険"_s).ok())
            return false;
        lines.load(record.source().database(), id, [](qint64) { return u"種目"_s; });
        return true;
    }
};

// Policy 2 with its lines and documents, as stored.
QStringList policyState(const db::Database& db)
{
    QStringList out;
    const auto add = [&](const QString& sql) {
        for (const db::Row& row : db.snapshot(sql, {})) {
            QStringList cells;
            for (const QVariant& v : row.values())
                cells << (v.isNull() ? u"NULL"_s : v.toString());
            out << cells.join(u'|');
        }
    };
    add(u"SELECT 保険_ＩＤ, 保険_証券番号, 保険_メモ FROM T_保険 WHERE 保険_ＩＤ = 2"_s);
    add(u"SELECT 保険明細_ＩＤ, 保険明細_内容, 保険明細_保険料 FROM T_保険明細 WHERE 保険明細_保険_ＩＤ = 2 ORDER BY 1"_s);
    add(u"SELECT ＩＤ, 内容, パス FROM T_データドキュメント WHERE テーブル_ＩＤ = 2 ORDER BY 1"_s);
    return out;
}

int errorOf(const EditResult<>& result)
{
    return result.ok() ? 0 : result.error().error.number;
}

} // namespace

class TestNoLostUpdate : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_file = std::make_unique<PolicyFile>();
        // Into the run's database: on a server run the fixture's rows are already there.
        m_file->exec(u"INSERT INTO T_データドキュメント (内容, パス, オブジェクト_ＩＤ, テーブル_ＩＤ) VALUES ('証券', '/d/p.pdf', '保険', 2)"_s);
        m_engine = &m_file->engine;
    }
    void cleanup()
    {
        m_engine = nullptr;
        m_file.reset();
    }

    // Whatever part of what was opened another writer changed, the save and the delete are
    // both refused, and the database keeps exactly the other writer's state.
    void aChangeElsewhereRefusesSaveAndDelete_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("the row") << u"UPDATE T_保険 SET 保険_メモ = '他の端末' WHERE 保険_ＩＤ = 2"_s;
        QTest::newRow("the row to null") << u"UPDATE T_保険 SET 保険_証券番号 = NULL WHERE 保険_ＩＤ = 2"_s;
        QTest::newRow("a line") << u"UPDATE T_保険明細 SET 保険明細_保険料 = 1 WHERE 保険明細_ＩＤ = 6"_s;
        QTest::newRow("a line added")
            << u"INSERT INTO T_保険明細 (保険明細_保険_ＩＤ, 保険明細_損保種目_ＩＤ, 保険明細_内容) VALUES (2, 12, '追加')"_s;
        QTest::newRow("a line removed") << u"DELETE FROM T_保険明細 WHERE 保険明細_ＩＤ = 5"_s;
        QTest::newRow("a document") << u"UPDATE T_データドキュメント SET パス = '/e/q.pdf' WHERE テーブル_ＩＤ = 2"_s;
        QTest::newRow("deleted") << u"DELETE FROM T_データドキュメント WHERE テーブル_ＩＤ = 2; "
                                    "DELETE FROM T_保険明細 WHERE 保険明細_保険_ＩＤ = 2; DELETE FROM T_保険 WHERE 保険_ＩＤ = 2"_s;
    }
    void aChangeElsewhereRefusesSaveAndDelete()
    {
        QFETCH(QString, elsewhere);
        PolicyDesk saver(m_engine->handle());
        PolicyDesk deleter(m_engine->handle());
        QVERIFY(saver.open(2));
        QVERIFY(deleter.open(2, /*forChange*/ false));
        QVERIFY(saver.lines.change(saver.lines.lines().front().Key, u"上書き"_s, 99, {}));
        saver.documents->add(u"写真"_s, u"/d/a.jpg"_s);

        m_engine->otherTool(elsewhere);
        const QStringList theirs = policyState(m_engine->db());

        QCOMPARE(errorOf(saver.record.save({{u"保険_証券番号"_s, u"P-MINE"_s}})), int(db::ChangedElsewhere));
        QCOMPARE(policyState(m_engine->db()), theirs);
        // Still in hand: saving again without reloading is refused again, never written.
        QCOMPARE(errorOf(saver.record.save({{u"保険_証券番号"_s, u"P-MINE"_s}})), int(db::ChangedElsewhere));
        QCOMPARE(errorOf(deleter.record.remove({u"保険"_s})), int(db::ChangedElsewhere));
        QCOMPARE(policyState(m_engine->db()), theirs);
    }

    // One desk saves through its window; the other desk's save and delete are refused.
    // Reopened, the second desk saves over the first one's values. Changed and changed
    // back (the same values again) loses nothing and is no conflict.
    void twoDesksAndChangedBack()
    {
        PolicyDesk first(m_engine->handle());
        PolicyDesk second(m_engine->handle());
        QVERIFY(first.open(2));
        QVERIFY(second.open(2));
        QVERIFY(first.record.save({{u"保険_メモ"_s, u"一番目"_s}}).ok());
        const QStringList afterFirst = policyState(m_engine->db());
        QCOMPARE(errorOf(second.record.save({{u"保険_メモ"_s, u"二番目"_s}})), int(db::ChangedElsewhere));
        QCOMPARE(policyState(m_engine->db()), afterFirst);

        PolicyDesk again(m_engine->handle());
        QVERIFY(again.open(2));
        QVERIFY(again.record.save({{u"保険_メモ"_s, u"二番目"_s}}).ok());
        QVERIFY(policyState(m_engine->db()).front().endsWith(u"|二番目"_s));

        PolicyDesk aba(m_engine->handle());
        QVERIFY(aba.open(2, /*forChange*/ false));
        m_engine->otherTool(u"UPDATE T_保険 SET 保険_メモ = '途中' WHERE 保険_ＩＤ = 2; "
                            "UPDATE T_保険明細 SET 保険明細_保険料 = 1 WHERE 保険明細_ＩＤ = 5"_s);
        m_engine->otherTool(u"UPDATE T_保険 SET 保険_メモ = '二番目' WHERE 保険_ＩＤ = 2; "
                            "UPDATE T_保険明細 SET 保険明細_保険料 = 30000 WHERE 保険明細_ＩＤ = 5"_s);
        QVERIFY(aba.record.remove({u"保険"_s}).ok());
        QVERIFY(m_engine->db().snapshot(u"SELECT * FROM T_保険 WHERE 保険_ＩＤ = 2"_s).isEmpty());
    }

    // Another desk's save lands while the window opens the policy, after what it opened was
    // first kept but before the row was read: the window shows that save, and its own save
    // over it is no conflict.
    void aSaveWhileOpeningIsWhatTheWindowShows()
    {
        PolicyDesk desk(m_engine->handle());
        int slipped = 0;
        QObject::connect(&desk.record.source(), &db::RecordSource::aboutToReset, [&] {
            if (slipped++ == 0)
                m_engine->otherTool(u"UPDATE T_保険 SET 保険_メモ = '他の端末' WHERE 保険_ＩＤ = 2"_s);
        });
        QVERIFY(desk.open(2));
        QVERIFY(slipped > 0);
        QCOMPARE(desk.record.source().value(u"保険_メモ"_s).toString(), u"他の端末"_s);
        QCOMPARE(errorOf(desk.record.save({{u"保険_証券番号"_s, u"P-MINE"_s}})), 0);
        QCOMPARE(policyState(m_engine->db()).front(), u"2|P-MINE|他の端末"_s);
    }

    // Two desks (two connections) save lines of the same policy at the same moment: the
    // second waits for the first and is then refused; the lines are the first desk's alone.
    void linesOfOnePolicyDoNotInterleave()
    {
        QSemaphore secondOpened, firstWriting;
        int secondResult = -1;
        const db::DatabaseHandle handle = m_engine->handle();
        std::thread second([&] {
            PolicyDesk desk(handle);
            const bool opened = desk.open(2);
            if (opened)
                desk.lines.add(2, 12, u"車両保険"_s);
            secondOpened.release();
            firstWriting.acquire();
            secondResult = opened ? errorOf(desk.record.save({{u"保険_メモ"_s, u"二番目"_s}})) : -2;
            desk.record.source().close();
        });
        secondOpened.acquire();

        PolicyDesk first(handle);
        QVERIFY(first.open(2));
        QVERIFY(first.lines.change(first.lines.lines().front().Key, u"一番目"_s, 1, {}));
        // The other desk tries while this one is between its row and its lines.
        first.whileWritingLines = [&] {
            firstWriting.release();
            QThread::msleep(300);
        };
        const auto saved = first.record.save({{u"保険_メモ"_s, u"一番目"_s}});
        second.join();
        QVERIFY(saved.ok());
        QCOMPARE(secondResult, int(db::ChangedElsewhere));
        const QStringList state = policyState(m_engine->db());
        QCOMPARE(state.mid(0, 3), (QStringList{u"2|P-0001|一番目"_s, u"5|一番目|1"_s, u"6|1000万円|12000"_s}));
    }

    // A desk dies (kill -9) between its policy row and its lines: none of its save stays,
    // and the other desk opens and saves the policy at once.
    void aDeskKilledMidSaveLeavesTheOtherWorkingAndThePolicyWhole()
    {
        const QStringList before = policyState(m_engine->db());
        const db::DatabaseHandle handle = m_engine->handle();
        {
            mv::test::DatabaseChild desk;
            QVERIFY(desk.start([&](mv::test::DatabaseChild& self) {
                PolicyDesk dying(handle);
                if (!dying.open(2) || !dying.lines.change(dying.lines.lines().front().Key, u"途中"_s, 7, {}))
                    return 2;
                dying.whileWritingLines = [&] {
                    self.ready();
                    ::pause();
                };
                (void)dying.record.save({{u"保険_メモ"_s, u"途中"_s}});
                return 1; // never reached
            }));
            desk.kill();
        }
        QCOMPARE(policyState(m_engine->db()), before);

        PolicyDesk other(handle);
        QVERIFY(other.open(2));
        QVERIFY(other.lines.change(other.lines.lines().front().Key, u"残った端末"_s, 3, {}));
        QCOMPARE(errorOf(other.record.save({{u"保険_メモ"_s, u"残った端末"_s}})), 0);
        const QStringList after = policyState(m_engine->db());
        QCOMPARE(after.mid(0, 3), (QStringList{u"2|P-0001|残った端末"_s, u"5|残った端末|3"_s, u"6|1000万円|12000"_s}));
    }

    // Two desks add at once: each new record gets its own ID, and both are stored.
    void newRecordsOfTwoDesksGetTheirOwnIds()
    {
        const db::DatabaseHandle handle = m_engine->handle();
        QSemaphore reserved, go;
        qint64 otherId = 0;
        bool otherSaved = false;
        std::thread other([&] {
            RecordEdit desk(Family::Customer);
            desk.source().setDatabase(handle);
            if (desk.openNew({}).ok())
                otherId = desk.recordId();
            reserved.release();
            go.acquire();
            otherSaved = desk.save({{u"顧客_名前"_s, u"二番目の端末"_s}}).ok();
            desk.source().close();
        });
        reserved.acquire();
        RecordEdit desk(Family::Customer);
        desk.source().setDatabase(handle);
        QVERIFY(desk.openNew({}).ok());
        const qint64 myId = desk.recordId();
        go.release();
        other.join();
        QVERIFY(desk.save({{u"顧客_名前"_s, u"一番目の端末"_s}}).ok());
        QVERIFY(otherSaved);
        QVERIFY(otherId > 1 && myId > 1);
        QVERIFY(otherId != myId);
        QCOMPARE(m_engine->db().snapshot(u"SELECT 顧客_ＩＤ FROM T_顧客 WHERE 顧客_ＩＤ IN (?, ?)"_s, {myId, otherId}).size(), 2);
    }

private:
    std::unique_ptr<PolicyFile> m_file;
    EngineDatabase* m_engine = nullptr; // the fixture's own
};

MV_TEST_CLASS(TestNoLostUpdate)
#include "tst_nolostupdate.moc"
