#pragma once
// The one place where dates and times change form: stored text in the databases
// (ISO "yyyy-mm-dd", "hh:mm:ss"), the forms windows show ("yyyy/m/d", the Japanese
// era form "ggge年m月d日", "hh:nn", the schedule's "yyyy/mm/dd(aaa)"), and the
// reading of typed dates.

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace mv::db::dates {

// Stored forms. A null date or time gives "" and "" gives a null value.
QString toStorage(const QDate& date);
QDate fromStorage(const QString& text);
QString timeToStorage(const QTime& time);
QTime timeFromStorage(const QString& text);

// Shown forms.
QString toDisplay(const QDate& date);          // "2026/6/10"
QString toEra(const QDate& date);              // "令和8年6月10日" (year 1 of an era reads 元年)
QString toScheduleDisplay(const QDate& date);  // "2026/06/10(水)"
QString timeToDisplay(const QTime& time);      // "09:05"
QString weekdayName(const QDate& date);        // "水"

// Reads a date as a person types it. Accepted forms:
//   yyyy/m/d, yyyy-m-d, yyyy.m.d, yyyymmdd, and the same with a two-digit year;
//   m/d (this year, taken from `today`);
//   era text: "平成12年1月1日", "令和元年5月1日", and the short "H12/1/1", "R1.5.1".
// Two-digit years are read in the window 1930 to 2029 (00-29 -> 20xx, 30-99 -> 19xx).
// Full-width digits and separators are accepted. Nothing, when the text is not a date.
std::optional<QDate> parseTyped(const QString& text, const QDate& today);

// A stored or shown date cell as "yyyy/m/d"; other text is returned as it is.
QString displayFromStorage(const QString& stored);

} // namespace mv::db::dates
