#include "AppLook.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace mv::platform {

QFont applicationFont()
{
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSize(10);
    return font;
}

void useApplicationFont(QApplication& app)
{
    app.setFont(applicationFont());
}

void useJapaneseConventions(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Qt's own dialogs (file choice, print) in Japanese where the translation is installed.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

} // namespace mv::platform
