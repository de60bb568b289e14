// Start announcements: the time arithmetic, and the schedule window's timer driven minute
// by minute with the fixed clock: which task is announced at which tick, with which
// program and exact argument list, what is stored, a generated task stored once across
// midnight, and a notifier that cannot be started.

#include "StoreFixture.h"
#include "schedule/core/Announcements.h"
#include "schedule/ScheduleWindow.h"
#include "schedule/core/TaskStore.h"
#include "shell/core/Config.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QTest>

#include <memory>

using namespace mv;
using namespace mv::schedule;
using mv::test::ScheduleDb;

namespace {

struct Notice {
    QString text;
    QDate start;
    QTime time;
    double minutes = 0;
    int state = 0;
    int allDay = 0;
    int flag = 1;
    int announced = 0;
};

class Fixture {
public:
    explicit Fixture(const QDateTime& now)
    {
        tp.clock.set(now);
        shell::settings() = shell::Settings{};
        auto& d = shell::settings().data;
        d.SchSaveDates = 30;
        db.db().executeScript(QStringLiteral("DELETE FROM T_チェックリスト; DELETE FROM T_ドキュメント; DELETE FROM T_作業;"));
    }
    ~Fixture()
    {
        window.reset();
        shell::settings() = shell::Settings{};
    }

    qint32 insert(const Notice& n, qint32 ruleId = 0)
    {
        db.db().execute(
            QStringLiteral(
                "INSERT INTO T_作業 (状態フラグ, 内容, メモ, 場所, 担当_フラグ, 担当_名前, 担当_ＩＤ, 対象_フラグ, 対象_名前, "
                "対象_ＩＤ, 関連１_フラグ, 関連１_名前, 関連１_ＩＤ, 関連２_フラグ, 関連２_名前, 関連２_ＩＤ, 取引先_フラグ, "
                "取引先_名前, 取引先_ＩＤ, 着手予定_フラグ, 着手予定_日付, 着手予定_時刻, 着手実績_日付, 着手実績_時刻, "
                "完了予定_フラグ, 完了予定_日付, 完了予定_時刻, 完了実績_日付, 完了実績_時刻, 着手通知_フラグ, "
                "着手通知_状態コード, 着手通知_分設定, 定期_フラグ, 定期_ＩＤ) "
                "VALUES (?, ?, '', '', 0, '', 0, 0, '', 0, 0, '', 0, 0, '', 0, 0, '', 0, ?, ?, ?, ?, ?, 0, ?, '23:00:00', ?, "
                "'23:00:00', ?, ?, ?, ?, ?)"),
            {n.state, n.text, n.allDay, n.start, n.time, n.start, n.time, n.start, n.start, n.flag, n.announced,
             n.minutes, ruleId ? 1 : 0, ruleId});
        return qint32(db.value(QStringLiteral("SELECT max(ＩＤ) FROM T_作業")).toLongLong());
    }

    // A rule that makes a task every day from 6/1, starting at `time` with an
    // announcement `minutes` before; its master has one ticked-off checklist item and a
    // document. Returns the rule's ＩＤ.
    qint32 insertDailyRule(const QTime& time, double minutes)
    {
        db.db().execute(QStringLiteral(
                            "INSERT INTO T_定期スケジュール (作業_ＩＤ, パターン区分, パターン種別, 日_間隔, 週_間隔, 週_曜日, "
                            "月_日付, 期間_開始日, 期間_終了フラグ, 期間_終了日, 着手_時刻フラグ, 着手_時刻, 完了_日数, "
                            "完了_時刻フラグ, 完了_時刻) VALUES (0, 0, 0, 1, 1, '', '', '2026-06-01', 0, '2026-06-01', 0, ?, "
                            "0, 0, '23:00:00')"),
                        {time});
        const qint32 rule = qint32(db.value(QStringLiteral("SELECT max(ＩＤ) FROM T_定期スケジュール")).toLongLong());
        const qint32 master = insert({QStringLiteral("朝の点検"), QDate(2026, 6, 1), time, minutes, state::RegularMaster}, rule);
        db.db().execute(QStringLiteral("UPDATE T_定期スケジュール SET 作業_ＩＤ = ? WHERE ＩＤ = ?"), {master, rule});
        db.db().execute(QStringLiteral("INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES (1, '工具', 0, ?)"),
                        {master});
        db.db().execute(QStringLiteral("INSERT INTO T_ドキュメント (内容, パス, 作業_ＩＤ) VALUES ('手順書', '/docs/a.pdf', ?)"),
                        {master});
        return rule;
    }

