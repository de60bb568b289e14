// The schedule window over a month of future days on a work schedule of 100 000 tasks over
// three years with 500 regular-schedule rules: each day's list loaded as the window loads
// it (the day's query read into Work records through the task store, and the tasks the
// rules make for that day in memory, merged in), against the same queries stepped with
// the SQLite C API; the daily upkeep catching up 30 missed days; and a catch-up of 365
// missed days, timed against plain inserts of the very rows it stored, in one transaction.
// Medians of several runs in one process. Prints its figures; never fails on time.
//
// With --engine postgresql the generated file is moved to a server database with
// db::copyDatabase (the engine option: ServerBench.h; without a URI a temporary local
// server is started and removed again); every run works on a copy the server makes of it
// (CREATE DATABASE … TEMPLATE), and the floor is the same statements through plain libpq:
// the day's queries run with PQexecParams and every value read, and the catch-up's rows
// inserted with one prepared statement in one transaction.
//
//   bench_schedule_month [--engine sqlite|postgresql|postgresql=<URI>] [tasks] [rules]

#include "ScheduleGenerator.h"
#include "ServerBench.h"

#include "db/Database.h"
#include "db/pg/PgSql.h"
#include "db/RecordSource.h"
#include "platform/core/Platform.h"
#include "schedule/core/Announcements.h"
#include "schedule/core/RegularSchedules.h"
#include "schedule/core/TaskStore.h"
#include "shell/core/Config.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace mv;
using namespace mv::schedule;

namespace {

constexpr int kDays = 30;
constexpr int kViewRuns = 9;
constexpr int kUpkeepRuns = 3;
constexpr int kCatchUpDays = 365;
constexpr int kCatchUpRuns = 3;

long long sink = 0; // keeps the reads from being optimised away

// A benchmark has nobody to answer a message: print it and count it.
class PrintedMessages final : public platform::MessageBoxes {
public:
    Answer show(QWidget*, const QString& title, const QString& text, Icon, Buttons) override
    {
        ++count;
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(text));
        return Answer::Ok;
    }
    int count = 0;
};

// The window's day list of a day after today ("当日の作業を表示"): tasks not started that
// day, in progress and not due before it, completed and cancelled that day.
const QString kFutureDayQuery = QStringLiteral(
    "SELECT * FROM T_作業 WHERE (((T_作業.状態フラグ) = 0) AND ((T_作業.着手予定_日付) = ?))  OR "
    "(((T_作業.状態フラグ) = 1) AND ((T_作業.完了予定_日付) >= ?))  OR "
    "(((T_作業.状態フラグ) = 2) AND ((T_作業.着手予定_日付) = ?)) OR "
    "(((T_作業.状態フラグ) = 3) AND ((T_作業.着手予定_日付) = ?)) "
    "ORDER BY T_作業.着手予定_日付, T_作業.着手予定_時刻, T_作業.ＩＤ;");
// What generation reads (RegularSchedules.cpp): the rules active on the day, the rule
// links of the day's tasks, and the masters of the rules that make a task, in one query.
const char* kRulesActiveOn =
    "SELECT * FROM T_定期スケジュール WHERE (((T_定期スケジュール.期間_終了フラグ) = 1) AND "
    "((T_定期スケジュール.期間_開始日) <= ?1) AND ((T_定期スケジュール.期間_終了日) >= ?1)) OR "
    "(((T_定期スケジュール.期間_終了フラグ) = 0) AND ((T_定期スケジュール.期間_開始日) <= ?1)) "
    "ORDER BY T_定期スケジュール.着手_時刻;";
const char* kRuleLinksOfDay = "SELECT ＩＤ, 定期_ＩＤ FROM T_作業 WHERE (((T_作業.着手予定_日付)=?1));";

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

struct Sources {
    explicit Sources(const db::DatabaseHandle& database)
    {
        for (db::RecordSource* rs : {&schedule, &regular, &work, &work1, &manage})
            rs->setDatabase(database);
    }
    db::RecordSource schedule, regular, work, work1, manage;
    RegularSources refs{regular, work, work1, manage};
};

// One day's list as the window loads it. Returns the number of rows shown.
int loadFutureDay(Sources& sources, const QDate& day)
{
    Works list;
    const QueryResult found = Query_Data_Proc(sources.schedule, kFutureDayQuery, {day, day, day, day});
    for (; found && !sources.schedule.eof(); sources.schedule.moveNext()) {
        Work task;
        (void)Read_Work_Proc(task, sources.schedule);
        list.add(std::move(task));
    }
    Works made;
    bool flag = false;
    (void)Make_Regular_Tasks(sources.refs, day, made, flag);
    if (flag)
        Merge_Regular_Tasks(list, made);
    for (const Work& task : list)
        sink += task.内容.size();
    return list.size();
}

