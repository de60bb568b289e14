#pragma once
// What the schedule window's grid shows, without pixels: the 12 columns with their
// headers and widths, the cell texts and state mark of a task's row, the number of lines
// its row is tall, the day title, and the text a copy of a block of cells gives.
//
// Rows and columns are counted as the grid counts them: row 0 holds the headers and row r
// the r-th task; columns 0 (selection mark) and 1 (the task) stay fixed at the left.

#include "schedule/core/Records.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace mv::schedule {

inline constexpr int kGridColumns = 12;
inline constexpr int kGridFixedColumns = 2;
inline constexpr int kHeaderHeightTwips = 400;
inline constexpr int kRowExtraTwips = 20;
inline constexpr int kFirstTaskColumn = 2; // where a row's own selection starts

struct GridColumn {
    QString header;
    int widthTwips = 0; // 0 for column 0: as wide as the selection mark
};
const std::array<GridColumn, kGridColumns>& gridColumns();

// The picture in the state column.
enum class StateMark {
    None,              // a state the grid does not know
    Normal,            // imgMark1
    StartOverdue,      // imgMark2: not started, planned start before the displayed day
    CompletionOverdue, // imgMark3: in progress, planned completion before the displayed day
    Cancelled,         // imgMark4
};

struct GridRow {
    std::array<QString, kGridColumns> cells; // column 0 stays empty (the mark is a picture)
    StateMark mark = StateMark::None;
    int extraLines = 0; // line breaks of the task text: the row is (extraLines + 1) base rows tall
};

// Row r of the grid for `task` while `displayed` is the displayed date.
GridRow gridRow(const Work& task, const QDate& displayed);

// The state column's picture for a task.
StateMark stateMark(const Work& task, const QDate& displayed);

// A planned start or completion as the grid shows it: the time text, preceded by
// "(m/d) " when the date is not the displayed one.
QString plannedText(int allDay, const QDate& date, const QTime& time, const QDate& displayed);

// "6月10日(水)のスケジュール".
QString scheduleTitle(const QDate& displayed);

// The calendar's month caption, "2026年6月".
QString monthCaption(const QDate& date);

// The caption of cmdEdit(2) and mnu_Purge while a task in `state` is selected (nothing
// selected: any state other than 3).
QString purgeCaption(int state);

// Height of a task's row in pixels: the base row height times its lines, plus 20 twips.
int rowHeightPixels(int baseRowHeight, int extraLines, int dpiY);
int twipsToPixels(int twips, int dpi);

// The copy of a block of cells: rows row1..row2 and columns col1..col2 (either order).
// A block that starts at row 1 starts at row 0 (the headers come along), one that starts
// at column 2 starts at column 1 (the task text comes along). Each cell's text is
// followed by a tab, each row by CR LF.
QString copyText(int row1, int col1, int row2, int col2, const std::function<QString(int row, int column)>& cell);

} // namespace mv::schedule
