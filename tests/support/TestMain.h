#pragma once
// One test executable per source folder runs every test class of that folder.
// A test file registers its class with MV_TEST_CLASS(ClassName).

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace mv::test {

struct TestClassEntry {
    const char* name;
    std::function<std::unique_ptr<QObject>()> make;
};

std::vector<TestClassEntry>& testClasses();

template <typename T>
struct TestClassRegistrar {
    explicit TestClassRegistrar(const char* name)
    {
        testClasses().push_back({name, [] { return std::make_unique<T>(); }});
    }
};

} // namespace mv::test

#define MV_TEST_CLASS(Class) static const ::mv::test::TestClassRegistrar<Class> mv_registrar_##Class(#Class);