// ---- the same queries on the C API ----------------------------------------------------------

// The floor of the day views: the same statements, every column of every row read.
class Raw {
public:
    virtual ~Raw() = default;
    virtual int run(const QByteArray& sql, const QVariantList& values) = 0;
    virtual QString plan(const QString& sql) = 0;
};

class RawFile final : public Raw {
public:
    explicit RawFile(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~RawFile() override { sqlite3_close_v2(m_db); }

    // Steps `sql` with its dates and keys bound and reads every column as text.
    int run(const QByteArray& sql, const QVariantList& values) override
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr);
        for (int i = 0; i < values.size(); ++i) {
            if (values[i].typeId() == QMetaType::QDate) {
                const QByteArray text = values[i].toDate().toString(Qt::ISODate).toUtf8();
                sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(stmt, i + 1, values[i].toLongLong());
            }
        }
        int rows = 0;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c)
                sink += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) ? 1 : 0);
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    QString plan(const QString& sql) override
    {
        QString out;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out += QStringLiteral("    %1\n").arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))));
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* m_db = nullptr;
};

class RawServer final : public Raw {
public:
    explicit RawServer(const db::DatabaseHandle& database) : m_plain(database.serverSettings()) {}

    int run(const QByteArray& sql, const QVariantList& values) override
    {
        qsizetype bytes = 0;
        const int rows = m_plain.run(QString::fromUtf8(sql), values, &bytes);
        sink += bytes;
        return rows;
    }
    // The plan for one value of each placeholder (a day, or a task ID).
    QString plan(const QString& sql) override
    {
        QString out;
        const QDate day(2026, 6, 11);
        const QVariantList values(db::pg::translate(sql).parameterCount, QVariant(day));
        for (const QString& line : m_plain.lines(QStringLiteral("EXPLAIN ") + sql, values))
            out += QStringLiteral("    %1\n").arg(line);
        return out;
    }

private:
    bench::PlainServer m_plain;
};

// The rows a catch-up stored, read back so that the same rows can be inserted plainly.
struct StoredRows {
    QString table;
    QStringList columns;
    std::vector<QVariantList> rows;
};

StoredRows readRows(const db::Database& database, const QString& table, const QString& where, const QVariantList& values)
{
    StoredRows out;
    out.table = table;
    database.forEach(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY ＩＤ").arg(table, where), values,
                     [&](const db::Row& row) {
                         if (out.columns.isEmpty())
                             out.columns = row.columns().names();
                         out.rows.push_back(row.values());
                         return true;
                     });
    return out;
}

// Inserts `sets` row by row with prepared statements in one transaction on the C API:
// the least any catch-up that stores these rows has to do. Returns the milliseconds.
double plainInserts(const db::DatabaseHandle& database, const std::vector<StoredRows>& sets)
{
    if (database.isServer()) {
        bench::PlainServer plain(database.serverSettings());
        QElapsedTimer timer;
        timer.start();
        plain.exec("BEGIN");
        for (const StoredRows& set : sets)
            plain.insertRows(set.table, set.columns, set.rows);
        plain.exec("COMMIT");
        return msSince(timer);
    }
    const QString path = database.filePath();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const StoredRows& set : sets) {
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(set.table, set.columns.join(QStringLiteral(", ")),
                                     QStringLiteral("?, ").repeated(int(set.columns.size())).chopped(2));
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "plain insert: %s\n", sqlite3_errmsg(db));
        for (const QVariantList& row : set.rows) {
            for (int i = 0; i < row.size(); ++i) {
                const QVariant& v = row[i];
                if (v.isNull()) {
                    sqlite3_bind_null(stmt, i + 1);
                } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                    sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
                } else if (v.typeId() == QMetaType::Double) {
                    sqlite3_bind_double(stmt, i + 1, v.toDouble());
                } else {
                    const QByteArray text = v.toString().toUtf8();
                    sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(stmt) != SQLITE_DONE)
                std::fprintf(stderr, "plain insert: %s\n", sqlite3_errmsg(db));
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = msSince(timer);
    sqlite3_close_v2(db);
    return ms;
}

// Fresh copies of the generated schedule: of the file, or made by the server from the
// database the file was moved to.
class Copies {
public:
    Copies(const QTemporaryDir& dir, const QString& generated) : m_dir(dir), m_generated(generated) {}
    Copies(const QTemporaryDir& dir, bench::BenchServer& server, const db::DatabaseHandle& moved)
        : m_dir(dir), m_server(&server), m_moved(moved.serverSettings().value(QStringLiteral("dbname")))
    {
    }

