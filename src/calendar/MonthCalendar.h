#pragma once
// The month grid of both calendars (the calendar dialog and the schedule window): weekday
// headings "Label1(0)" to "Label1(6)" (日 red ... 土 green) over 42 day cells "lbl_Days(0)"
// to "lbl_Days(41)", six weeks of seven days, Sunday first. It draws a month, marks today's
// day in blue, carries the selection colour on one cell and says which cell was clicked;
// what a click means is its owner's.

#include "calendar/core/Calendar.h"

#include <QColor>
#include <QFrame>

#include <array>
#include <set>

class QLabel;

namespace mv::calendar {

class MonthCalendar : public QFrame {
    Q_OBJECT
public:
    // How the owner wants the grid to look; the cells are the same in both.
    struct Look {
        QSize cellMinimum{34, 24};
        int spacing = 1;
        int margin = 1;
        int headingHeight = 20;
    };

    explicit MonthCalendar(const Look& look, QWidget* parent = nullptr);

    static QColor todayTextColour(); // blue
    static QColor selectionColour(); // &H0FFFF0: red 240, green 255, blue 15

    // Every cell emptied, hidden, disabled, on the button face in the window-text colour
    // (which also drops the selection colour); then the days of `month` written from the
    // weekday of its 1st on, visible and enabled.
    void drawMonth(const CalendarMonth& month);
    const CalendarMonth& month() const { return m_month; }

    // The drawn month's `day` in blue; nothing for a day the month lacks.
    void markToday(int day);
    // The selection colour moves to `cell` (-1: to no cell); the cell that had it gets
    // the button face back.
    void selectCell(int cell);
    int selectedCell() const { return m_selected; }
    // Days of the drawn month written in bold (the days that hold work).
    void setBoldDays(const std::set<int>& days);

    QLabel* cell(int index) const { return m_cells[std::size_t(index)]; }

signals:
    // A press and release of the left button on the same enabled cell.
    void dayClicked(int cell);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCellColour(int cell, QPalette::ColorRole role, const QColor& colour);

    std::array<QLabel*, CalendarMonth::kCells> m_cells{};
    CalendarMonth m_month{2000, 1};
    int m_selected = -1;
};

} // namespace mv::calendar
