// Four desks saving at once: each desk is a process of its own with its own connection (as
// four Motorvale programs on four desks), opening and saving overlapping customers,
// insurance policies with their lines and tasks with their checklists through the same core
// paths the edit windows and the task editor use (RecordEdit, InsOrders, TaskEdit). A save
// refused as changed elsewhere is reloaded and saved again later, as a user would. Before
// the saves every desk runs the daily upkeep at the same moment.
//
// Processes rather than threads: a desk is a whole program, with the connection sharing,
// settings and statics of one program, so nothing the bench shares between desks can hide
// or cause a fault that four real desks would not meet.
//
// Every save writes a mark into the record it saves: the record's memo (and the memo of the
// policy line or the text of the checklist item it changes) holds one counter per desk and
// the token of the last save ("d0=3 d1=0 d2=5 d3=1 v=2.417"). A desk increments its own
// counter over what it opened. So, counted independently of the program's own check:
//   conflicts_made      saves whose opened token was no longer the stored one when their
//                       write transaction ran: the desk opens that transaction itself (the
//                       save's own transaction nests in it as a savepoint), holds the
//                       record's row as the save would, and reads the stored token there;
//   conflicts_detected  saves refused with db::ChangedElsewhere;
//   lost_updates        successful saves whose increment is missing from the final state
//                       (per record, part and desk: successful saves minus the stored count);
//   duplicate_tasks     tasks of one rule on one day beyond the first, after the four
//                       upkeeps ran at once;
//   p50_ms, p99_ms      one save's wall time, from opening its transaction to its end.
// Prints its figures; never fails on time.

#include "ServerBench.h"

#include "datafile/core/DataDocuments.h"
#include "datafile/core/InsOrders.h"
#include "datafile/core/RecordEdit.h"
#include "db/Database.h"
#include "db/DatabaseHandle.h"
#include "db/Error.h"
#include "db/RecordSource.h"
#include "db/Transaction.h"
#include "platform/core/Platform.h"
#include "schedule/core/RegularSchedules.h"
#include "schedule/core/TaskEdit.h"
#include "schedule/core/TaskStore.h"
#include "shell/core/Config.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace mv;
using namespace Qt::StringLiterals;

namespace {

constexpr int kDesks = 4;
constexpr int kSaves = 1000;      // per desk
constexpr int kCustomers = 20;    // IDs 2 ..
constexpr int kPolicies = 10;     // IDs 2 .., each with kLines lines
constexpr int kLines = 3;
constexpr int kTasks = 10;        // each with kItems checklist items
constexpr int kItems = 3;
constexpr int kRules = 5;         // daily rules
constexpr int kCatchUpDays = 3;   // days since the last upkeep
constexpr int kOpenWindows = 3;   // records a desk holds open at once
const QDate kToday(2026, 6, 10);

enum class Kind { Customer, Policy, Task };
const char* kindName(Kind kind)
{
    return kind == Kind::Customer ? "customer" : kind == Kind::Policy ? "policy" : "task";
}

// The mark a save leaves: one counter per desk and the last save's token.
struct Mark {
    std::array<int, kDesks> counts{};
    QString token;

    static Mark parse(const QString& text)
    {
        Mark mark;
        for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
            if (part.startsWith(u"v="))
                mark.token = part.mid(2);
            for (int d = 0; d < kDesks; ++d) {
                if (part.startsWith(QStringLiteral("d%1=").arg(d)))
                    mark.counts[std::size_t(d)] = part.mid(3).toInt();
            }
        }
        return mark;
    }
    QString text() const
    {
        QString out;
        for (int d = 0; d < kDesks; ++d)
            out += QStringLiteral("d%1=%2 ").arg(d).arg(counts[std::size_t(d)]);
        return out + u"v="_s + token;
    }
    // This desk's save over what was opened.
    Mark next(int desk, const QString& newToken) const
    {
        Mark mark = *this;
        ++mark.counts[std::size_t(desk)];
        mark.token = newToken;
        return mark;
    }
};

db::DatabaseHandle handleOf(const QString& location)
{
    if (location.startsWith(u"postgresql:") || location.startsWith(u"postgres:")) {
        if (auto server = db::DatabaseHandle::server(location))
            return *server;
    }
    return db::DatabaseHandle::file(location);
}

// ---- the fixture ----------------------------------------------------------------------------

const QString kInitialMark = Mark{{}, u"0"_s}.text();

