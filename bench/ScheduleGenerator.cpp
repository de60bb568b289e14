/*
 * Copies the schedule template, makes the copy owner-writable and fills it in one transaction with
 * reproducible rules and tasks. Each rule first gets a master task in state 4 with a checklist,
 * then its T_定期スケジュール row, whose new ID is written back into the master task. Ordinary tasks are
 * then spread over the volume's span, their state drawn from how far they lie before or after
 * volume.today, and a quarter of them point at a random rule. insertTask and insertCheckList draw
 * from the caller's one seeded Random, so the order of draws fixes the data.
 */
#include "ScheduleGenerator.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/Transaction.h"

#include <QFile>
#include <QTime>

#include <cstdio>
#include <random>
#include <vector>

namespace mv::bench {
namespace {

const char16_t* const kJobs[] = {
    u"車検の案内の電話", u"納車準備", u"定期点検", u"オイル交換", u"見積書の作成", u"保険更新の案内",
    u"下取り車の査定", u"部品の発注", u"タイヤ交換", u"入庫車の洗車", u"登録書類の準備", u"試乗の立ち会い",
    u"リコールの連絡", u"月次の売上集計", u"展示車の入れ替え", u"自賠責の更新手続き",
};
// The empty entry leaves the place blank for about one task in six.
const char16_t* const kPlaces[] = {u"ショールーム", u"整備工場", u"事務所", u"陸運局", u"お客様宅", u""};
// Index 0 is the manager: insertTask marks only higher indexes as assigned and gives them ID index
// + 1.
const char16_t* const kPeople[] = {u"店長", u"佐藤", u"鈴木", u"高橋", u"田中", u"渡辺", u"山本", u"中村"};
// The empty entry leaves about one task in four without a target customer.
const char16_t* const kCustomers[] = {u"顧客： 山本 太郎 （ﾔﾏﾓﾄ ﾀﾛｳ）", u"顧客： 株式会社中村運送 （ｶﾌﾞｼｷｶﾞｲｼｬ ﾅｶﾑﾗｳﾝｿｳ）",
                                      u"顧客： 佐々木 花子 （ｻｻｷ ﾊﾅｺ）", u""};
const char16_t* const kItems[] = {u"書類の確認", u"お客様へ連絡", u"部品の在庫確認", u"作業報告",
                                  u"請求書の発行", u"工具の準備"};

QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The same seeded wrapper as in the data generator, plus percent chances and quarter-hour times;
// quarter(8, 17) gives one of 36 steps of 900 seconds, from 8:00 up to 16:45.
class Random {
public:
    explicit Random(std::uint32_t seed) : m_engine(seed) {}
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_engine); }
    // chance(30) is true for draws 0 to 29, so 30 percent of the time.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) { return items[below(int(N))]; }
    QDate dateBetween(const QDate& from, const QDate& to) { return from.addDays(below(int(from.daysTo(to)) + 1)); }
    // Office hours in quarter hours.
    QTime quarter(int fromHour, int toHour) { return QTime(fromHour, 0).addSecs(900 * below((toHour - fromHour) * 4)); }

private:
    std::mt19937 m_engine;
};

