/*
 * Draws a month as a grid of labels: one row of weekday headings, then CalendarMonth::kCells day
 * cells laid out kColumns to a row. drawMonth stores the month and resets every cell, then writes
 * each day into the cell that CalendarMonth::cellOf names. markToday, selectCell and setBoldDays
 * work on that stored month, so they belong after drawMonth. Clicks reach an event filter
 * installed on each cell, which reports the index stored in the cell's property. m_selected
 * remembers which cell carries the selection colour so that it can be given back its button face.
 */
#include "calendar/MonthCalendar.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace mv::calendar {
namespace {

// The dynamic property that tells the event filter which index a cell has.
constexpr const char* kCellProperty = "calendarCell";

} // namespace

QColor MonthCalendar::todayTextColour()
{
    return QColor(0, 0, 255);
}

QColor MonthCalendar::selectionColour()
{
    return QColor(240, 255, 15);
}

MonthCalendar::MonthCalendar(const Look& look, QWidget* parent) : QFrame(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(look.margin, look.margin, look.margin, look.margin);
    grid->setSpacing(look.spacing);

    const QString weekdays[CalendarMonth::kColumns] = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                                                       QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                                                       QStringLiteral("土")};
    for (int i = 0; i < CalendarMonth::kColumns; ++i) {
        auto* heading = new QLabel(weekdays[i]);
        heading->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        heading->setAlignment(Qt::AlignCenter);
        heading->setMinimumHeight(look.headingHeight);
        if (i == 0 || i == 6) {
            QPalette colours = heading->palette();
            // Sunday's heading is red and Saturday's is green (0, 128, 0); the other five keep the
            // palette's text colour.
            colours.setColor(QPalette::WindowText, i == 0 ? QColor(255, 0, 0) : QColor(0, 128, 0));
            heading->setPalette(colours);
        }
        grid->addWidget(heading, 0, i);
    }
    for (int i = 0; i < CalendarMonth::kCells; ++i) {
        auto* cell = new QLabel;
        cell->setObjectName(QStringLiteral("lbl_Days(%1)").arg(i));
        cell->setAlignment(Qt::AlignCenter);
        cell->setMinimumSize(look.cellMinimum);
        cell->setAutoFillBackground(true);
        cell->setProperty(kCellProperty, i);
        // The frame filters each cell's events, which is how a click on a plain label becomes
        // dayClicked.
        cell->installEventFilter(this);
        // A hidden cell keeps its place so the weeks stay in their columns.
        QSizePolicy policy = cell->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        cell->setSizePolicy(policy);
        // Row 0 holds the headings, so cell i goes to row 1 + i / kColumns, column i % kColumns.
        // With seven columns, cell 9 lands in row 2, column 2.
        grid->addWidget(cell, 1 + i / CalendarMonth::kColumns, i % CalendarMonth::kColumns);
        m_cells[std::size_t(i)] = cell;
    }
}

void MonthCalendar::setCellColour(int cell, QPalette::ColorRole role, const QColor& colour)
{
    // An index outside the cells, such as the -1 of no selection, changes nothing.
    if (cell < 0 || cell >= CalendarMonth::kCells)
        return;
    QLabel* label = m_cells[std::size_t(cell)];
    QPalette colours = label->palette();
    colours.setColor(role, colour);
    label->setPalette(colours);
}

void MonthCalendar::drawMonth(const CalendarMonth& month)
{
    m_month = month;
    // The face and text colours come from the frame's own palette, which the owner may have
    // changed.
    const QColor face = palette().color(QPalette::Button);
    const QColor text = palette().color(QPalette::WindowText);
    for (QLabel* cell : m_cells) {
        cell->clear();
        cell->hide();
        cell->setFrameShape(QFrame::NoFrame);
        QPalette colours = cell->palette();
        colours.setColor(QPalette::Window, face);
        colours.setColor(QPalette::WindowText, text);
        cell->setPalette(colours);
        // Every cell starts disabled; only the cells given a day are enabled again below, and the
        // event filter ignores disabled cells.
        cell->setEnabled(false);
    }
    for (int day = 1; day <= month.dayCount(); ++day) {
        QLabel* cell = m_cells[std::size_t(month.cellOf(day))];
        cell->setText(QString::number(day));
        cell->show();
        cell->setEnabled(true);
    }
}

void MonthCalendar::markToday(int day)
{
    setCellColour(m_month.cellOf(day), QPalette::WindowText, todayTextColour());
}

void MonthCalendar::selectCell(int cell)
{
    // The old cell gets its button face back first. When m_selected is -1, this call does nothing.
    setCellColour(m_selected, QPalette::Window, palette().color(QPalette::Button));
    setCellColour(cell, QPalette::Window, selectionColour());
    m_selected = cell;
}

void MonthCalendar::setBoldDays(const std::set<int>& days)
{
    for (int cell = 0; cell < CalendarMonth::kCells; ++cell) {
        QLabel* label = m_cells[std::size_t(cell)];
        QFont font = label->font();
        // Only a positive day that appears in `days` turns bold; every other cell has bold
        // cleared.
        const int day = m_month.dayAt(cell);
        font.setBold(day > 0 && days.count(day) > 0);
        label->setFont(font);
    }
}

bool MonthCalendar::eventFilter(QObject* watched, QEvent* event)
{
    // Only a release counts, and only inside the same cell's rectangle, so pressing and then
    // dragging off the cell emits nothing.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* cell = qobject_cast<QLabel*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (cell && cell->isEnabled() && mouse->button() == Qt::LeftButton && cell->property(kCellProperty).isValid()
            && cell->rect().contains(mouse->position().toPoint())) {
            emit dayClicked(cell->property(kCellProperty).toInt());
            // Returning true stops the release from reaching the label.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace mv::calendar
