/*
 * Keeps the single process-wide Services set that services() returns and that InstalledServices
 * swaps in and out, and joins system-style file names onto the program and settings folders.
 */
#include "Platform.h"

#include <QDir>

namespace mv::platform {

namespace {
Services& installed()
{
    // Starts with every pointer null until a scope installs a set.
    static Services seams;
    return seams;
}
} // namespace

const Services& services()
{
    return installed();
}

// The replaced set is saved before it is overwritten, and the destructor puts it back, so scopes
// must end in reverse order.
InstalledServices::InstalledServices(const Services& seams)
    : m_replaced(installed())
{
    installed() = seams;
}

InstalledServices::~InstalledServices()
{
    installed() = m_replaced;
}

namespace {
QString fileIn(const QString& folder, const QString& name)
{
    QString relative = name;
    // Leading separators are dropped, because QDir::filePath returns an absolute name unchanged.
    // So "/opt/mv" with "\MtrvlSys.ini" gives "/opt/mv/MtrvlSys.ini".
    while (relative.startsWith(u'\\') || relative.startsWith(u'/'))
        relative.remove(0, 1);
    return QDir(folder).filePath(relative);
}
} // namespace

QString ProgramFolder::file(const QString& name) const
{
    return fileIn(path(), name);
}

QString ProgramFolder::settingsFile(const QString& name) const
{
    return fileIn(settingsPath(), name);
}

QString settingsFolderFor(const QString& programFolder, bool writable, const QString& userFolder)
{
    const QString folder = QDir::cleanPath(programFolder);
    // "/usrlocal" does not count as a system folder, while "/usr" and anything under it do.
    const bool system = folder == u"/usr" || folder.startsWith(QStringLiteral("/usr/"));
    return writable && !system ? programFolder : userFolder;
}

QString ProgramFolder::withSeparator() const
{
    QString folder = path();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace mv::platform
