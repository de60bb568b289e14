#pragma once
// Fills a copy of the data-file template with realistic records for benchmarks:
// Japanese names with their half-width katakana readings, addresses, telephone
// numbers, number plates and dates. The same seed gives the same data.

#include <QString>

#include <cstdint>

namespace mv::bench {

struct DataVolume {
    int customers = 100000;
    int vehiclesPerTenCustomers = 6; // 0.6 vehicles a customer
    int partners = 300;
    int employees = 40;
};

// Copies `templatePath` to `targetPath` (replacing it) and fills it. Returns false
// with a message on stderr when something fails.
bool generateDataFile(const QString& templatePath, const QString& targetPath, const DataVolume& volume,
                      std::uint32_t seed = 20261213);

} // namespace mv::bench