bool makeDataFile(const QString& path)
{
    QFile::remove(path);
    if (!QFile::copy(bench::programTemplates().dataFile, path)
        || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    const db::Database db = db::Database::open(path);
    db::Transaction transaction(db);
    db.execute(u"INSERT INTO T_保険種類 (保険種類_ＩＤ, 保険種類_名前) VALUES (2, '総合自動車保険')"_s);
    db.execute(u"INSERT INTO T_損保種目 (損保種目_ＩＤ, 損保種目_保険種類_ＩＤ, 損保種目_内容, 損保種目_メモ) VALUES "
               "(10, 2, '対人賠償', ''), (11, 2, '対物賠償', ''), (12, 2, '車両保険', '')"_s);
    for (int i = 0; i < kCustomers; ++i) {
        db.execute(u"INSERT INTO T_顧客 (顧客_ＩＤ, 顧客_名前, 顧客_名前_フリガナ, 顧客_メモ) VALUES (?, ?, ?, ?)"_s,
                   {2 + i, QStringLiteral("顧客%1").arg(i + 1), QStringLiteral("コキャク%1").arg(i + 1), kInitialMark});
    }
    qint64 line = 2;
    for (int i = 0; i < kPolicies; ++i) {
        db.execute(u"INSERT INTO T_保険 (保険_ＩＤ, 保険_証券番号, 保険_保険種類_ＩＤ, 保険_契約者_ＩＤ, 保険_メモ) "
                   "VALUES (?, ?, 2, ?, ?)"_s,
                   {2 + i, QStringLiteral("P-%1").arg(i + 1, 4, 10, QChar(u'0')), 2 + i, kInitialMark});
        for (int l = 0; l < kLines; ++l) {
            db.execute(u"INSERT INTO T_保険明細 (保険明細_ＩＤ, 保険明細_保険_ＩＤ, 保険明細_損保種目_ＩＤ, 保険明細_内容, "
                       "保険明細_保険料, 保険明細_メモ, 保険明細_登録日, 保険明細_更新日) "
                       "VALUES (?, ?, ?, '無制限', 10000, ?, '2026-04-01', '2026-04-01')"_s,
                       {line++, 2 + i, 10 + l, kInitialMark});
        }
    }
    transaction.commit();
    return true;
}

// The tasks the desks edit (not started, a week ahead: the upkeep leaves them alone) and
// daily rules whose tasks the upkeep makes for the days since its last run.
bool makeScheduleFile(const QString& path, std::vector<qint64>& tasks)
{
    QFile::remove(path);
    if (!QFile::copy(bench::programTemplates().schedule, path)
        || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    const db::Database db = db::Database::open(path);
    db::Transaction transaction(db);
    const QString insertTask = u"INSERT INTO T_作業 (状態フラグ, 内容, メモ, 場所, 担当_フラグ, 担当_名前, 担当_ＩＤ, "
                               "対象_フラグ, 対象_名前, 対象_ＩＤ, 関連１_フラグ, 関連１_名前, 関連１_ＩＤ, 関連２_フラグ, "
                               "関連２_名前, 関連２_ＩＤ, 取引先_フラグ, 取引先_名前, 取引先_ＩＤ, 着手予定_フラグ, "
                               "着手予定_日付, 着手予定_時刻, 完了予定_フラグ, 完了予定_日付, 完了予定_時刻, "
                               "着手通知_フラグ, 着手通知_状態コード, 着手通知_分設定, 定期_フラグ, 定期_ＩＤ) "
                               "VALUES (?, ?, ?, '店舗', 0, '', 0, 0, '', 0, 0, '', 0, 0, '', 0, 0, '', 0, "
                               "0, ?, '10:00:00', 0, ?, '11:00:00', 0, 0, 0, ?, 0)"_s;
    const auto lastId = [&] { return db.firstRow(u"SELECT max(ＩＤ) FROM T_作業"_s)->value(0).toLongLong(); };
    const QString insertItem = u"INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES (?, ?, 0, ?)"_s;
    const QDate ahead = kToday.addDays(7);
    for (int i = 0; i < kTasks; ++i) {
        db.execute(insertTask, {schedule::state::NotStarted, QStringLiteral("点検%1").arg(i + 1), kInitialMark,
                                ahead.toString(Qt::ISODate), ahead.toString(Qt::ISODate), 0});
        tasks.push_back(lastId());
        for (int n = 1; n <= kItems; ++n)
            db.execute(insertItem, {n, kInitialMark, tasks.back()});
    }
    const QDate start = kToday.addDays(-30);
    for (int i = 0; i < kRules; ++i) {
        db.execute(insertTask, {schedule::state::RegularMaster, QStringLiteral("【定期】洗車%1").arg(i + 1), QString(),
                                start.toString(Qt::ISODate), start.toString(Qt::ISODate), 1});
        const qint64 master = lastId();
        db.execute(insertItem, {1, u"準備"_s, master});
        db.execute(insertItem, {2, u"確認"_s, master});
        db.execute(u"INSERT INTO T_定期スケジュール (作業_ＩＤ, パターン区分, パターン種別, 日_間隔, 週_間隔, 週_曜日, 月_日付, "
                   "期間_開始日, 期間_終了フラグ, 期間_終了日, 着手_時刻フラグ, 着手_時刻, 完了_日数, 完了_時刻フラグ, 完了_時刻) "
                   "VALUES (?, 0, 0, 1, 1, '', '', ?, 0, NULL, 0, '10:00:00', 0, 0, '11:00:00')"_s,
                   {master, start.toString(Qt::ISODate)});
        const qint64 rule = db.firstRow(u"SELECT max(ＩＤ) FROM T_定期スケジュール"_s)->value(0).toLongLong();
        db.execute(u"UPDATE T_作業 SET 定期_ＩＤ = ? WHERE ＩＤ = ?"_s, {rule, master});
    }
    db.execute(u"DELETE FROM T_スケジュール管理"_s);
    db.execute(u"INSERT INTO T_スケジュール管理 (最終スケジュール日, 保存満期日) VALUES (?, ?)"_s,
               {kToday.addDays(-kCatchUpDays).toString(Qt::ISODate), kToday.addDays(-60).toString(Qt::ISODate)});
    transaction.commit();
    return true;
}

// ---- one desk -------------------------------------------------------------------------------

// The desks' day: the checks of typed dates read the clock.
class BenchClock final : public platform::Clock {
public:
    QDateTime now() const override { return QDateTime(kToday, QTime(9, 55)); }
};

// A record a desk holds open, as its window holds it: the opened mark of the record and of
// the part (policy line, checklist item) the desk will change.
struct Window {
    Kind kind = Kind::Customer;
    qint64 id = 0;
    int part = 0;
    Mark opened;
    Mark openedPart;
    std::unique_ptr<datafile::RecordEdit> record;
    std::unique_ptr<datafile::InsOrders> lines;
    std::unique_ptr<db::RecordSource> rs;
    std::unique_ptr<schedule::TaskEdit> task;
};

class Desk {
public:
    Desk(int number, db::DatabaseHandle data, db::DatabaseHandle schedule, const std::vector<qint64>& tasks, QTextStream& log)
        : m_number(number), m_data(std::move(data)), m_schedule(std::move(schedule)), m_tasks(tasks), m_log(log),
          m_random(std::uint32_t(20260610 + number))
    { }

    void connect()
    {
        // The desk's own connections, kept for the whole run (shared per thread by the layer).
        m_dataDb = m_data.open();
        m_scheduleDb = m_schedule.open();
        for (const db::Row& row : m_dataDb.snapshot(u"SELECT 損保種目_ＩＤ, 損保種目_内容 FROM T_損保種目"_s))
            m_categories[row.value(0).toLongLong()] = row.value(1).toString();
    }

    void upkeep()
    {
        db::RecordSource regular, work, work1, manageRs;
        for (db::RecordSource* rs : {&regular, &work, &work1, &manageRs})
            rs->setDatabase(m_schedule);
        schedule::RegularSources sources{regular, work, work1, manageRs};
        schedule::ScheduleManage manage;
        shell::ConfigData settings;
        settings.Sch_Regular_Reset_Flag = 1;
        settings.SchSaveDates = 60;
        const schedule::UpkeepResult done = schedule::Daily_Upkeep_Proc(sources, manage, kToday, settings);
        m_log << "U " << (done.result.ok() ? "ok" : "failed") << ' ' << done.days << '\n';
        for (const schedule::StoreError& e : done.result.errors())
            std::fprintf(stderr, "desk %d upkeep: %d %s\n", m_number, e.error.number, qPrintable(e.error.description));
    }

    void run()
    {
        std::deque<std::unique_ptr<Window>> open;
        while (int(open.size()) < kOpenWindows)
            open.push_back(openNew());
        for (int seq = 1; seq <= kSaves; ++seq) {
            std::unique_ptr<Window> window = std::move(open.front());
            open.pop_front();
            if (!window) {
                open.push_back(openNew());
                continue;
            }
            const Outcome outcome = save(*window, seq);
            if (outcome == Outcome::Refused && reopen(*window))
                open.push_back(std::move(window)); // reloaded: the user saves it again later
            else
                open.push_back(openNew());
        }
        for (auto& window : open) {
            if (window && window->record)
                window->record->cancel();
        }
    }

private:
    enum class Outcome { Saved, Refused, Failed };

    std::unique_ptr<Window> openNew()
    {
        auto window = std::make_unique<Window>();
        const int pick = int(m_random() % 10);
        window->kind = pick < 4 ? Kind::Customer : pick < 7 ? Kind::Policy : Kind::Task;
        switch (window->kind) {
        case Kind::Customer:
            window->id = 2 + qint64(m_random() % kCustomers);
            break;
        case Kind::Policy:
            window->id = 2 + qint64(m_random() % kPolicies);
            window->part = int(m_random() % kLines);
            break;
        case Kind::Task:
            window->id = m_tasks[m_random() % m_tasks.size()];
            window->part = int(m_random() % kItems);
            break;
        }
        if (!reopen(*window))
            return nullptr;
        return window;
    }

    // Opens (or reloads) the window's record as its window does.
    bool reopen(Window& w)
    {
        const QString id = QString::number(w.id);
        if (w.kind == Kind::Task) {
            w.rs = std::make_unique<db::RecordSource>();
            w.rs->setDatabase(m_schedule);
            w.task = std::make_unique<schedule::TaskEdit>();
            // The schedule window hands the task as its list read it.
            schedule::Work handed;
            if (!schedule::Query_Work_By_Id(*w.rs, qint32(w.id)) || !schedule::Read_Work_Proc(handed, *w.rs).ok())
                return failed(w, "read");
            if (!w.task->Update_Proc(0, handed, *w.rs).ok() || w.task->checkLists.size() != kItems)
                return failed(w, "open");
            w.opened = Mark::parse(w.task->task.メモ);
            w.openedPart = Mark::parse(w.task->checkLists.at(w.part).内容);
            return true;
        }
        if (w.record)
            w.record->cancel();
        const Family family = w.kind == Kind::Customer ? datafile::Family::Customer : datafile::Family::Insurance;
        w.record = std::make_unique<datafile::RecordEdit>(family);
        w.record->source().setDatabase(m_data);
        if (w.kind == Kind::Policy) {
            w.lines = std::make_unique<datafile::InsOrders>();
            datafile::InsOrders* lines = w.lines.get();
            // As the policy window adds its lines.
            w.record->addChildRows({.subject = {},
                                    .rows = u"SELECT * FROM T_保険明細 WHERE 保険明細_保険_ＩＤ = ? ORDER BY 保険明細_ＩＤ"_s,
                                    .write = [lines](const db::Database& database,
                                                     qint64 policyId) { lines->writeBack(database, policyId, kToday); },
                                    .remove = &datafile::InsOrders::deleteAll});
        }
        w.record->useDocuments();
        const QString memo = w.kind == Kind::Customer ? u"顧客_メモ"_s : u"保険_メモ"_s;
        const auto opened = w.record->open(id, {memo}, /*forChange*/ true);
        if (!opened.ok() || !opened->has_value())
            return failed(w, "open");
        if (!w.record->loadDocuments(w.kind == Kind::Customer ? u"顧客"_s : u"保険"_s).ok())
            return failed(w, "documents");
        w.opened = Mark::parse((**opened).at(0).toString());
        if (w.kind == Kind::Policy) {
            try {
                w.lines->load(w.record->source().database(), w.id, [this](qint64 c) { return m_categories.value(c); });
            } catch (const db::Exception& e) {
                return failed(w, "lines");
            }
            const auto active = w.lines->active();
            if (int(active.size()) != kLines)
                return failed(w, "lines");
            w.openedPart = Mark::parse(active[std::size_t(w.part)].Memo);
        }
        return true;
    }

    bool failed(const Window& w, const char* what)
    {
        std::fprintf(stderr, "desk %d: %s %lld: %s failed\n", m_number, kindName(w.kind), w.id, what);
        ++m_failures;
        return false;
    }

    // The edit the user makes and the save through the window's own path, inside the desk's
    // witness transaction: the record's row held as the save holds it, and its stored token
    // read there.
    Outcome save(Window& w, int seq)
    {
        const QString token = QStringLiteral("%1.%2").arg(m_number).arg(seq);
        const db::Database& database = w.kind == Kind::Task ? m_scheduleDb : m_dataDb;
        const auto [table, key, memo] =
            w.kind == Kind::Customer ? std::tuple(u"T_顧客"_s, u"顧客_ＩＤ"_s, u"顧客_メモ"_s)
            : w.kind == Kind::Policy ? std::tuple(u"T_保険"_s, u"保険_ＩＤ"_s, u"保険_メモ"_s)
                                     : std::tuple(u"T_作業"_s, u"ＩＤ"_s, u"メモ"_s);
        const QString newMark = w.opened.next(m_number, token).text();
        const QString newPart = w.openedPart.next(m_number, token).text();

        Outcome outcome = Outcome::Failed;
        bool stale = false;
        QString problem;
        QElapsedTimer timer;
        timer.start();
        try {
            db::Transaction witness(database);
            database.lockRow(table, key, w.id);
            const auto stored = database.firstRow(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(memo, table, key), {w.id});
            stale = !stored || Mark::parse(stored->value(0).toString()).token != w.opened.token;

            if (w.kind == Kind::Task) {
                schedule::TaskEdit& edit = *w.task;
                edit.changeCheckList(edit.checkLists.at(w.part).Key, newPart);
                const auto refusal = edit.takeInput(inputOf(edit.task, newMark), kToday);
                if (refusal) {
                    problem = u"input refused: "_s + refusal->text;
                } else if (const schedule::StoreResult saved = edit.save(*w.rs); saved.ok()) {
                    outcome = Outcome::Saved;
                } else if (saved.first() && saved.first()->error.isChangedElsewhere()) {
                    outcome = Outcome::Refused;
                } else {
                    problem = saved.first() ? saved.first()->error.description : u"failed"_s;
                }
            } else {
                if (w.kind == Kind::Policy) {
                    const datafile::InsOrder line = w.lines->active()[std::size_t(w.part)];
                    w.lines->change(line.Key, line.Name, line.Price.value_or(0), newPart);
                }
                if (const auto saved = w.record->save({{memo, newMark}}); saved.ok())
                    outcome = Outcome::Saved;
                else if (datafile::RecordEdit::refusedOverChange(saved.error()))
                    outcome = Outcome::Refused;
                else
                    problem = saved.error().error.description;
            }
            if (outcome == Outcome::Saved)
                witness.commit();
        } catch (const db::Exception& e) {
            outcome = Outcome::Failed;
            problem = e.error().description;
        }
        const qint64 micros = timer.nsecsElapsed() / 1000;
        if (outcome == Outcome::Refused && !stale)
            std::fprintf(stderr, "desk %d: %s %lld refused though nobody changed it since it was opened\n", m_number,
                         kindName(w.kind), w.id);
        if (outcome == Outcome::Failed) {
            std::fprintf(stderr, "desk %d: save of %s %lld failed: %s\n", m_number, kindName(w.kind), w.id, qPrintable(problem));
            ++m_failures;
            if (w.record)
                w.record->cancel();
        }
        m_log << "S " << kindName(w.kind) << ' ' << w.id << ' ' << w.part << ' '
              << (outcome == Outcome::Saved ? "saved" : outcome == Outcome::Refused ? "refused" : "failed") << ' '
              << (stale ? 1 : 0) << ' ' << micros << '\n';
        return outcome;
    }

    // The editor's boxes as it shows the task, with the memo typed anew.
    static schedule::TaskInput inputOf(const schedule::Work& task, const QString& memo)
    {
        schedule::TaskInput in;
        in.workName = task.内容;
        in.memo = memo;
        in.place = task.場所;
        for (int i = 0; i < 2; ++i) {
            const QDate d = i == 0 ? task.着手予定_日付 : task.完了予定_日付;
            const QTime t = i == 0 ? task.着手予定_時刻 : task.完了予定_時刻;
            in.dates[std::size_t(i)] = d.toString(u"yyyy/M/d"_s);
            in.hours[std::size_t(i)] = t.toString(u"H"_s);
            in.minutes[std::size_t(i)] = t.toString(u"mm"_s);
            in.allDay[std::size_t(i)] = (i == 0 ? task.着手予定_フラグ : task.完了予定_フラグ) == 1;
        }
        return in;
    }

    using Family = datafile::Family;

    int m_number;
    db::DatabaseHandle m_data;
    db::DatabaseHandle m_schedule;
    db::Database m_dataDb;
    db::Database m_scheduleDb;
    std::vector<qint64> m_tasks;
    QTextStream& m_log;
    std::mt19937 m_random;
    QHash<qint64, QString> m_categories;

public:
    int m_failures = 0;
};

// bench_desks --desk <n> <data> <schedule> <log> <task IDs>: one desk, started by the run.
// It says "ready" once connected, waits for a line on stdin, runs the upkeep and its saves.
int deskMain(const QStringList& args)
{
    if (args.size() != 5)
        return 2;
    const int number = args[0].toInt();
    std::vector<qint64> tasks;
    for (const QString& id : args[4].split(u','))
        tasks.push_back(id.toLongLong());
    QFile file(args[3]);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    QTextStream log(&file);
    BenchClock clock;
    platform::Services seams = platform::services();
    seams.clock = &clock;
    const platform::InstalledServices installed(seams);
    Desk desk(number, handleOf(args[1]), handleOf(args[2]), tasks, log);
    try {
        desk.connect();
    } catch (const db::Exception& e) {
        std::fprintf(stderr, "desk %d cannot connect: %s\n", number, qPrintable(e.error().description));
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    desk.upkeep();
    desk.run();
    log.flush();
    return desk.m_failures == 0 ? 0 : 1;
}

// ---- the run ---------------------------------------------------------------------------------

struct Figures {
    int saves = 0;
    int made = 0;
    int detected = 0;
    int lost = 0;
    int duplicates = 0;
    double p50 = 0;
    double p99 = 0;
    int problems = 0; // failed saves, desks that did not finish, counts above the saves
};

double percentile(std::vector<qint64> micros, double p)
{
    if (micros.empty())
        return 0;
    std::sort(micros.begin(), micros.end());
    const auto at = std::size_t(std::min<double>(double(micros.size() - 1), p * double(micros.size() - 1) + 0.5));
    return double(micros[at]) / 1000.0;
}

// The four desks on `data` and `schedule` at once, and what the files hold afterwards.
std::optional<Figures> runDesks(const db::DatabaseHandle& data, const db::DatabaseHandle& schedule,
                                const std::vector<qint64>& tasks, const QDir& logs)
{
    QStringList ids;
    for (const qint64 id : tasks)
        ids << QString::number(id);
    std::vector<std::unique_ptr<QProcess>> desks;
    for (int d = 0; d < kDesks; ++d) {
        auto process = std::make_unique<QProcess>();
        // Their messages go to ours; their stdout says when they are ready.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setReadChannel(QProcess::StandardOutput);
        process->setProgram(QCoreApplication::applicationFilePath());
        process->setArguments({u"--desk"_s, QString::number(d), data.location(), schedule.location(),
                               logs.filePath(QStringLiteral("desk%1.log").arg(d)), ids.join(u',')});
        process->start();
        desks.push_back(std::move(process));
    }
    for (auto& desk : desks) {
        while (!desk->canReadLine()) {
            if (!desk->waitForReadyRead(60000)) {
                std::fprintf(stderr, "a desk did not start\n");
                return std::nullopt;
            }
        }
        desk->readLine();
    }
    // All at once: the upkeep and the saves of the four desks start together.
    for (auto& desk : desks)
        desk->write("go\n");
    for (auto& desk : desks)
        desk->waitForBytesWritten(10000);

    Figures figures;
    for (auto& desk : desks) {
        if (!desk->waitForFinished(20 * 60 * 1000) || desk->exitStatus() != QProcess::NormalExit || desk->exitCode() != 0)
            ++figures.problems;
    }

    // (kind, id, part) -> successful saves per desk
    std::map<std::tuple<QString, qint64, int>, std::array<int, kDesks>> saved;
    std::vector<qint64> micros;
    for (int d = 0; d < kDesks; ++d) {
        QFile file(logs.filePath(QStringLiteral("desk%1.log").arg(d)));
        if (!file.open(QIODevice::ReadOnly)) {
            ++figures.problems;
            continue;
        }
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList f = in.readLine().split(u' ');
            if (f.value(0) == u"U" && f.value(1) != u"ok")
                ++figures.problems;
            if (f.value(0) != u"S" || f.size() != 7)
                continue;
            ++figures.saves;
            micros.push_back(f[6].toLongLong());
            figures.made += f[5].toInt();
            if (f[4] == u"refused")
                ++figures.detected;
            else if (f[4] == u"saved")
                ++saved[{f[1], f[2].toLongLong(), f[3].toInt()}][std::size_t(d)];
            else
                ++figures.problems;
        }
    }
    figures.p50 = percentile(micros, 0.50);
    figures.p99 = percentile(micros, 0.99);

    // What is stored: the marks of every record and part.
    const db::Database dataDb = data.openPrivate();
    const db::Database scheduleDb = schedule.openPrivate();
    const auto markOf = [](const db::Database& db, const QString& sql, const QVariantList& values) {
        const auto row = db.firstRow(sql, values);
        return Mark::parse(row ? row->value(0).toString() : QString());
    };
    const auto partsOf = [](const db::Database& db, const QString& sql, qint64 id) {
        std::vector<Mark> marks;
        for (const db::Row& row : db.snapshot(sql, {id}))
            marks.push_back(Mark::parse(row.value(0).toString()));
        return marks;
    };
    // Per record and desk: the saves missing from the record's own mark or from its parts'
    // marks (a save changes one part), whichever is more.
    std::map<std::pair<QString, qint64>, std::array<int, kDesks>> perRecord;
    for (const auto& [where, counts] : saved) {
        auto& total = perRecord[{std::get<0>(where), std::get<1>(where)}];
        for (int d = 0; d < kDesks; ++d)
            total[std::size_t(d)] += counts[std::size_t(d)];
    }
    const auto check = [&](int successes, int stored, int& missing) {
        if (stored > successes)
            ++figures.problems; // a refused or failed save that was written after all
        missing += std::max(0, successes - stored);
    };
    for (const auto& [record, counts] : perRecord) {
        const auto& [kind, id] = record;
        Mark owner;
        std::vector<Mark> parts;
        if (kind == u"customer") {
            owner = markOf(dataDb, u"SELECT 顧客_メモ FROM T_顧客 WHERE 顧客_ＩＤ = ?"_s, {id});
        } else if (kind == u"policy") {
            owner = markOf(dataDb, u"SELECT 保険_メモ FROM T_保険 WHERE 保険_ＩＤ = ?"_s, {id});
            parts = partsOf(dataDb, u"SELECT 保険明細_メモ FROM T_保険明細 WHERE 保険明細_保険_ＩＤ = ? ORDER BY 保険明細_ＩＤ"_s, id);
        } else {
            owner = markOf(scheduleDb, u"SELECT メモ FROM T_作業 WHERE ＩＤ = ?"_s, {id});
            parts = partsOf(scheduleDb, u"SELECT 内容 FROM T_チェックリスト WHERE 作業_ＩＤ = ? ORDER BY 順序番号, ＩＤ"_s, id);
        }
        for (int d = 0; d < kDesks; ++d) {
            int ownerMissing = 0, partsMissing = 0;
            check(counts[std::size_t(d)], owner.counts[std::size_t(d)], ownerMissing);
            if (kind != u"customer") {
                for (int p = 0; p < int(parts.size()); ++p) {
                    const auto it = saved.find({kind, id, p});
                    check(it == saved.end() ? 0 : it->second[std::size_t(d)], parts[std::size_t(p)].counts[std::size_t(d)],
                          partsMissing);
                }
            }
            figures.lost += std::max(ownerMissing, partsMissing);
        }
    }

    // Tasks of one rule on one day beyond the first; and every day of every rule made.
    int ruleDays = 0;
    for (const db::Row& row : scheduleDb.snapshot(u"SELECT 定期_ＩＤ, 着手予定_日付, count(*) FROM T_作業 "
                                                  "WHERE 定期_ＩＤ > 0 AND 状態フラグ <> 4 GROUP BY 定期_ＩＤ, 着手予定_日付"_s)) {
        ++ruleDays;
        figures.duplicates += int(row.value(2).toLongLong()) - 1;
    }
    if (ruleDays != kRules * kCatchUpDays) {
        std::fprintf(stderr, "the upkeep made tasks on %d rule days, not %d\n", ruleDays, kRules * kCatchUpDays);
        ++figures.problems;
    }
    return figures;
}

void print(const QString& engine, const Figures& f)
{
    std::printf("bench_desks: %s, %d desks x %d saves over %d customers, %d policies with %d lines, %d tasks with %d items\n",
                qPrintable(engine), kDesks, kSaves, kCustomers, kPolicies, kLines, kTasks, kItems);
    std::printf("saves: %d\n", f.saves);
    std::printf("conflicts_made: %d\n", f.made);
    std::printf("conflicts_detected: %d\n", f.detected);
    std::printf("lost_updates: %d\n", f.lost);
    std::printf("duplicate_tasks: %d\n", f.duplicates);
    std::printf("p50_ms: %.2f\n", f.p50);
    std::printf("p99_ms: %.2f\n", f.p99);
    if (f.problems)
        std::printf("problems: %d (see above)\n", f.problems);
    std::fflush(stdout);
}

const char* kHelp =
    "usage: bench_desks [<URI> | --engine sqlite|postgresql|postgresql=<URI>]\n"
    "\n"
    "Four desks (processes, each with its own connection) make 1 000 saves each of overlapping\n"
    "customers, policies with lines and tasks with checklists, after running the daily upkeep at\n"
    "once, and the figures are printed per engine.\n"
    "\n"
    "  (no argument)                 one SQLite file in a temporary folder under /tmp, then a\n"
    "                                temporary local server (tests/support/pgserver.sh), removed\n"
    "                                at the end\n"
    "  <URI>                         the SQLite file, then the server of a postgresql:// URI: the\n"
    "                                bench makes its two databases there (CREATE DATABASE) and\n"
    "                                drops them; a password comes from ~/.pgpass or a service\n"
    "  --engine sqlite               the SQLite file only\n"
    "  --engine postgresql[=<URI>]   the server only (a temporary one without a URI)\n";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"--desk")
        return deskMain(args.mid(1));
    if (args.contains(u"--help") || args.contains(u"-h")) {
        std::printf("%s", kHelp);
        return 0;
    }

    bool onFile = true;
    std::optional<bench::EngineOption> onServer = bench::EngineOption{true, {}};
    if (args.size() == 1 && (args[0].startsWith(u"postgresql://") || args[0].startsWith(u"postgres://"))) {
        onServer = bench::EngineOption{true, args[0]};
        args.clear();
    } else if (!args.isEmpty()) {
        const auto engine = bench::takeEngineOption(args);
        if (!engine || !args.isEmpty()) {
            std::fprintf(stderr, "%s", kHelp);
            return 2;
        }
        onFile = !engine->server;
        onServer = engine->server ? engine : std::nullopt;
    }

    QTemporaryDir dir(QDir::tempPath() + u"/motorvale-bench-desks-XXXXXX"_s);
    const QString dataFile = dir.filePath(u"データファイル.mdb"_s);
    const QString scheduleFile = dir.filePath(u"ワークスケジュール.mdb"_s);
    int problems = 0;
    const auto prepare = [&](std::vector<qint64>& tasks) {
        try {
            return makeDataFile(dataFile) && makeScheduleFile(scheduleFile, tasks);
        } catch (const db::Exception& e) {
            std::fprintf(stderr, "the fixture was not made: %s\n", qPrintable(e.error().description));
            return false;
        }
    };

    if (onFile) {
        std::vector<qint64> tasks;
        if (!prepare(tasks))
            return 2;
        const auto figures = runDesks(db::DatabaseHandle::file(dataFile), db::DatabaseHandle::file(scheduleFile), tasks, QDir(dir.path()));
        if (!figures)
            return 2;
        print(u"engine: sqlite (one file per database in "_s + dir.path() + u")"_s, *figures);
        problems += figures->problems;
    }
    if (onServer) {
        std::vector<qint64> tasks;
        if (!prepare(tasks))
            return 2;
        bench::BenchServer server(*onServer);
        if (!server.ready()) {
            std::fprintf(stderr, "no server: %s\n", qPrintable(server.problem()));
            return 2;
        }
        const auto data = server.copyOf(dataFile);
        const auto schedule = data ? server.copyOf(scheduleFile) : std::nullopt;
        if (!schedule)
            return 2;
        const auto figures = runDesks(*data, *schedule, tasks, QDir(dir.path()));
        if (!figures)
            return 2;
        print(u"engine: postgresql ("_s + data->displayText() + u")"_s, *figures);
        problems += figures->problems;
    }
    return problems == 0 ? 0 : 1;
}
