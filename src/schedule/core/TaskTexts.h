#pragma once
// The small text and date helpers the work-schedule windows share: status names, time and
// date texts, link texts, list texts and the spin buttons' arithmetic. Pure functions of
// their arguments; nothing here reads the database or the settings.

#include <QDate>
#include <QString>
#include <QTime>

#include <span>

namespace mv::schedule {


// "未着手", "作業中", "完了", "取り消し", "定期", "ﾃﾝﾌﾟﾚｰﾄ"; "" for any other value.
QString Get_Status_Name(int value);
// "終日" when allDay is 1, else the time as "hh：nn" in full-width digits ("０９：０５").
QString Get_Time_Text(int allDay, const QTime& time);
// kind + "： " + name, or name alone when kind is empty.
QString Make_Object_Name(const QString& kind, const QString& name);
// name + " （" + second + "）" when both are non-empty, else name.
QString Add_Next_Name(const QString& name, const QString& second);
// out = the text (leading blanks removed) before `separator` when it occurs after the
// first character: true. Otherwise out = "" and false.
bool Get_Before_Text(const QString& text, QString& out, const QString& separator);
// The line breaks ("\n", "\r\n" or a lone "\r", each one break) of the text with its
// surrounding blanks removed, not counting a break that ends it; 0 for "".
int Count_Text_Lines(const QString& text);
// The next value of a time spin button, as two digits: from v by `step` (negative for
// down) to a multiple of |step|, wrapping past `maximum` to 0 and below 0 to
// maximum - |step| + 1.
QString Spin_Value_Proc(int v, int maximum, int step, int unit);
// The numbers of a list text (" 1, 0, 1,") into `array` from index 0; returns the last
// index filled, -1 when none (the array is then untouched). A piece after the last ","
// is dropped, an empty piece skipped, blanks inside a piece ignored; numbers beyond the
// array's size are not stored.
int Split_Number_List(const QString& text, std::span<int> array);
// Days from date1 to date2, negative when date2 is earlier.
int Get_Date_Span(const QDate& date1, const QDate& date2);
QString Format_Hour(const QTime& time);        // "09"
QString Format_Minute(const QTime& time);      // "05"
QString Format_Time(const QTime& time);        // "09:05"
QString Format_Month_Day(const QDate& date);   // "(6/10)"
QString Format_Full_Date(const QDate& date);   // "2026/06/10(水)"

} // namespace mv::schedule
