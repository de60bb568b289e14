#pragma once
// The in-memory records of the work schedule: a task, its checklist items and documents,
// a regular-schedule rule and the management row. Plain values with no operations of
// their own; the task store (schedule/TaskStore.h) fills, copies, reads and writes them.
//
// Members carry the column names with half-width "ID", "1" and "2" (関連1_ID holds the
// column 関連１_ＩＤ) and are declared in the columns' order. Types:
//   long keys and links (ID, *_ID)                      qint32, 0 = none
//   integer flags, codes, counts, day numbers           qint16
//   着手通知_分設定 (minutes, may have a fraction)       double
//   texts and memos                                     QString; nothing reads as ""
//   dates                                               QDate; a null QDate is "no date"
//   times of day                                        QTime; a null QTime is "no time"
// Key and Status are texts: Key is "ID" + a number, Status "NEW", "OLD", "UPDATE" or
// "DELETE".

#include <QDate>
#include <QString>
#include <QTime>

#include <algorithm>
#include <vector>

namespace mv::schedule {

// Values of Work::状態フラグ.
namespace state {
constexpr qint16 NotStarted = 0;
constexpr qint16 InProgress = 1;
constexpr qint16 Completed = 2;
constexpr qint16 Cancelled = 3;
constexpr qint16 RegularMaster = 4; // the master task of a regular schedule
constexpr qint16 Template = 99;
} // namespace state

inline const QString kStatusNew = QStringLiteral("NEW");
inline const QString kStatusOld = QStringLiteral("OLD");
inline const QString kStatusUpdate = QStringLiteral("UPDATE");
inline const QString kStatusDelete = QStringLiteral("DELETE");

// One task of T_作業 (also a regular schedule's master task or a template).
struct Work {
    QString Key;
    QString Status;
    qint32 ID = 0;
    qint16 状態フラグ = 0;
    QString 内容;
    QString メモ;
    QString 場所;
    qint16 担当_フラグ = 0;
    QString 担当_名前;
    qint32 担当_ID = 0;
    qint16 対象_フラグ = 0;
    QString 対象_名前;
    qint32 対象_ID = 0;
    qint16 関連1_フラグ = 0;
    QString 関連1_名前;
    qint32 関連1_ID = 0;
    qint16 関連2_フラグ = 0;
    QString 関連2_名前;
    qint32 関連2_ID = 0;
    qint16 取引先_フラグ = 0;
    QString 取引先_名前;
    qint32 取引先_ID = 0;
    qint16 着手予定_フラグ = 0;
    QDate 着手予定_日付;
    QTime 着手予定_時刻;
    QDate 着手実績_日付;
    QTime 着手実績_時刻;
    qint16 完了予定_フラグ = 0;
    QDate 完了予定_日付;
    QTime 完了予定_時刻;
    QDate 完了実績_日付;
    QTime 完了実績_時刻;
    qint16 着手通知_フラグ = 0;
    qint16 着手通知_状態コード = 0;
    double 着手通知_分設定 = 0.0;
    QTime 着手通知_時刻; // no column: when the start announcement is due, worked out by the schedule window
    qint16 定期_フラグ = 0;
    qint32 定期_ID = 0;

    friend bool operator==(const Work&, const Work&) = default;
};

// One item of a task's checklist (T_チェックリスト).
struct CheckList {
    QString Key;
    QString Status;
    qint32 ID = 0;
    qint16 順序番号 = 0; // 0 until the owner numbers its items on save
    QString 内容;
    qint16 チェック = 0;
    qint32 作業_ID = 0;

    friend bool operator==(const CheckList&, const CheckList&) = default;
};

// One document attached to a task (T_ドキュメント).
struct Document {
    QString Key;
    QString Status;
    qint32 ID = 0;
    QString 内容;
    QString パス;
    qint32 作業_ID = 0;

    friend bool operator==(const Document&, const Document&) = default;
};

// One regular-schedule rule (T_定期スケジュール).
struct Regular {
    QString Key;
    QString Status;
    qint32 作業_ID = 0;
    qint32 ID = 0;
    qint16 パターン区分 = 0;
    qint16 パターン種別 = 0;
    qint16 日_間隔 = 0;
    qint16 週_間隔 = 0;
    QString 週_曜日;
    QString 月_日付;
    QDate 期間_開始日;
    qint16 期間_終了フラグ = 0;
    QDate 期間_終了日;
    qint16 着手_時刻フラグ = 0;
    QTime 着手_時刻;
    qint16 完了_日数 = 0;
    qint16 完了_時刻フラグ = 0;
    QTime 完了_時刻;

    friend bool operator==(const Regular&, const Regular&) = default;
};

// The management row (T_スケジュール管理).
struct ScheduleManage {
    QString Key;
    QString Status;
    qint32 ID = 0;
    QDate 最終スケジュール日;
    QDate 保存満期日;

    friend bool operator==(const ScheduleManage&, const ScheduleManage&) = default;
};

// A keyed collection in list order: records kept in a vector in the order they were
// added, looked up by their Key. The lists are short (a task's checklist), so a linear
// lookup is enough and the order is the vector's own.
template <typename Record>
class KeyedList {
public:
    using value_type = Record;
    using iterator = typename std::vector<Record>::iterator;
    using const_iterator = typename std::vector<Record>::const_iterator;

    // Adds `record` at the end under its Key; false (and nothing added) when a record
    // with that Key is already there.
    bool add(Record record)
    {
        if (contains(record.Key))
            return false;
        m_items.push_back(std::move(record));
        return true;
    }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    int indexOf(const QString& key) const
    {
        const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Record& r) { return r.Key == key; });
        return it == m_items.end() ? -1 : int(it - m_items.begin());
    }
    Record* find(const QString& key)
    {
        const int at = indexOf(key);
        return at < 0 ? nullptr : &m_items[std::size_t(at)];
    }
    const Record* find(const QString& key) const
    {
        const int at = indexOf(key);
        return at < 0 ? nullptr : &m_items[std::size_t(at)];
    }
    bool remove(const QString& key)
    {
        const int at = indexOf(key);
        if (at < 0)
            return false;
        m_items.erase(m_items.begin() + at);
        return true;
    }
    void clear() { m_items.clear(); }

    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    Record& at(int index) { return m_items.at(std::size_t(index)); }
    const Record& at(int index) const { return m_items.at(std::size_t(index)); }

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    friend bool operator==(const KeyedList&, const KeyedList&) = default;

private:
    std::vector<Record> m_items;
};

using CheckLists = KeyedList<CheckList>;
using Documents = KeyedList<Document>;

} // namespace mv::schedule