    form_Schedule& open()
    {
        ScheduleContext context;
        context.database = db.handle();
        window = std::make_unique<form_Schedule>(context);
        m_next = tp.clock.now().addSecs(1);
        return *window;
    }

    // Ticks the window as its timer would: the first tick a second after it opened, then
    // one at the start of every minute up to and including `until`. Returns each
    // notifier start as "ID@hh:mm" of the tick's minute.
    QStringList tickUntil(const QDateTime& until)
    {
        QStringList seen;
        QDateTime& at = m_next;
        while (at <= until) {
            tp.clock.set(at);
            const qsizetype before = tp.processes.started.size();
            window->tick();
            for (qsizetype i = before; i < tp.processes.started.size(); ++i)
                seen << tp.processes.started.at(i).arguments.value(3) + u'@' + at.toString(QStringLiteral("HH:mm"));
            at = QDateTime(at.date(), QTime(at.time().hour(), at.time().minute())).addSecs(60);
        }
        return seen;
    }

    int announced(qint32 id) const { return db.taskColumn(id, QStringLiteral("着手通知_状態コード")).toInt(); }

    test::TestPlatform tp;
    ScheduleDb db;
    std::unique_ptr<form_Schedule> window;

private:
    QDateTime m_next;
};

QString at(qint32 id, const char* time)
{
    return QString::number(id) + u'@' + QLatin1String(time);
}

} // namespace

