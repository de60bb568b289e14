// The task editor on a task another desk changes: its save writes only over the task,
// checklist and documents as it opened them, and otherwise is refused with
// ChangedElsewhere, leaving the other desk's state. Runs on both engines.

#include "StoreFixture.h"
#include "db/Error.h"
#include "schedule/core/RegularEdit.h"
#include "schedule/core/TaskEdit.h"
#include "schedule/core/TaskStore.h"
#include "support/EngineDatabase.h"
#include "support/TestMain.h"

#include <QTest>

using namespace mv;
using namespace mv::schedule;
using mv::test::EngineDatabase;
using mv::test::ScheduleDb;

namespace {

const QDate kToday(2026, 6, 10);

QStringList stateOf(const db::Database& db, qint32 task)
{
    QStringList rows;
    for (const QString& sql : {QStringLiteral("SELECT * FROM T_作業 WHERE ＩＤ = ?"),
                               QStringLiteral("SELECT * FROM T_チェックリスト WHERE 作業_ＩＤ = ? ORDER BY ＩＤ"),
                               QStringLiteral("SELECT * FROM T_ドキュメント WHERE 作業_ＩＤ = ? ORDER BY ＩＤ")}) {
        for (const auto& row : db.snapshot(sql, {task})) {
            QStringList cells;
            for (const QVariant& v : row.values())
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            rows << cells.join('|');
        }
    }
    return rows;
}

int errorOf(const StoreResult& result)
{
    return result.ok() ? 0 : (result.first() ? result.first()->error.number : -1);
}

} // namespace

class TestTaskDesks : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestPlatform> m_platform;
    std::unique_ptr<ScheduleDb> m_file;
    std::unique_ptr<EngineDatabase> m_engine;
    std::unique_ptr<db::RecordSource> m_rs;
    const qint32 m_task = 1; // a sample task of the template, with checklist items

    Work stored()
    {
        Work task;
        [&] {
            QVERIFY(Query_Work_By_Id(*m_rs, m_task));
            QVERIFY(Read_Work_Proc(task, *m_rs).ok());
        }();
        return task;
    }
    // The editor opened on the task as the schedule window hands it, its name changed.
    void openAndChange(TaskEdit& edit, const Work& handed, const QString& name)
    {
        QVERIFY(edit.Update_Proc(0, handed, *m_rs).ok());
        TaskInput in;
        in.workName = name;
        in.memo = edit.task.メモ;
        in.place = edit.task.場所;
        for (int i = 0; i < 2; ++i) {
            const QDate d = i == 0 ? edit.task.着手予定_日付 : edit.task.完了予定_日付;
            const QTime t = i == 0 ? edit.task.着手予定_時刻 : edit.task.完了予定_時刻;
            in.dates[i] = d.toString(QStringLiteral("yyyy/M/d"));
            in.hours[i] = t.toString(QStringLiteral("H"));
            in.minutes[i] = t.toString(QStringLiteral("mm"));
            in.allDay[i] = (i == 0 ? edit.task.着手予定_フラグ : edit.task.完了予定_フラグ) == 1;
        }
        edit.addCheckList(QStringLiteral("新しい項目"));
        QVERIFY(!edit.takeInput(in, kToday));
    }

