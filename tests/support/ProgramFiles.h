#pragma once
// Files of the built program folder (the template databases, sounds) for tests.

#include <QString>

namespace mv::test {

// Copies the program folder's file `name` to `target` and makes the copy writable by
// its owner (the build installs the templates read-only). False when it was not copied.
bool copyProgramFile(const QString& name, const QString& target);

} // namespace mv::test
