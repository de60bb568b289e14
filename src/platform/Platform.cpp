#include "Platform.h"

#include <QDialog>
#include <QDir>

namespace mv::platform {

Services& services()
{
    static Services instance;
    return instance;
}

QString ProgramFolder::file(const QString& name) const
{
    QString relative = name;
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

int runModal(QDialog& dialog)
{
    if (ModalRunner* runner = services().modal)
        return runner->run(dialog);
    return dialog.exec();
}

} // namespace mv::platform
