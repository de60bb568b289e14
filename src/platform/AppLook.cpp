#include "AppLook.h"

#include <QApplication>
#include <QByteArray>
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

void useJapaneseSystemDates()
{
    // LC_ALL would override the time category: hand its value to LANG, the fallback
    // of every category, so that only the time changes.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "ja_JP.UTF-8");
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
