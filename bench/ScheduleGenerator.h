#pragma once
// Fills a copy of the work-schedule template with a realistic schedule for benchmarks:
// regular-schedule rules of every pattern with their master tasks and checklists, and
// tasks spread over a span of days, done and cancelled before "today", mostly not started
// after it, some made from the rules. The same seed gives the same schedule.

#include <QDate>
#include <QString>

#include <cstdint>

namespace mv::bench {

struct ScheduleVolume {
    int tasks = 100000;
    int rules = 500;
    QDate first{2025, 1, 1};
    QDate last{2027, 12, 31};
    QDate today{2026, 6, 10}; // tasks before it are mostly done, after it mostly not started
};

// Copies `templatePath` to `targetPath` (replacing it) and fills it. Returns false with a
// message on stderr when something fails.
bool generateScheduleFile(const QString& templatePath, const QString& targetPath, const ScheduleVolume& volume,
                          std::uint32_t seed = 20260610);

} // namespace mv::bench
