#include "core/LogMessageHandler.h"
#include "gui/BackgroundDialog.h"
#include "gui/ClientEndRequests.h"
#include "gui/OrbelaDialog.h"
#include "gui/web/WebProfile.h"
#include "platform/PlatformDesktop.h"
#include "platform/PlatformServices.h"

#include <QApplication>
#include <QVector>

int main(int argc, char *argv[])
{
    if (!platform().acquireInstanceLock()) {
        platform().notifyRunningInstance();
        return 0;
    }
    qInstallMessageHandler(logMessageHandler);
    prepareWebPages();
    // The window system is chosen before the application object exists,
    // first among the arguments: a "-platform" the player gave still wins.
    const int programName = qMin(argc, 1);
    QVector<char *> arguments(argv, argv + programName);
    QByteArray platformOption("-platform");
    QByteArray windowSystem = desktopPlatform().windowSystemToUse();
    if (!windowSystem.isEmpty())
        arguments << platformOption.data() << windowSystem.data();
    arguments += QVector<char *>(argv + programName, argv + argc);
    int argumentCount = arguments.size();
    arguments << nullptr;
    ClientEndRequests::prepareSessionManagement();
    QApplication app(argumentCount, arguments.data());
    qInfo("[Mivo] window system: %s", qPrintable(QGuiApplication::platformName()));
    if (!desktopPlatform().placesOwnWindows())
        qInfo("[Mivo] the compositor places each window: the title bar and the body cannot be kept together");
    // The client ends only through its exit, the updater's hand-over or a
    // confirmed look-up failure; a question answered while both windows are
    // in the tray is no last window.
    app.setQuitOnLastWindowClosed(false);

    int result = 0;
    {
        OrbelaDialog window(nullptr);
        QObject::connect(&window, &OrbelaDialog::quitRequested, &app, &QCoreApplication::quit);
        new ClientEndRequests(window);
        const QRect r = window.bodyWindow()->geometry();
        window.setGeometry(r.left(), r.top(), r.width(), OrbelaDialog::kTitleBarHeight);
        window.show();
        // A quit asked for before the loop runs (a confirmed look-up failure,
        // a hand-over) must still end the client.
        if (!window.hasQuit())
            result = app.exec();
    }
    releaseClientWebProfile();
    return result;
}
