// Runs every registered test class. "-class Name" (given first) runs only that class,
// "-class A,B" only those; the remaining arguments go to QtTest as usual.
#include "TestMain.h"

#include "platform/AppLook.h"

#include <QApplication>
#include <QByteArray>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include <cstring>
#include <exception>
#include <vector>

namespace mv::test {

std::vector<TestClassEntry>& testClasses()
{
    static std::vector<TestClassEntry> classes;
    return classes;
}

} // namespace mv::test

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program's own settings and data folders go where tests keep theirs, never to the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    // What the tests measure is what the user sees: the program's own font.
    mv::platform::useApplicationFont(app);

    const char* only = nullptr;
    std::vector<char*> args(argv, argv + argc);
    if (args.size() >= 3 && std::strcmp(args[1], "-class") == 0) {
        only = args[2];
        args.erase(args.begin() + 1, args.begin() + 3);
    }

    const QStringList wanted = only ? QString::fromUtf8(only).split(u',', Qt::SkipEmptyParts) : QStringList();
    int failures = 0;
    QStringList ran;
    for (const auto& entry : mv::test::testClasses()) {
        if (only && !wanted.contains(QString::fromUtf8(entry.name)))
            continue;
        auto object = entry.make();
        // QtTest reports an exception that escapes a test function and throws it on; caught
        // here it fails that class only, instead of aborting the run (and every earlier
        // class's crash handler starting a debugger for its stack).
        try {
            failures += QTest::qExec(object.get(), static_cast<int>(args.size()), args.data());
        } catch (const std::exception& e) {
            qCritical("%s: unhandled exception: %s", entry.name, e.what());
            ++failures;
        } catch (...) {
            qCritical("%s: unhandled exception", entry.name);
            ++failures;
        }
        ran << QString::fromUtf8(entry.name);
    }
    for (const QString& name : wanted) {
        if (!ran.contains(name)) {
            qCritical("no test class named %s", qPrintable(name));
            return 1;
        }
    }
    return failures == 0 ? 0 : 1;
}
