#include "app/MainWindow.h"
#include "app/StartUpWindow.h"

#include "datafile/DataFileContext.h"
#include "datafile/ManageListWindow.h"
#include "datafile/QryDialog.h"
#include "datafile/print/PrintDialog.h"
#include "platform/RealPlatform.h"
#include "schedule/CalendarDialog.h"
#include "shell/Config.h"
#include "shell/OptionDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Motorvale"));
    QApplication::setApplicationDisplayName(QString());
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));

    // Qt's own dialogs (file choice, print) in Japanese where the translation is installed.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSize(10);
    app.setFont(font);

    mv::platform::installRealServices();
    // What the data-file windows reach outside themselves, for the whole run.
    mv::datafile::DataFileContext dataFile;
    dataFile.recordEditor = mv::datafile::editClassEditor(dataFile);
    dataFile.runOptions = mv::shell::runOptionDialog;
    // Search and narrowing for the list windows and the selection dialog.
    dataFile.openSearch = mv::datafile::Open_List_Search;
    dataFile.openNarrowing = mv::datafile::Open_List_Narrowing;
    dataFile.referSearch = mv::datafile::Run_Refer_Search;
    // The list windows' print dialog (the edit windows open it themselves).
    dataFile.openPrint = mv::datafile::Open_List_Print;
    // The data file's edit windows pick dates with the work schedule's calendar.
    dataFile.calendarPicker = mv::schedule::Open_Calender_Modal;

    auto* splash = new mv::app::form_StartUp([&dataFile] {
        mv::app::MainWindowLinks links = mv::app::defaultLinks();
        links.makeDataFile = [&dataFile] { return mv::datafile::makeDataFileWindow(dataFile); };
        return new mv::app::form_Main(links);
    });
    splash->show();

    const int code = app.exec();

    // Let the exit sound finish; every window is already gone from the screen.
    if (code == 0 && mv::shell::settings().data.Opt_Sound == 1) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 800)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return code;
}