QString iso(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString isoTime(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

// The two related-item groups and the trading-partner group are fixed to zero and empty text; the
// placeholders follow the value order in insertTask.
const QString kInsertTask = QStringLiteral(
    "INSERT INTO T_作業 (状態フラグ, 内容, メモ, 場所, 担当_フラグ, 担当_名前, 担当_ＩＤ, 対象_フラグ, 対象_名前, 対象_ＩＤ, "
    "関連１_フラグ, 関連１_名前, 関連１_ＩＤ, 関連２_フラグ, 関連２_名前, 関連２_ＩＤ, 取引先_フラグ, 取引先_名前, 取引先_ＩＤ, "
    "着手予定_フラグ, 着手予定_日付, 着手予定_時刻, 着手実績_日付, 着手実績_時刻, 完了予定_フラグ, 完了予定_日付, "
    "完了予定_時刻, 完了実績_日付, 完了実績_時刻, 着手通知_フラグ, 着手通知_状態コード, 着手通知_分設定, 定期_フラグ, 定期_ＩＤ) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '', 0, 0, '', 0, 0, '', 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// What the caller decides; insertTask draws the place, assignee, customer, memo and notice itself.
struct Task {
    int state = 0;
    QString text;
    QDate start;
    QTime startTime;
    int allDay = 0;
    int spanDays = 0;
    QTime endTime;
    int ruleId = 0;
};

// Planned and actual start are written alike, as are planned and actual end, the end being start
// plus spanDays; the new row's ID comes back from last_insert_rowid for checklists and rules.
qint64 insertTask(const db::Database& database, Random& random, const Task& t)
{
    const QDate end = t.start.addDays(t.spanDays);
    const int person = random.below(int(std::size(kPeople)));
    // A non-empty customer text gets flag 1 and an ID from 2 to 100001.
    const QString customer = s(random.pick(kCustomers));
    // Notices go on about 30 percent of tasks; their state code is set only when the task is not
    // in state 0, and their minutes are 15, 30, 45 or 60.
    const bool notice = random.chance(30);
    database.execute(kInsertTask,
                     {t.state, t.text, random.chance(40) ? QStringLiteral("前回の作業内容を確認のこと。") : QString(""),
                      s(random.pick(kPlaces)), person > 0 ? 1 : 0, s(kPeople[person]), person > 0 ? person + 1 : 0,
                      customer.isEmpty() ? 0 : 1, customer, customer.isEmpty() ? 0 : 2 + random.below(100000),
                      t.allDay, iso(t.start), isoTime(t.startTime), iso(t.start), isoTime(t.startTime), t.allDay, iso(end),
                      isoTime(t.endTime), iso(end), isoTime(t.endTime), notice ? 1 : 0,
                      notice && t.state != 0 ? 1 : 0, notice ? 15 * (1 + random.below(4)) : 0, t.ruleId ? 1 : 0,
                      t.ruleId});
    return database.firstRow(QStringLiteral("SELECT last_insert_rowid()"))->value(0).toLongLong();
}

// Items are numbered from 1; with ticks set each one is ticked on a coin flip, otherwise none is.
void insertCheckList(const db::Database& database, Random& random, qint64 taskId, int count, bool ticks)
{
    for (int i = 1; i <= count; ++i) {
        database.execute(QStringLiteral("INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES (?, ?, ?, ?)"),
                         {i, s(random.pick(kItems)), ticks && random.chance(50) ? 1 : 0, taskId});
    }
}

// A week-day list or date list text as the dialog writes it: " 0, 1, 0, 1, 0, 0, 0,".
QString listText(const std::vector<int>& values)
{
    QString text;
    for (const int v : values)
        text += QStringLiteral(" %1,").arg(v);
    return text;
}

} // namespace

bool generateScheduleFile(const QString& templatePath, const QString& targetPath, const ScheduleVolume& volume,
                          std::uint32_t seed)
{
    QFile::remove(targetPath);
    // QFile::copy carries over the template's permissions, so the copy is made owner read-write
    // before it is opened for writing.
    if (!QFile::copy(templatePath, targetPath)
        || !QFile::setPermissions(targetPath, QFile::ReadOwner | QFile::WriteOwner)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(templatePath));
        return false;
    }
    Random random(seed);
    try {
        db::Database database = db::Database::open(targetPath);
        db::Transaction transaction(database);

        // Rules of every pattern, each with its master task (state 4) and checklist.
        std::vector<int> ruleIds;
        for (int i = 0; i < volume.rules; ++i) {
            // Rules start between the first date and sixty days after today.
            const QDate start = random.dateBetween(volume.first, volume.today.addDays(60));
            const bool ends = random.chance(50);
            const QDate end = start.addDays(30 + random.below(700));
            // Pattern category comes from kind: 0 to 4 give 0, 5 to 7 give 1, 8 and 9 give 2; only
            // kind 4 sets pattern type 1.
            const int kind = random.below(10); // 0-3 days, 4 weekdays, 5-7 weeks, 8-9 dates of the month
            std::vector<int> weekdays(7, 0);
            // One to three draws set weekdays; a repeated draw leaves fewer set.
            for (int n = 1 + random.below(3); n > 0; --n)
                weekdays[std::size_t(random.below(7))] = 1;
            std::vector<int> dates;
            // Dates of the month from 1 to 31, repeats possible.
            for (int n = 1 + random.below(3); n > 0; --n)
                dates.push_back(1 + random.below(31));

            Task master;
            master.state = 4;
            master.text = QStringLiteral("【定期】") + s(random.pick(kJobs));
            master.start = start;
            master.startTime = random.quarter(8, 17);
            master.allDay = random.chance(20) ? 1 : 0;
            master.spanDays = random.chance(80) ? 0 : 1 + random.below(3);
            // Master tasks always end one hour after they start.
            master.endTime = master.startTime.addSecs(3600);
            const qint64 masterId = insertTask(database, random, master);
            insertCheckList(database, random, masterId, 1 + random.below(4), false);
            if (random.chance(20))
                database.execute(QStringLiteral("INSERT INTO T_ドキュメント (内容, パス, 作業_ＩＤ) VALUES ('手順書', ?, ?)"),
                                 {QStringLiteral("/srv/docs/手順書%1.pdf").arg(i), masterId});

            // The end date is always written; the end flag decides whether it applies.
            database.execute(
                QStringLiteral("INSERT INTO T_定期スケジュール (作業_ＩＤ, パターン区分, パターン種別, 日_間隔, 週_間隔, 週_曜日, "
                               "月_日付, 期間_開始日, 期間_終了フラグ, 期間_終了日, 着手_時刻フラグ, 着手_時刻, 完了_日数, "
                               "完了_時刻フラグ, 完了_時刻) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {masterId, kind <= 4 ? 0 : (kind <= 7 ? 1 : 2), kind == 4 ? 1 : 0, 1 + random.below(14),
                 1 + random.below(4), listText(weekdays), listText(dates), iso(start), ends ? 1 : 0, iso(end),
                 master.allDay, isoTime(master.startTime), master.spanDays, master.allDay, isoTime(master.endTime)});
            const int ruleId =
                int(database.firstRow(QStringLiteral("SELECT last_insert_rowid()"))->value(0).toLongLong());
            // The master gets its rule ID only now, since the rule row needed the master's ID
            // first.
            database.execute(QStringLiteral("UPDATE T_作業 SET 定期_ＩＤ = ? WHERE ＩＤ = ?"), {ruleId, masterId});
            ruleIds.push_back(ruleId);
        }

        // Tasks over the whole span: done before today, mostly still to do after it.
        for (int i = 0; i < volume.tasks; ++i) {
            Task t;
            t.start = random.dateBetween(volume.first, volume.last);
            // Per mille. Work of the last two weeks is still partly open; a few older tasks
            // were forgotten; a few of the coming week are already started.
            const int roll = random.below(1000);
            const qint64 age = t.start.daysTo(volume.today);
            // Age counts days from start to today: a task 20 days old with roll 950 gets state 3,
            // one 3 days old with roll 700 gets 1, one due in 3 days gets 0 unless the roll is 950
            // or more.
            if (age > 14)
                t.state = roll < 900 ? 2 : roll < 990 ? 3 : roll < 995 ? 1 : 0;
            else if (age > 0)
                t.state = roll < 600 ? 2 : roll < 650 ? 3 : roll < 900 ? 1 : 0;
            else if (age > -7)
                t.state = roll < 950 ? 0 : 1;
            else
                t.state = 0;
            t.text = s(random.pick(kJobs));
            t.allDay = random.chance(15) ? 1 : 0;
            t.startTime = random.quarter(8, 18);
            t.spanDays = random.chance(85) ? 0 : 1 + random.below(5);
            // Ends 30 minutes to 3 hours after the start; QTime wraps past midnight, so an end
            // earlier than the start becomes 23:45.
            t.endTime = t.startTime.addSecs(1800 * (1 + random.below(6)));
            if (t.endTime < t.startTime)
                t.endTime = QTime(23, 45);
            // About a quarter of tasks point at one of the rules made above.
            if (random.chance(25))
                t.ruleId = ruleIds[std::size_t(random.below(int(ruleIds.size())))];
            const qint64 id = insertTask(database, random, t);
            if (random.chance(30))
                insertCheckList(database, random, id, 1 + random.below(3), t.state == 2);
        }
        // No ANALYZE: the program never runs one, so the planner sees what it sees there.
        transaction.commit();
    } catch (const db::Exception& e) {
        // Error number, description and source go to stderr before the false result.
        std::fprintf(stderr, "generating failed: %d %s (%s)\n", e.error().number, qPrintable(e.error().description),
                     qPrintable(e.error().source));
        return false;
    }
    return true;
}

} // namespace mv::bench
