/*
 * Implements the shared text helpers as pure functions: status names, full-width time texts, link
 * names, and the reading of list and multi-line texts. Two private helpers settle what a blank is:
 * trimBlanks strips half-width and full-width spaces from both ends, and leadingNumber reads the
 * signed whole number that starts each comma-separated piece for Split_Number_List. Times and
 * short dates use Qt's toString patterns; the full date is left to db::dates.
 */
#include "schedule/core/TaskTexts.h"

#include "db/Dates.h"
#include "schedule/core/Records.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace mv::schedule {

QString Get_Status_Name(int value)
{
    switch (value) {
    case state::NotStarted: return QStringLiteral("未着手");
    case state::InProgress: return QStringLiteral("作業中");
    case state::Completed: return QStringLiteral("完了");
    case state::Cancelled: return QStringLiteral("取り消し");
    case state::Template: return QStringLiteral("ﾃﾝﾌﾟﾚｰﾄ");
    case state::RegularMaster: return QStringLiteral("定期");
    default: return QString();
    }
}

QString Get_Time_Text(int allDay, const QTime& time)
{
    // Only exactly 1 means all day; any other value, 0 or not, shows the time.
    if (allDay == 1)
        return QStringLiteral("終日");
    QString text = Format_Time(time);
    // Each ASCII digit is shifted by the same offset into the full-width digit block, and the
    // colon becomes a full-width colon, so "09:05" turns into "０９：０５".
    for (QChar& c : text) {
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            c = QChar(char16_t(c.unicode() - u'0' + u'０'));
        else if (c == u':')
            c = QChar(u'：');
    }
    return text;
}

QString Make_Object_Name(const QString& kind, const QString& name)
{
    return kind.isEmpty() ? name : kind + QStringLiteral("： ") + name;
}

QString Add_Next_Name(const QString& name, const QString& second)
{
    // Either part empty gives the name unchanged, so no empty brackets are ever added.
    if (name.isEmpty() || second.isEmpty())
        return name;
    return name + QStringLiteral(" （") + second + QStringLiteral("）");
}

namespace {
bool isBlank(QChar c)
{
    // Only the half-width space and the full-width space U+3000 count as blanks; tabs and line
    // breaks do not, so trimBlanks leaves them in place.
    return c == u' ' || c == u'\u3000';
}

QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

// The leading number of a piece as a whole number, blanks anywhere ignored; 0 when the
// piece does not start with one. A fraction is cut off.
int leadingNumber(const QString& piece)
{
    qint64 value = 0;
    bool negative = false;
    bool signAllowed = true;
    // Blanks and tabs are skipped wherever they stand, so " 1 2" reads as 12; a sign counts only
    // as the first non-blank character, so "+-5" stops at "-" and gives 0.
    for (QChar c : piece) {
        if (isBlank(c) || c == u'\t')
            continue;
        if (signAllowed && (c == u'-' || c == u'+')) {
            negative = c == u'-';
            signAllowed = false;
            continue;
        }
        signAllowed = false;
        if (c < u'0' || c > u'9')
            break;
        // The value is capped at the int maximum after each digit, so a long run of digits cannot
        // overflow; "12a" stops at "a" and gives 12.
        value = std::min<qint64>(value * 10 + (c.unicode() - u'0'), std::numeric_limits<int>::max());
    }
    return int(negative ? -value : value);
}
} // namespace

bool Get_Before_Text(const QString& text, QString& out, const QString& separator)
{
    out.clear();
    qsizetype from = 0;
    while (from < text.size() && isBlank(text[from]))
        ++from;
    const QString rest = text.mid(from);
    const qsizetype at = separator.isEmpty() ? -1 : rest.indexOf(separator);
    // -1 (no separator) and 0 (separator first, nothing before it) both fail: with "(", the text "
    // 2026/06/10(水)" gives "2026/06/10", while "(水)" gives false.
    if (at < 1)
        return false;
    out = rest.left(at);
    return true;
}

int Count_Text_Lines(const QString& text)
{
    const QString trimmed = trimBlanks(text);
    int breaks = 0;
    // Trimming removes only spaces, so a trailing line break stays and is then left uncounted:
    // "a\r\nb\n" counts the CR LF once, skips the final "\n" and gives 1.
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c != u'\r' && c != u'\n')
            continue;
        if (c == u'\r' && i + 1 < trimmed.size() && trimmed[i + 1] == u'\n')
            ++i; // CR LF is one break
        if (i + 1 < trimmed.size())
            ++breaks; // a break that ends the text opens no line
    }
    return breaks;
}

QString Spin_Value_Proc(int v, int maximum, int step, int unit)
{
    const int a = std::abs(step);
    int result = v;
    // A step of 0 (no minute step set) leaves the value where it is.
    if (a != 0) {
        // b moves a value that sits off the unit grid up one step before stepping down: v=7,
        // step=-5, unit=5 gives (1+1)*5-5=5, whereas without b it would give 0 and skip 5.
        const int b = (step < 0 && unit != 0 && v % unit > 0) ? 1 : 0;
        const int r = (v / a + b) * a + step;
        // Wrapping example with maximum 59 and step 5: from 55, r=60 becomes 0; from 0, r=-5
        // becomes 59-5+1=55.
        if (r > maximum)
            result = 0;
        else if (r < 0)
            result = maximum - a + 1;
        else
            result = r;
    }
    // Zero-padded to two digits, so 5 becomes "05".
    return QStringLiteral("%1").arg(result, 2, 10, QChar(u'0'));
}

int Split_Number_List(const QString& text, std::span<int> array)
{
    const QString trimmed = trimBlanks(text);
    int last = -1;
    QString piece;
    for (QChar c : trimmed) {
        // A piece is stored only when a comma closes it, so "1,2,3" stores 1 and 2 and returns 1;
        // a piece of blanks alone is not empty and is stored as 0.
        if (c != u',') {
            piece += c;
            continue;
        }
        if (piece.isEmpty())
            continue;
        // Never past the caller's array, whatever the stored text holds.
        if (std::size_t(last + 1) < array.size())
            array[std::size_t(++last)] = leadingNumber(piece);
        piece.clear();
    }
    return last;
}

int Get_Date_Span(const QDate& date1, const QDate& date2)
{
    // An invalid date on either side gives 0 instead of daysTo's result.
    if (!date1.isValid() || !date2.isValid())
        return 0;
    return int(date1.daysTo(date2));
}

QString Format_Hour(const QTime& time)
{
    return time.toString(QStringLiteral("HH"));
}

QString Format_Minute(const QTime& time)
{
    return time.toString(QStringLiteral("mm"));
}

QString Format_Time(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

QString Format_Month_Day(const QDate& date)
{
    // An invalid date gives an empty text, with no brackets.
    return date.isValid() ? date.toString(QStringLiteral("(M/d)")) : QString();
}

QString Format_Full_Date(const QDate& date)
{
    return db::dates::toScheduleDisplay(date);
}

} // namespace mv::schedule
