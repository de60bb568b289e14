#pragma once
// The settings keep times of day as fractions of a day (Begin_Time, Complete_Time); this
// is the one place where they turn into times and back.

#include <QTime>

namespace mv::db::dates {

// A time of day from a fraction of a day, rounded to the second; a date part (whole
// days, negative too) is ignored.
QTime timeFromDayFraction(double fraction);
double dayFractionFromTime(const QTime& time);

} // namespace mv::db::dates
