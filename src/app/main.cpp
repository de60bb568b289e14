#include "app/AppContext.h"
#include "app/MainWindow.h"
#include "app/StartUpWindow.h"

#include "platform/AppLook.h"
#include "platform/RealPlatform.h"
#include "shell/Config.h"

#include <QApplication>
#include <QElapsedTimer>

int main(int argc, char** argv)
{
    mv::platform::useJapaneseSystemDates();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Motorvale"));
    QApplication::setApplicationDisplayName(QString());
    mv::platform::useJapaneseConventions(app);
    mv::platform::useApplicationFont(app);

    mv::platform::installRealServices();
    mv::app::AppContext context;
    mv::app::buildAppContext(context);

    auto* splash = new mv::app::form_StartUp([&context] { return new mv::app::form_Main(context.mainWindow); });
    splash->show();

    const int code = app.exec();

    // Let the exit sound finish; every window is already gone from the screen.
    if (code == 0 && context.settings->data.Opt_Sound == 1) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 800)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return code;
}