class TestAnnouncements : public QObject {
    Q_OBJECT
private slots:
    void announcementTime_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<double>("minutes");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("5 before 10:00") << QTime(10, 0) << 5.0 << QTime(9, 55);
        QTest::newRow("0 is the start minute") << QTime(10, 0) << 0.0 << QTime(10, 0);
        QTest::newRow("borrows an hour") << QTime(10, 10) << 25.0 << QTime(9, 45);
        QTest::newRow("over midnight") << QTime(0, 10) << 30.0 << QTime(23, 40);
        QTest::newRow("hours and minutes over midnight") << QTime(1, 5) << 125.0 << QTime(23, 0);
        QTest::newRow("the largest setting") << QTime(10, 30) << 360.0 << QTime(4, 30);
        QTest::newRow("seconds dropped") << QTime(10, 0, 40) << 1.0 << QTime(9, 59);
        QTest::newRow("half minutes round to even") << QTime(10, 0) << 2.5 << QTime(9, 58);
    }
    void announcementTime()
    {
        QFETCH(QTime, start);
        QFETCH(double, minutes);
        QFETCH(QTime, expected);
        QCOMPARE(schedule::announcementTime(minutes, start), expected);
    }

    void nextTickIsTheStartOfTheNextMinute()
    {
        QCOMPARE(nextCheckTime(QTime(9, 55, 20)), QTime(9, 56));
        QCOMPARE(nextTickInterval(QTime(9, 55, 20)), 40000);
        QCOMPARE(nextCheckTime(QTime(23, 59, 59)), QTime(0, 0));
    }

    // A day of ticks from 09:50 to just past midnight: each task is announced at its minute
    // and only once; the ones that must never be announced are not.
    void eachTaskAtItsMinute()
    {
        Fixture f(QDateTime(QDate(2026, 6, 10), QTime(9, 50, 20)));
        const QDate today(2026, 6, 10), tomorrow(2026, 6, 11);
        const qint32 fiveBefore = f.insert({"五分前", today, QTime(10, 0), 5});
        const qint32 atStart = f.insert({"ちょうど", today, QTime(10, 30), 0});
        const qint32 lateTomorrow = f.insert({"明日の零時十分", tomorrow, QTime(0, 10), 30});
        const qint32 missed = f.insert({"今日の零時十分", today, QTime(0, 10), 30});
        const qint32 afterMidnight = f.insert({"明日の零時二十分", tomorrow, QTime(0, 20), 20});
        const qint32 tomorrowMorning = f.insert({"明日の朝", tomorrow, QTime(9, 0), 30});
        const qint32 allDay = f.insert({"終日", today, QTime(11, 0), 5, 0, 1});
        const qint32 started = f.insert({"作業中", today, QTime(11, 0), 5, state::InProgress});
        const qint32 unflagged = f.insert({"通知なし", today, QTime(11, 0), 5, 0, 0, 0});
        const qint32 done = f.insert({"通知済み", today, QTime(11, 0), 5, 0, 0, 1, 1});
        form_Schedule& w = f.open();

        QCOMPARE(f.tickUntil(QDateTime(QDate(2026, 6, 10), QTime(9, 54, 59))), QStringList{at(missed, "09:50")});
        QCOMPARE(f.announced(missed), 1);

        // The selected task stays selected through the refresh after an announcement.
        int row = 0;
        for (int r = 0; r < w.dayList().size(); ++r)
            row = w.dayList().at(r).ID == unflagged ? r + 1 : row;
        w.selectRow(row);
        QCOMPARE(f.tickUntil(QDateTime(QDate(2026, 6, 10), QTime(9, 55))), QStringList{at(fiveBefore, "09:55")});
        QCOMPARE(w.dayList().at(w.selectedRow() - 1).ID, unflagged);
        for (const Work& listed : w.dayList()) {
            if (listed.ID == fiveBefore)
                QCOMPARE(listed.着手通知_状態コード, qint16(1));
        }

        const QStringList rest = f.tickUntil(QDateTime(tomorrow, QTime(0, 1)));
        QCOMPARE(rest, (QStringList{at(atStart, "10:30"), at(lateTomorrow, "23:40"), at(afterMidnight, "00:00")}));
        QCOMPARE(w.today(), tomorrow);
        QCOMPARE(f.tp.processes.started.size(), 5);
        for (qint32 never : {tomorrowMorning, allDay, started, unflagged})
            QCOMPARE(f.announced(never), 0);
        Q_UNUSED(done);
        QCOMPARE(f.tp.messages.shown.size(), 0);
    }

    void commandLine_data()
    {
        QTest::addColumn<int>("alarm");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<bool>("withSound");
        QTest::newRow("alarm off") << 0 << QStringLiteral("/snd/begin.wav") << false;
        QTest::newRow("alarm on, a path with blanks and quotes") << 1 << QStringLiteral("/snd dir/\"着手\".wav") << true;
        QTest::newRow("alarm on, no sound file named") << 1 << QString() << true;
    }
    // The notifier is the program folder's MtrvlBegin with an argument list, never a
    // command line: a path with blanks or quotes arrives whole.
    void commandLine()
    {
        QFETCH(int, alarm);
        QFETCH(QString, sound);
        QFETCH(bool, withSound);
        Fixture f(QDateTime(QDate(2026, 6, 10), QTime(9, 55)));
        shell::settings().data.Sch_Alarm_Flag = std::int16_t(alarm);
        shell::settings().paths.Sound_BeginMsg = sound;
        const qint32 id = f.insert({"納車", QDate(2026, 6, 10), QTime(10, 0), 5});
        f.open();
        f.tickUntil(QDateTime(QDate(2026, 6, 10), QTime(9, 55, 1)));

        QCOMPARE(f.tp.processes.started.size(), 1);
        const auto& started = f.tp.processes.started.first();
        QCOMPARE(started.program, QDir(f.tp.folder.path()).filePath(QStringLiteral("MtrvlBegin")));
        QStringList expected{QStringLiteral("/db"), f.db.handle().location(), QStringLiteral("/id"), QString::number(id)};
        if (withSound)
            expected << QStringLiteral("/a") << sound;
        QCOMPARE(started.arguments, expected);
    }

    // Tomorrow's task of a daily rule announced before midnight is stored as a task of its
    // own with its master's lists, already announced; after midnight the rule makes no
    // second task for that day.
    void generatedTaskStoredOnceAcrossMidnight()
    {
        Fixture f(QDateTime(QDate(2026, 6, 10), QTime(23, 30)));
        const qint32 rule = f.insertDailyRule(QTime(0, 10), 30);
        f.open();
        // Today's task of the rule, stored by the upkeep, was due yesterday: at once.
        const qint32 todays =
            f.db.value(QStringLiteral("SELECT ＩＤ FROM T_作業 WHERE 定期_ＩＤ = ? AND 状態フラグ = 0"), {rule}).toInt();
        QVERIFY(todays > 0);

        const QStringList seen = f.tickUntil(QDateTime(QDate(2026, 6, 11), QTime(0, 5)));
        const QString tomorrows =
            f.db.value(QStringLiteral("SELECT ＩＤ FROM T_作業 WHERE 定期_ＩＤ = ? AND 着手予定_日付 = '2026-06-11'"), {rule})
                .toString();
        QCOMPARE(seen, (QStringList{at(todays, "23:30"), tomorrows + QStringLiteral("@23:40")}));
        QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE 定期_ＩＤ = ? AND 着手予定_日付 = '2026-06-11'"), {rule}), 1);
        QCOMPARE(f.announced(tomorrows.toInt()), 1);
        QCOMPARE(f.db.taskColumn(tomorrows.toInt(), QStringLiteral("状態フラグ")).toInt(), 0);
        QCOMPARE(f.db.checkListTexts(tomorrows.toInt()), QStringList{QStringLiteral("1:工具:0")});
        QCOMPARE(f.db.count(QStringLiteral("FROM T_ドキュメント WHERE 作業_ＩＤ = ?"), {tomorrows.toInt()}), 1);
    }

    // A notifier that cannot be started is tried again at every tick; its failure is shown
    // once per task while the window is open, and a task after one already reported still
    // has its try (and its own report).
    void failedStartRetriedEveryMinuteReportedOncePerTask()
    {
        Fixture f(QDateTime(QDate(2026, 6, 10), QTime(9, 50)));
        const qint32 first = f.insert({"一件目", QDate(2026, 6, 10), QTime(10, 0), 5});
        const qint32 second = f.insert({"二件目", QDate(2026, 6, 10), QTime(10, 1), 5});
        f.open();
        f.tickUntil(QDateTime(QDate(2026, 6, 10), QTime(9, 54, 30)));
        bool broken = true;
        f.tp.processes.failWhen = [&](const QStringList& arguments) -> std::optional<platform::Processes::Failure> {
            if (!broken)
                return std::nullopt;
            return platform::Processes::Failure{2, QStringLiteral("ファイルが見つかりません。(") + arguments.value(3) + u')'};
        };
        auto failureText = [](qint32 id) {
            return QStringLiteral("アプリケーションの起動に失敗しました。\r\nNumber: 2\r\n"
                                  "Description: ファイルが見つかりません。(%1)\r\nSource: Motorvale")
                .arg(id);
        };
        QCOMPARE(f.tickUntil(QDateTime(QDate(2026, 6, 10), QTime(9, 55))), QStringList{at(first, "09:55")});
        QCOMPARE(f.tp.messages.texts(), QStringList{failureText(first)});
        QCOMPARE(f.tickUntil(QDateTime(QDate(2026, 6, 10), QTime(9, 57))),
                 (QStringList{at(first, "09:56"), at(second, "09:56"), at(first, "09:57"), at(second, "09:57")}));
        QCOMPARE(f.tp.messages.texts(), (QStringList{failureText(first), failureText(second)}));
        QCOMPARE(f.announced(first), 0);
        QCOMPARE(f.announced(second), 0);

        broken = false;
        QCOMPARE(f.tickUntil(QDateTime(QDate(2026, 6, 10), QTime(9, 58))),
                 (QStringList{at(first, "09:58"), at(second, "09:58")}));
        QCOMPARE(f.announced(first), 1);
        QCOMPARE(f.announced(second), 1);
        QCOMPARE(f.tickUntil(QDateTime(QDate(2026, 6, 10), QTime(10, 30))), QStringList{});
        QCOMPARE(f.tp.messages.shown.size(), 2);
    }
};

MV_TEST_CLASS(TestAnnouncements)
#include "tst_announcements.moc"