private slots:
    void init()
    {
        m_platform = std::make_unique<test::TestPlatform>();
        m_file = std::make_unique<ScheduleDb>();
        QVERIFY(m_file->ok());
        shell::settings() = shell::Settings{};
        test::setScheduleSettings();
        m_engine = std::make_unique<EngineDatabase>(m_file->filePath());
        m_rs = std::make_unique<db::RecordSource>();
        m_rs->setDatabase(m_engine->handle());
    }
    void cleanup()
    {
        m_rs.reset();
        m_engine.reset();
        m_file.reset();
        m_platform.reset();
        shell::settings() = shell::Settings{};
    }

    void aChangeElsewhereRefusesTheSave_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("the task") << QStringLiteral("UPDATE T_作業 SET メモ = '他の端末' WHERE ＩＤ = 1");
        QTest::newRow("a checklist item") << QStringLiteral("UPDATE T_チェックリスト SET チェック = 1 - チェック "
                                                            "WHERE ＩＤ = (SELECT min(ＩＤ) FROM T_チェックリスト WHERE 作業_ＩＤ = 1)");
        QTest::newRow("a document added")
            << QStringLiteral("INSERT INTO T_ドキュメント (作業_ＩＤ, 内容, パス) VALUES (1, '写真', '/d/a.jpg')");
        QTest::newRow("deleted") << QStringLiteral("DELETE FROM T_チェックリスト WHERE 作業_ＩＤ = 1; "
                                                   "DELETE FROM T_ドキュメント WHERE 作業_ＩＤ = 1; DELETE FROM T_作業 WHERE ＩＤ = 1");
    }
    void aChangeElsewhereRefusesTheSave()
    {
        QFETCH(QString, elsewhere);
        TaskEdit edit;
        openAndChange(edit, stored(), QStringLiteral("自分の変更"));
        m_engine->otherTool(elsewhere);
        const QStringList theirs = stateOf(m_engine->db(), m_task);
        QCOMPARE(errorOf(edit.save(*m_rs)), int(db::ChangedElsewhere));
        QCOMPARE(stateOf(m_engine->db(), m_task), theirs);
        // Nothing in memory moved on: the user's input is still there to copy out.
        QCOMPARE(edit.task.内容, QStringLiteral("自分の変更"));
    }

    // The schedule window hands the editor its own copy: when another desk saved the task
    // since the list was read, the editor shows old values and must not write over them.
    void aStaleCopyFromTheListIsRefused()
    {
        Work handed = stored();
        m_engine->otherTool(QStringLiteral("UPDATE T_作業 SET 内容 = '他の端末の名前' WHERE ＩＤ = 1"));
        const QStringList theirs = stateOf(m_engine->db(), m_task);
        TaskEdit edit;
        openAndChange(edit, handed, QStringLiteral("自分の変更"));
        QCOMPARE(errorOf(edit.save(*m_rs)), int(db::ChangedElsewhere));
        QCOMPARE(stateOf(m_engine->db(), m_task), theirs);
    }

    // Saving twice through 更新 (the editor reads the task again after a save), and a value
    // changed elsewhere and changed back, are no conflicts.
    void ownSavesAndChangedBackPass()
    {
        TaskEdit edit;
        openAndChange(edit, stored(), QStringLiteral("一回目"));
        QVERIFY(edit.save(*m_rs).ok());
        QVERIFY(edit.reloadAfterSave(*m_rs).ok());
        edit.addCheckList(QStringLiteral("もう一つ"));
        m_engine->otherTool(QStringLiteral("UPDATE T_作業 SET メモ = '途中' WHERE ＩＤ = 1"));
        m_engine->otherTool(QStringLiteral("UPDATE T_作業 SET メモ = %1 WHERE ＩＤ = 1")
                                .arg(edit.task.メモ.isNull() ? QStringLiteral("NULL")
                                                              : QLatin1Char('\'') + edit.task.メモ + QLatin1Char('\'')));
        QVERIFY(edit.save(*m_rs).ok());
        QCOMPARE(m_engine->db().firstRow(QStringLiteral("SELECT 内容 FROM T_作業 WHERE ＩＤ = 1"))->value(0).toString(),
                 QStringLiteral("一回目"));
        QCOMPARE(m_engine->db().snapshot(QStringLiteral("SELECT * FROM T_チェックリスト WHERE 作業_ＩＤ = 1 AND 内容 IN "
                                                        "('新しい項目', 'もう一つ')")).size(), 2);
    }

    // A regular schedule opened in its dialog and changed (or removed) on another desk:
    // neither its store nor its remove writes; reopened, both work.
    void aRuleChangedElsewhereIsNeitherStoredNorRemoved()
    {
        const Work task = stored();
        RegularEdit made;
        made.Add_Proc(task, {}, {}, kToday);
        QVERIFY(made.store(*m_rs).ok());
        const qint32 rule = made.rule.ID;
        // The rules, and the master task with its lists, as stored.
        const auto ruleState = [&] {
            QStringList rows = stateOf(m_engine->db(), made.rule.作業_ID);
            for (const auto& row : m_engine->db().snapshot(QStringLiteral("SELECT * FROM T_定期スケジュール ORDER BY ＩＤ"))) {
                QStringList cells;
                for (const QVariant& v : row.values())
                    cells << v.toString();
                rows << cells.join('|');
            }
            return rows;
        };

        RegularEdit open;
        QVERIFY(open.Update_Proc(task, {}, {}, rule, *m_rs, kToday).ok());
        m_engine->otherTool(QStringLiteral("UPDATE T_定期スケジュール SET 日_間隔 = 9 WHERE ＩＤ = %1").arg(rule));
        const QStringList theirs = ruleState();
        QCOMPARE(errorOf(open.store(*m_rs)), int(db::ChangedElsewhere));
        QCOMPARE(errorOf(open.remove(*m_rs)), int(db::ChangedElsewhere));
        QCOMPARE(ruleState(), theirs);

        RegularEdit again;
        QVERIFY(again.Update_Proc(task, {}, {}, rule, *m_rs, kToday).ok());
        QVERIFY(again.store(*m_rs).ok());
        QVERIFY(again.remove(*m_rs).ok()); // its own store is no change elsewhere
        QVERIFY(m_engine->db().snapshot(QStringLiteral("SELECT * FROM T_定期スケジュール WHERE ＩＤ = ?"), {rule}).isEmpty());
    }

    // A template deleted from the template window's list: only as listed.
    void aTemplateChangedElsewhereIsNotDeleted()
    {
        m_engine->otherTool(QStringLiteral("INSERT INTO T_作業 (状態フラグ, 内容) VALUES (99, '車検の型')"));
        Works listed;
        QVERIFY(Load_Templates(listed, *m_rs).ok());
        std::optional<Work> shown;
        for (const Work& w : listed) {
            if (w.内容 == QStringLiteral("車検の型"))
                shown = w;
        }
        QVERIFY(shown);
        m_engine->otherTool(QStringLiteral("UPDATE T_作業 SET メモ = '他の端末' WHERE ＩＤ = %1").arg(shown->ID));
        QCOMPARE(errorOf(Delete_Template(shown->ID, *m_rs, &*shown)), int(db::ChangedElsewhere));
        QCOMPARE(stateOf(m_engine->db(), shown->ID).size(), 1);

        QVERIFY(Load_Templates(listed, *m_rs).ok());
        for (const Work& w : listed) {
            if (w.ID == shown->ID)
                shown = w;
        }
        QVERIFY(Delete_Template(shown->ID, *m_rs, &*shown).ok());
        QVERIFY(stateOf(m_engine->db(), shown->ID).isEmpty());
    }
};

MV_TEST_CLASS(TestTaskDesks)
#include "tst_taskdesks.moc"
