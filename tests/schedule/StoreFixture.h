#pragma once
// A work-schedule database for the task-store tests: the built template copied into a
// temporary folder (sample tasks 1-7, each with checklist items), on this run's engine
// (the file itself, or its copy on the test server: support/EngineDatabase.h), a fixed
// clock and known schedule settings, and plain SQL through the handle to see what was
// stored.

#include "db/Database.h"
#include "db/RecordSource.h"
#include "schedule/core/Records.h"
#include "schedule/core/RegularSchedules.h"
#include "shell/core/Config.h"
#include "support/EngineDatabase.h"
#include "support/TestPlatform.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace mv::test {

// The four record sources the schedule window hands to the regular-schedule procedures.
struct Sources {
    explicit Sources(const db::DatabaseHandle& database)
    {
        for (db::RecordSource* rs : {&regular, &work, &work1, &manage})
            rs->setDatabase(database);
    }
    db::RecordSource regular, work, work1, manage;
    schedule::RegularSources refs{regular, work, work1, manage};
};

inline QString scheduleTemplatePath()
{
    return QStringLiteral(MV_PROGRAM_DIR "/初期化DB2.mdb");
}

class ScheduleDb {
public:
    ScheduleDb()
        : m_engine(copiedTemplate())
    {
    }

    bool ok() const { return m_ok; }
    // The database of this run: every window, store and check of the tests works on it.
    const db::DatabaseHandle& handle() const { return m_engine.handle(); }
    bool server() const { return m_engine.server(); }
    // The file the template was copied to (on a server run only the copy's starting point).
    const QString& filePath() const { return m_path; }
    QString dirPath() const { return m_dir.path(); }
    db::Database db() const { return m_engine.db(); }

    // Makes the engine refuse a write with `message`: `event` is INSERT, UPDATE or DELETE on
    // `table`; `when` a condition on NEW or OLD (empty: every row). SQLite's trigger, or the
    // server's trigger function of the same name.
    void refuse(const QString& name, const QString& event, const QString& table, const QString& when = {},
                const QString& message = QStringLiteral("refused by test")) const
    {
        if (server()) {
            db().executeScript(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                                              "AS $$BEGIN RAISE EXCEPTION '%2'; END$$;"
                                              "CREATE TRIGGER %1 BEFORE %3 ON %4 FOR EACH ROW %5 EXECUTE FUNCTION %1();")
                                   .arg(name, message, event, table,
                                        when.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(when)));
            return;
        }
        db().executeScript(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, '%5'); END;")
                               .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when, message));
    }
    void dropRefusal(const QString& name, const QString& table) const
    {
        db().executeScript(server() ? QStringLiteral("DROP TRIGGER %1 ON %2; DROP FUNCTION %1();").arg(name, table)
                                    : QStringLiteral("DROP TRIGGER %1;").arg(name));
    }

    QVariant value(const QString& sql, const QVariantList& values = {}) const
    {
        const auto row = db().firstRow(sql, values);
        return row ? row->value(0) : QVariant();
    }
    qint64 count(const QString& sqlFromWhere, const QVariantList& values = {}) const
    {
        return value(QStringLiteral("SELECT count(*) ") + sqlFromWhere, values).toLongLong();
    }
    // The first column of every row, joined by commas (the query says the order).
    QString joined(const QString& sql, const QVariantList& values = {}) const
    {
        QStringList texts;
        for (const auto& row : db().snapshot(sql, values))
            texts << row.value(0).toString();
        return texts.join(u',');
    }
    // A task column by name, as stored.
    QVariant taskColumn(qint32 id, const QString& column) const
    {
        return value(QStringLiteral("SELECT \"%1\" FROM T_作業 WHERE ＩＤ = ?").arg(column), {id});
    }
    // The texts of a task's checklist in stored order.
    QStringList checkListTexts(qint32 taskId) const
    {
        QStringList texts;
        for (const auto& row : db().snapshot(QStringLiteral("SELECT 順序番号, 内容, チェック FROM T_チェックリスト "
                                                            "WHERE 作業_ＩＤ = ? ORDER BY 順序番号, ＩＤ"),
                                             {taskId}))
            texts << QStringLiteral("%1:%2:%3").arg(row.value(0).toInt()).arg(row.value(1).toString()).arg(row.value(2).toInt());
        return texts;
    }

private:
    QString copiedTemplate()
    {
        m_path = m_dir.filePath(QStringLiteral("schedule.mdb"));
        m_ok = QFile::copy(scheduleTemplatePath(), m_path)
            && QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        return m_path;
    }

    QTemporaryDir m_dir;
    QString m_path;
    bool m_ok = false;
    EngineDatabase m_engine; // last: made from the copied file
};

// Schedule settings that differ from every zero default.
inline void setScheduleSettings()
{
    auto& d = shell::settings().data;
    d.Begin_TimeFlag = 1;
    d.Begin_Time = (9 * 60 + 30) / 1440.0;     // 09:30
    d.Complete_TimeFlag = 0;
    d.Complete_Time = (17 * 60 + 15) / 1440.0; // 17:15
    d.Sch_Notice_Flag = 1;
    d.NoticeMinites = 45;
}

// A task with every member set, each to a value of its own.
inline schedule::Work fullWork()
{
    schedule::Work w;
    w.Key = QStringLiteral("ID0");
    w.Status = QStringLiteral("NEW");
    w.状態フラグ = 1;
    w.内容 = QStringLiteral("納車準備\n洗車と点検");
    w.メモ = QStringLiteral("メモ\r\n二行目");
    w.場所 = QStringLiteral("整備工場");
    w.担当_フラグ = 1;
    w.担当_名前 = QStringLiteral("田中 （タナカ）");
    w.担当_ID = 11;
    w.対象_フラグ = 1;
    w.対象_名前 = QStringLiteral("顧客： 山本 （ヤマモト）");
    w.対象_ID = 12;
    w.関連1_フラグ = 1;
    w.関連1_名前 = QStringLiteral("車両： アクア");
    w.関連1_ID = 13;
    w.関連2_フラグ = 0;
    w.関連2_名前 = QStringLiteral("見積書");
    w.関連2_ID = 14;
    w.取引先_フラグ = 1;
    w.取引先_名前 = QStringLiteral("取引先： 部品商会");
    w.取引先_ID = 15;
    w.着手予定_フラグ = 1;
    w.着手予定_日付 = QDate(2026, 6, 10);
    w.着手予定_時刻 = QTime(9, 5);
    w.着手実績_日付 = QDate(2026, 6, 11);
    w.着手実績_時刻 = QTime(10, 6, 7);
    w.完了予定_フラグ = 0;
    w.完了予定_日付 = QDate(2026, 6, 12);
    w.完了予定_時刻 = QTime(17, 30);
    w.完了実績_日付 = QDate(2026, 6, 13);
    w.完了実績_時刻 = QTime(18, 45);
    w.着手通知_フラグ = 1;
    w.着手通知_状態コード = 1;
    w.着手通知_分設定 = 7.5;
    w.定期_フラグ = 1;
    w.定期_ID = 21;
    return w;
}

} // namespace mv::test