    db::DatabaseHandle fresh(const QString& name) const
    {
        if (m_server) {
            const auto copy = m_server->newDatabase(m_moved);
            if (!copy)
                std::exit(2);
            return *copy;
        }
        const QString copy = m_dir.filePath(name + QStringLiteral(".mdb"));
        QFile::remove(copy);
        QFile::copy(m_generated, copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        return db::DatabaseHandle::file(copy);
    }

private:
    const QTemporaryDir& m_dir;
    QString m_generated;
    bench::BenchServer* m_server = nullptr;
    QString m_moved;
};

// A fresh copy whose last upkeep ran `daysAgo` days before today, and the highest task ID
// before the upkeep.
std::pair<db::DatabaseHandle, qint64> prepareCopy(const Copies& copies, const QString& name, const QDate& today, int daysAgo,
                                                  const QDate& limit)
{
    const db::DatabaseHandle copy = copies.fresh(name);
    const db::Database database = copy.open();
    database.execute(QStringLiteral("INSERT INTO T_スケジュール管理 (最終スケジュール日, 保存満期日) VALUES (?, ?)"),
                     {today.addDays(-daysAgo), limit});
    return {copy, database.firstRow(QStringLiteral("SELECT max(ＩＤ) FROM T_作業"))->value(0).toLongLong()};
}

// The raw form of one day: the day's query, then what generation reads.
void rawDay(Raw& raw, const QDate& day, const std::vector<qint32>& masters)
{
    raw.run(kFutureDayQuery.toUtf8(), {day, day, day, day});
    raw.run(kRulesActiveOn, {day});
    raw.run(kRuleLinksOfDay, {day});
    if (masters.empty())
        return;
    QVariantList keys;
    for (const qint32 id : masters)
        keys << id;
    raw.run(QStringLiteral("SELECT * FROM T_作業 WHERE ＩＤ IN (%1);")
                .arg(QStringLiteral("?, ").repeated(int(keys.size())).chopped(2))
                .toUtf8(),
            keys);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrintedMessages messages;
    platform::Services seams = platform::services();
    seams.messages = &messages;
    const platform::InstalledServices installed(seams);

    QStringList args = app.arguments().mid(1);
    const auto engine = bench::takeEngineOption(args);
    if (!engine || args.size() > 2) {
        std::fprintf(stderr, "usage: bench_schedule_month [--engine sqlite|postgresql|postgresql=<URI>] [tasks] [rules]\n");
        return 2;
    }
    bench::ScheduleVolume volume;
    if (args.size() > 0)
        volume.tasks = std::max(100, args[0].toInt());
    if (args.size() > 1)
        volume.rules = std::max(1, args[1].toInt());
    const QDate today = volume.today;

    QTemporaryDir dir;
    const QString generated = dir.filePath("schedule.mdb");
    QElapsedTimer timer;
    timer.start();
    if (!bench::generateScheduleFile(QStringLiteral(MV_PROGRAM_DIR "/初期化DB2.mdb"), generated, volume))
        return 2;
    std::printf("bench_schedule_month: %d tasks from %s to %s, %d rules, today %s (generated in %.0f ms)\n",
                volume.tasks, qPrintable(volume.first.toString(Qt::ISODate)), qPrintable(volume.last.toString(Qt::ISODate)),
                volume.rules, qPrintable(today.toString(Qt::ISODate)), msSince(timer));

    // On a server: the file moved to a database there, which only serves as the original of
    // the copies every part of the benchmark works on.
    std::optional<bench::BenchServer> server;
    std::unique_ptr<Copies> copies;
    if (engine->server) {
        server.emplace(*engine);
        if (!server->ready()) {
            std::fprintf(stderr, "no server: %s\n", qPrintable(server->problem()));
            return 2;
        }
        timer.restart();
        const auto moved = server->copyOf(generated);
        if (!moved)
            return 2;
        std::printf("engine: postgresql (%s, copied in %.0f ms)\n", qPrintable(moved->displayText()), msSince(timer));
        copies = std::make_unique<Copies>(dir, *server, *moved);
    } else {
        std::printf("engine: sqlite\n");
        copies = std::make_unique<Copies>(dir, generated);
    }
    const db::DatabaseHandle viewed = server ? copies->fresh(QStringLiteral("views")) : db::DatabaseHandle::file(generated);

    // ---- the day lists of the coming month -------------------------------------------------
    std::vector<QDate> days;
    for (int i = 1; i <= kDays; ++i)
        days.push_back(today.addDays(i));

    Sources sources(viewed);
    std::vector<std::vector<qint32>> masters; // per day, the masters generation reads
    int rowsShown = 0;
    int madeInMemory = 0;
    for (const QDate& day : days) {
        Works made;
        bool flag = false;
        (void)Make_Regular_Tasks(sources.refs, day, made, flag);
        std::vector<qint32> ids;
        for (const Work& w : made)
            ids.push_back(w.ID);
        masters.push_back(ids);
        madeInMemory += made.size();
        rowsShown += loadFutureDay(sources, day);
    }

    // The window's way and the raw way take turns, so that a busy machine weighs on both alike.
    std::unique_ptr<Raw> rawEngine;
    if (viewed.isServer())
        rawEngine = std::make_unique<RawServer>(viewed);
    else
        rawEngine = std::make_unique<RawFile>(generated);
    Raw& raw = *rawEngine;
    std::vector<double> viewRuns, queryOnlyRuns, rawRuns, rawQueryOnlyRuns;
    for (int run = 0; run < kViewRuns; ++run) {
        timer.restart();
        for (const QDate& day : days)
            loadFutureDay(sources, day);
        viewRuns.push_back(msSince(timer) / kDays);

        timer.restart();
        for (std::size_t i = 0; i < days.size(); ++i)
            rawDay(raw, days[i], masters[i]);
        rawRuns.push_back(msSince(timer) / kDays);

        timer.restart();
        for (const QDate& day : days) {
            const QueryResult found = Query_Data_Proc(sources.schedule, kFutureDayQuery, {day, day, day, day});
            for (; found && !sources.schedule.eof(); sources.schedule.moveNext()) {
                Work task;
                (void)Read_Work_Proc(task, sources.schedule);
                sink += task.ID;
            }
        }
        queryOnlyRuns.push_back(msSince(timer) / kDays);

        timer.restart();
        for (const QDate& day : days)
            raw.run(kFutureDayQuery.toUtf8(), {day, day, day, day});
        rawQueryOnlyRuns.push_back(msSince(timer) / kDays);
    }

    // The announcement list, built at every loading of the day list: today's and tomorrow's
    // tasks asking for one, and tomorrow's tasks of the rules made in memory.
    std::vector<double> announceRuns;
    Announcements announcements;
    int announceable = 0;
    for (int run = 0; run < kViewRuns; ++run) {
        timer.restart();
        for (const QDate& day : days) {
            (void)announcements.build(sources.schedule, sources.refs, day);
            announceable += announcements.list().size();
        }
        announceRuns.push_back(msSince(timer) / kDays);
    }

    // ---- the upkeep after 30 days away --------------------------------------------------------
    // The retention is set so that the last upkeep's limit was the first day of the span:
    // this one removes a month of old tasks, as it would after a month away.
    shell::ConfigData settings;
    settings.Sch_Regular_Reset_Flag = 1;
    settings.SchSaveDates = qint16(volume.first.daysTo(today.addDays(-kDays)));
    const QDate limit = today.addDays(-settings.SchSaveDates);
    std::vector<double> upkeepRuns;
    qint64 expiring = 0;
    qint64 stored = 0;
    for (int run = 0; run < kUpkeepRuns; ++run) {
        const db::DatabaseHandle copy = copies->fresh(QStringLiteral("upkeep%1").arg(run));
        qint64 lastId = 0;
        {
            const db::Database database = copy.open();
            database.execute(QStringLiteral("INSERT INTO T_スケジュール管理 (最終スケジュール日, 保存満期日) VALUES (?, ?)"),
                             {today.addDays(-kDays), volume.first});
            lastId = database.firstRow(QStringLiteral("SELECT max(ＩＤ) FROM T_作業"))->value(0).toLongLong();
            expiring = database.firstRow(QStringLiteral("SELECT count(*) FROM T_作業 WHERE 状態フラグ IN (2, 3) "
                                                        "AND 着手予定_日付 < ?"),
                                         {limit})
                           ->value(0)
                           .toLongLong();
        }
        Sources upkeepSources(copy);
        ScheduleManage manage;
        timer.restart();
        const bool ok = Daily_Upkeep_Proc(upkeepSources.refs, manage, today, settings).result.ok();
        upkeepRuns.push_back(msSince(timer));
        if (!ok)
            std::fprintf(stderr, "the upkeep reported a failure\n");
        const db::Database database = copy.open();
        stored = database.firstRow(QStringLiteral("SELECT count(*) FROM T_作業 WHERE ＩＤ > ?"), {lastId})->value(0).toLongLong();
        if (database.exists(QStringLiteral("SELECT 1 FROM T_作業 WHERE 状態フラグ IN (2, 3) AND 着手予定_日付 < ?"), {limit}))
            std::fprintf(stderr, "the upkeep left old tasks behind\n");
    }

    // ---- a year away: 365 days caught up ----------------------------------------------------
    // Nothing is old enough to go, so the upkeep's time is the making and storing of tasks.
    shell::ConfigData yearAway;
    yearAway.Sch_Regular_Reset_Flag = 1;
    yearAway.SchSaveDates = qint16(volume.first.daysTo(today));
    std::vector<double> catchUpRuns, insertRuns;
    qint64 yearTasks = 0, yearLines = 0;
    for (int run = 0; run < kCatchUpRuns; ++run) {
        const auto [copy, lastId] = prepareCopy(*copies, QStringLiteral("year%1").arg(run), today, kCatchUpDays, volume.first);
        std::vector<StoredRows> sets;
        {
            Sources catchUpSources(copy);
            ScheduleManage manage;
            timer.restart();
            const bool ok = Daily_Upkeep_Proc(catchUpSources.refs, manage, today, yearAway).result.ok();
            catchUpRuns.push_back(msSince(timer));
            if (!ok || manage.最終スケジュール日 != today)
                std::fprintf(stderr, "the catch-up reported a failure\n");
            const db::Database database = copy.open();
            sets.push_back(readRows(database, QStringLiteral("T_作業"), QStringLiteral("ＩＤ > ?"), {lastId}));
            sets.push_back(readRows(database, QStringLiteral("T_チェックリスト"), QStringLiteral("作業_ＩＤ > ?"), {lastId}));
            sets.push_back(readRows(database, QStringLiteral("T_ドキュメント"), QStringLiteral("作業_ＩＤ > ?"), {lastId}));
        }
        yearTasks = qint64(sets[0].rows.size());
        yearLines = qint64(sets[1].rows.size() + sets[2].rows.size());
        const db::DatabaseHandle plain = prepareCopy(*copies, QStringLiteral("plain%1").arg(run), today, kCatchUpDays, volume.first).first;
        insertRuns.push_back(plainInserts(plain, sets));
    }

    // The same catch-up the way it was done before: one transaction a day.
    double perDayMs = 0;
    {
        const db::DatabaseHandle copy = prepareCopy(*copies, QStringLiteral("perday"), today, kCatchUpDays, volume.first).first;
        Sources perDay(copy);
        timer.restart();
        for (QDate day = today.addDays(1 - kCatchUpDays); day <= today; day = day.addDays(1)) {
            if (!Store_Regular_Tasks(perDay.refs, day))
                std::fprintf(stderr, "a day of the catch-up failed\n");
        }
        perDayMs = msSince(timer);
    }

    const double dayView = median(viewRuns);
    const double rawMs = median(rawRuns);
    std::printf("  %d future days, %.1f rows shown a day (%.1f made by rules in memory)\n", kDays,
                double(rowsShown) / kDays, double(madeInMemory) / kDays);
    std::printf("  day query alone: record source + Read_Work_Proc %.2f ms, %s %.2f ms a day\n", median(queryOnlyRuns),
                viewed.isServer() ? "plain libpq" : "sqlite3_step", median(rawQueryOnlyRuns));
    std::printf("  upkeep: %lld old tasks removed, %lld tasks of %d days stored\n", expiring, stored, kDays);
    std::printf("  plan of the day query:\n%s", qPrintable(raw.plan(kFutureDayQuery)));
    std::printf("  plan of the rule links of a day:\n%s", qPrintable(raw.plan(QString::fromUtf8(kRuleLinksOfDay))));
    std::printf("  catch-up of %d days: %lld tasks and %lld checklist items and documents stored\n", kCatchUpDays,
                yearTasks, yearLines);
    std::printf("  announcement list: %.1f tasks a day\n", double(announceable) / (kViewRuns * kDays));
    std::printf("day_view_ms: %.2f\n", dayView);
    std::printf("announcement_list_ms: %.2f\n", median(announceRuns));
    std::printf("upkeep_ms: %.1f\n", median(upkeepRuns));
    std::printf("raw_ms: %.2f\n", rawMs);
    std::printf("day_view_ratio: %.2f\n", dayView / rawMs);
    const double catchUp = median(catchUpRuns);
    const double inserts = median(insertRuns);
    std::printf("  the same catch-up with one transaction a day: %.1f ms\n", perDayMs);
    std::printf("catchup_ms: %.1f\n", catchUp);
    std::printf("inserts_ms: %.1f\n", inserts);
    std::printf("ratio: %.2f\n", catchUp / inserts);
    return messages.count > 0 || sink == 42 ? 1 : 0;
}
