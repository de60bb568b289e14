// bench_generate <template> <target> [customers]: a data file with realistic records.
#include "DataGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

// Generates a data file from a template path and a target path, optionally overriding the default
// customer count with the third argument, and prints the elapsed milliseconds; it exits with 2 on
// too few arguments and 1 when generation fails.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_generate <template> <target> [customers]\n");
        return 2;
    }
    mv::bench::DataVolume volume;
    if (args.size() > 3)
        volume.customers = args.at(3).toInt();
    QElapsedTimer timer;
    timer.start();
    if (!mv::bench::generateDataFile(args.at(1), args.at(2), volume))
        return 1;
    std::printf("generated %d customers in %lld ms\n", volume.customers, static_cast<long long>(timer.elapsed()));
    return 0;
}
