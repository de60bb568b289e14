// Runs every registered test class. "-class Name" (given first) runs only that class;
// the remaining arguments go to QtTest as usual.
#include "TestMain.h"

#include "platform/AppLook.h"

#include <QApplication>
#include <QByteArray>
#include <QStandardPaths>
#include <QTest>

#include <cstring>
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

    int failures = 0;
    int ran = 0;
    for (const auto& entry : mv::test::testClasses()) {
        if (only && std::strcmp(only, entry.name) != 0)
            continue;
        auto object = entry.make();
        failures += QTest::qExec(object.get(), static_cast<int>(args.size()), args.data());
        ++ran;
    }
    if (only && ran == 0) {
        qCritical("no test class named %s", only);
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
