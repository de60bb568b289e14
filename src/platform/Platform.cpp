/*
 * Holds the process-wide Services in one static. InstalledServices swaps in a set for its lifetime
 * and restores the previous set when destroyed, so nested installs unwind in reverse order.
 */
#include "Platform.h"

#include <QDir>

namespace mv::platform {

namespace {
Services& installed()
{
    static Services seams;
    return seams;
}
} // namespace

const Services& services()
{
    return installed();
}

InstalledServices::InstalledServices(const Services& seams)
    : m_replaced(installed())
{
    installed() = seams;
}

InstalledServices::~InstalledServices()
{
    installed() = m_replaced;
}

QString ProgramFolder::file(const QString& name) const
{
    QString relative = name;
    // Leading separators are stripped, so "\help.html" resolves inside the folder.
    while (relative.startsWith(u'\\') || relative.startsWith(u'/'))
        relative.remove(0, 1);
    return QDir(path()).filePath(relative);
}

QString ProgramFolder::withSeparator() const
{
    QString folder = path();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace mv::platform
