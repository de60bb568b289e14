/*
 * Converts dates and times between the stored text (yyyy-MM-dd, HH:mm:ss), display forms, Japanese
 * era text, text typed by the user, and fractions of a day. fromStorage() and timeFromStorage()
 * first try a digit-by-digit fast path for the exact stored form, then fall back to looser
 * patterns. parseTyped() normalises width and then tries its forms in a fixed order, taking the
 * first that matches. One era table serves both toEra() and parseTyped(), so an era date that is
 * shown reads back as the same day.
 */
#include "Dates.h"
#include "DayFraction.h"
#include "platform/core/Width.h"

#include <QRegularExpression>

#include <cmath>
#include <memory>

namespace mv::db::dates {
namespace {

// Japanese eras known to the reader, newest first: name, short letter, first day.
struct Era {
    const char16_t* name;
    char16_t letter;
    QDate start;
};
// Newest first is required: toEra takes the first era whose start is on or before the date. For
// example, 1989-01-07 falls before Heisei and gives 昭和64年1月7日 (1989 - 1926 + 1).
const Era kEras[] = {
    {u"令和", u'R', QDate(2019, 5, 1)},
    {u"平成", u'H', QDate(1989, 1, 8)},
    {u"昭和", u'S', QDate(1926, 12, 25)},
    {u"大正", u'T', QDate(1912, 7, 30)},
    {u"明治", u'M', QDate(1868, 1, 25)},
};

int twoDigitYear(int yy)
{
    // Years 0 to 29 become 2000 to 2029, and 30 to 99 become 1930 to 1999.
    return yy < 30 ? 2000 + yy : 1900 + yy;
}

QString normaliseWidth(const QString& text)
{
    return platform::toHalfWidth(text).trimmed();
}

QDate makeDate(int y, int m, int d)
{
    QDate date(y, m, d);
    // An impossible day such as 2023-02-30 gives a null date, which every caller rejects through
    // isValid().
    return date.isValid() ? date : QDate();
}

// The number written by `count` ASCII digits from `from`, or -1.
int digitsAt(const QString& text, int from, int count)
{
    // The caller must keep from + count within the text; fromStorage checks the length first. At
    // most four digits are read, so the value cannot overflow.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

QString toStorage(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate fromStorage(const QString& text)
{
    // Every listed row reads its dates here: the stored form itself is read directly.
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-') {
        const int y = digitsAt(text, 0, 4), m = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
        // A stored text such as "2024-03-05" is decoded without the regex; any non-digit sends it
        // to the fallback.
        if (y >= 0 && m >= 0 && d >= 0)
            return makeDate(y, m, d);
    }
    // Anchored at the start only, so trailing text is ignored: "2024/3/5 10:00" reads as
    // 2024-03-05.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})"));
    const auto m = iso.match(text);
    if (!m.hasMatch())
        return {};
    return makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QString timeToStorage(const QTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QTime timeFromStorage(const QString& text)
{
    if (text.size() == 8 && text[2] == u':' && text[5] == u':') {
        const int h = digitsAt(text, 0, 2), m = digitsAt(text, 3, 2), sec = digitsAt(text, 6, 2);
        // QTime::isValid rejects values such as 25:00:00 before they can be built.
        if (h >= 0 && m >= 0 && sec >= 0 && QTime::isValid(h, m, sec))
            return QTime(h, m, sec);
    }
    QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(text, QStringLiteral("H:mm"));
    return t;
}

QString toDisplay(const QDate& date)
{
    // No leading zeros here: 2024-03-05 shows as 2024/3/5.
    return date.isValid() ? date.toString(QStringLiteral("yyyy/M/d")) : QString();
}

QString toEra(const QDate& date)
{
    // From the era table the reader uses, so that what is shown reads back as the same
    // date. Before Meiji there is no era text (the calendar of those years was another).
    for (const Era& era : kEras) {
        if (date.isValid() && date >= era.start) {
            // Era year 1 is written 元, so 2019-05-01 gives 令和元年5月1日 and 2020-01-01 gives 令和2年1月1日.
            const int year = date.year() - era.start.year() + 1;
            return QString::fromUtf16(era.name) + (year == 1 ? QStringLiteral("元") : QString::number(year))
                + QStringLiteral("年%1月%2日").arg(date.month()).arg(date.day());
        }
    }
    return {};
}

QString weekdayName(const QDate& date)
{
    static const char16_t* names[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
    // dayOfWeek() runs from 1 (Monday) to 7 (Sunday), which matches this table's order.
    return date.isValid() ? QString::fromUtf16(names[date.dayOfWeek() - 1]) : QString();
}

QString toScheduleDisplay(const QDate& date)
{
    if (!date.isValid())
        return {};
    // Gives, for example, 2024/03/05(火).
    return date.toString(QStringLiteral("yyyy/MM/dd")) + u'(' + weekdayName(date) + u')';
}

QString timeToDisplay(const QTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString();
}

std::optional<QDate> parseTyped(const QString& typed, const QDate& today)
{
    const QString text = normaliseWidth(typed);
    if (text.isEmpty())
        return std::nullopt;

    // Era text: 平成12年1月1日, 令和元年5月1日.
    for (const Era& era : kEras) {
        const QString name = QString::fromUtf16(era.name);
        if (text.startsWith(name)) {
            // Once the text starts with an era name, a failed match returns nothing at once, and
            // no other form is tried.
            static const QRegularExpression rest(QStringLiteral("^\\s*(元|\\d{1,2})\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日?$"));
            const auto m = rest.match(text.mid(name.size()));
            if (!m.hasMatch())
                return std::nullopt;
            const int eraYear = m.captured(1) == u"元" ? 1 : m.captured(1).toInt();
            const QDate date = makeDate(era.start.year() + eraYear - 1, m.captured(2).toInt(), m.captured(3).toInt());
            // A date before the era's first day is refused: 令和元年4月30日 would be 2019-04-30, before
            // 2019-05-01.
            if (!date.isValid() || eraYear < 1 || date < era.start)
                return std::nullopt;
            return date;
        }
    }
    // Short era form: H12/1/1, R1.5.1.
    static const QRegularExpression shortEra(QStringLiteral("^([RHSTMrhstm])(\\d{1,2})[/.\\-](\\d{1,2})[/.\\-](\\d{1,2})$"));
    if (const auto m = shortEra.match(text); m.hasMatch()) {
        // The letter is case-insensitive, and the two separators may differ here. For example,
        // H12/1/1 gives 2000-01-01.
        const char16_t letter = m.captured(1).toUpper().at(0).unicode();
        for (const Era& era : kEras) {
            if (era.letter != letter)
                continue;
            const int eraYear = m.captured(2).toInt();
            const QDate date = makeDate(era.start.year() + eraYear - 1, m.captured(3).toInt(), m.captured(4).toInt());
            if (!date.isValid() || eraYear < 1 || date < era.start)
                return std::nullopt;
            return date;
        }
        return std::nullopt;
    }
    // Year written with 年月日: 2026年6月10日.
    static const QRegularExpression kanji(QStringLiteral("^(\\d{2}|\\d{4})\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日?$"));
    if (const auto m = kanji.match(text); m.hasMatch()) {
        int y = m.captured(1).toInt();
        // A two-digit year goes through twoDigitYear, so 26年6月10日 gives 2026-06-10.
        if (m.captured(1).size() == 2)
            y = twoDigitYear(y);
        const QDate date = makeDate(y, m.captured(2).toInt(), m.captured(3).toInt());
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    // y/m/d with /, - or . as separators.
    static const QRegularExpression ymd(QStringLiteral("^(\\d{1,4})([/.\\-])(\\d{1,2})\\2(\\d{1,2})$"));
    if (const auto m = ymd.match(text); m.hasMatch()) {
        int y = m.captured(1).toInt();
        const int digits = m.captured(1).size();
        // One or two digits are a short year and four are taken as written; three are refused. The
        // backreference needs both separators to be the same, so "2024/3-5" matches no form.
        if (digits <= 2)
            y = twoDigitYear(y);
        else if (digits == 3)
            return std::nullopt;
        const QDate date = makeDate(y, m.captured(3).toInt(), m.captured(4).toInt());
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    // m/d in the current year.
    static const QRegularExpression md(QStringLiteral("^(\\d{1,2})([/.\\-])(\\d{1,2})$"));
    if (const auto m = md.match(text); m.hasMatch()) {
        // The year comes from `today`, which keeps the result testable.
        const QDate date = makeDate(today.year(), m.captured(1).toInt(), m.captured(3).toInt());
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    // yyyymmdd.
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    // Exactly eight digits, such as 20240305; shorter digit runs match nothing.
    if (const auto m = compact.match(text); m.hasMatch()) {
        const QDate date = makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    return std::nullopt;
}

QTime timeFromDayFraction(double fraction)
{
    // NaN or infinity gives midnight rather than an invalid time.
    if (!std::isfinite(fraction))
        return QTime(0, 0);
    const double day = fraction - std::floor(fraction);
    // The whole days are dropped and the rest is rounded to seconds, and % 86400 wraps a full day
    // to 0. So 1.75 gives 18:00, and -0.25 also gives 18:00 because floor(-0.25) is -1.
    const int seconds = int(std::lround(day * 86400.0)) % 86400;
    return QTime(0, 0).addSecs(seconds);
}

double dayFractionFromTime(const QTime& time)
{
    // The inverse of timeFromDayFraction: 12:00 gives 0.5, and an invalid time gives 0.0.
    return time.isValid() ? QTime(0, 0).secsTo(time) / 86400.0 : 0.0;
}

QString displayFromStorage(const QString& stored)
{
    const QDate date = fromStorage(stored);
    // Stored text that cannot be read as a date is shown unchanged, not blanked.
    return date.isValid() ? toDisplay(date) : stored;
}

} // namespace mv::db::dates
