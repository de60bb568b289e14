/*
 * Builds what the schedule grid shows for a day: column headers and widths, a task's cell texts
 * with its state picture, captions, pixel sizes from twips, and the tab-separated text of a copied
 * block. gridRow calls stateMark and plannedText, so both the mark and the form of each planned
 * date depend on the displayed day. copyText reads cells through the caller's function, so it
 * never touches a grid itself.
 */
#include "schedule/core/ScheduleGrid.h"

#include "db/Dates.h"
#include "schedule/core/TaskStore.h"
#include "schedule/core/TaskTexts.h"

#include <cmath>
#include <utility>

namespace mv::schedule {

const std::array<GridColumn, kGridColumns>& gridColumns()
{
    // The array is built on the first call, and every later call returns that same array.
    static const std::array<GridColumn, kGridColumns> columns = {{
        {QStringLiteral(" "), 0},
        {QStringLiteral("作業"), 2800},
        {QStringLiteral("状態"), 1000},
        {QStringLiteral("着手予定"), 1400},
        {QStringLiteral("完了予定"), 1400},
        {QStringLiteral("対象"), 2500},
        {QStringLiteral("関連１"), 2500},
        {QStringLiteral("関連２"), 2500},
        {QStringLiteral("取引先"), 2500},
        {QStringLiteral("場所"), 2000},
        {QStringLiteral("担当"), 1800},
        {QStringLiteral("作業ID"), 800},
    }};
    return columns;
}

StateMark stateMark(const Work& task, const QDate& displayed)
{
    switch (task.状態フラグ) {
    case state::NotStarted:
        // Overdue only when the planned date is strictly before the displayed day, so a task
        // planned for the displayed day itself shows Normal.
        return task.着手予定_日付 < displayed ? StateMark::StartOverdue : StateMark::Normal;
    case state::InProgress:
        return task.完了予定_日付 < displayed ? StateMark::CompletionOverdue : StateMark::Normal;
    case state::Completed:
    case state::RegularMaster:
        return StateMark::Normal;
    case state::Cancelled:
        return StateMark::Cancelled;
    default:
        // Any state other than these five gives None, and gridRow then leaves the state cell
        // empty.
        return StateMark::None;
    }
}

QString plannedText(int allDay, const QDate& date, const QTime& time, const QDate& displayed)
{
    const QString text = Get_Time_Text(allDay, time);
    return date == displayed ? text : Format_Month_Day(date) + u' ' + text;
}

GridRow gridRow(const Work& task, const QDate& displayed)
{
    GridRow row;
    row.extraLines = Count_Text_Lines(task.内容);
    row.mark = stateMark(task, displayed);
    auto& c = row.cells;
    c[1] = task.内容;
    // Only the states the grid knows get a label (4 is a generated task: "定期").
    if (row.mark != StateMark::None)
        c[2] = Get_Status_Name(task.状態フラグ);
    c[3] = plannedText(task.着手予定_フラグ, task.着手予定_日付, task.着手予定_時刻, displayed);
    c[4] = plannedText(task.完了予定_フラグ, task.完了予定_日付, task.完了予定_時刻, displayed);
    c[5] = task.対象_名前;
    c[6] = task.関連1_名前;
    c[7] = task.関連2_名前;
    c[8] = task.取引先_名前;
    c[9] = task.場所;
    c[10] = task.担当_名前;
    c[11] = QString::number(task.ID);
    return row;
}

QString scheduleTitle(const QDate& displayed)
{
    return displayed.toString(QStringLiteral("M月d日")) + u'(' + db::dates::weekdayName(displayed)
        + QStringLiteral(")のスケジュール");
}

QString monthCaption(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy年M月"));
}

QString purgeCaption(int state)
{
    return state == state::Cancelled ? QStringLiteral("削除 (&P)") : QStringLiteral("取り消し (&P)");
}

int twipsToPixels(int twips, int dpi)
{
    // Rounds to the nearest pixel, at 1440 twips per inch: 20 twips at 96 dpi is 1.33 pixels,
    // which gives 1.
    return int(std::lround(double(twips) * dpi / 1440.0));
}

int rowHeightPixels(int baseRowHeight, int extraLines, int dpiY)
{
    // Example: base 20 pixels, two extra lines, 96 dpi gives 20 × 3 + 1 = 61 pixels.
    return baseRowHeight * (extraLines + 1) + twipsToPixels(kRowExtraTwips, dpiY);
}

QString copyText(int row1, int col1, int row2, int col2, const std::function<QString(int, int)>& cell)
{
    if (row1 > row2)
        std::swap(row1, row2);
    if (col1 > col2)
        std::swap(col1, col2);
    // The widening runs after the swaps, so it looks at the smaller corner: rows 3..1 become 1..3,
    // then 0..3, giving four lines.
    if (row1 == 1)
        row1 = 0;
    if (col1 == kFirstTaskColumn)
        col1 = 1;
    QString text;
    for (int r = row1; r <= row2; ++r) {
        for (int c = col1; c <= col2; ++c)
            text += cell(r, c) + u'\t';
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace mv::schedule
