/*
 * Copies a program-folder file to `target` and makes the copy readable and writable by its owner,
 * returning false if either step fails.
 */
#include "ProgramFiles.h"

#include <QFile>

namespace mv::test {

bool copyProgramFile(const QString& name, const QString& target)
{
    if (!QFile::copy(QStringLiteral(MV_PROGRAM_DIR "/") + name, target))
        return false;
    return QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace mv::test
