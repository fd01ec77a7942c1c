#include "gui/ClientEndRequests.h"

#include "gui/OrbelaDialog.h"
#include "platform/PlatformServices.h"

#include <QApplication>
#include <QEvent>
#include <QSessionManager>

void ClientEndRequests::prepareSessionManagement()
{
    QGuiApplication::setFallbackSessionManagementEnabled(false);
}

ClientEndRequests::ClientEndRequests(OrbelaDialog &window)
    : QObject(&window)
    , window(window)
{
    qApp->installEventFilter(this);
    // A save of the user's data (global) and of the session's state (local)
    // both save what the exit saves.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &ClientEndRequests::saveRequested);
    connect(qApp, &QGuiApplication::saveStateRequest, this, &ClientEndRequests::saveRequested);
    if (!platform().watchEndRequests(this, [this](int signalNumber) { return signalReceived(signalNumber); }))
        qWarning("[Mivo] the system's requests to end cannot be watched: a SIGTERM ends the client unsaved");
}

void ClientEndRequests::saveRequested(QSessionManager &manager)
{
    qInfo("[Mivo] the session manager asked to save");
    // Qt names the program as it was started ("./Orbela"), which a session
    // restored from another folder cannot start. Some session managers (xsm)
    // run the program property with the restart command's arguments.
    const QString program = QCoreApplication::applicationFilePath();
    QStringList restart = manager.restartCommand();
    if (restart.isEmpty())
        restart << QString();
    restart[0] = program;
    manager.setRestartCommand(restart);
    manager.setManagerProperty(QStringLiteral("Program"), program);
    window.saveWindowState();
}

bool ClientEndRequests::signalReceived(int signalNumber)
{
    switch (endSignals.answer(signalNumber)) {
    case EndRequestSignals::Answer::RunExit:
        qInfo("[Mivo] the system asked the client to end (signal %d)", signalNumber);
        endRequested();
        return false;
    case EndRequestSignals::Answer::SameRequest:
        qInfo("[Mivo] signal %d asks for the end already under way", signalNumber);
        return false;
    case EndRequestSignals::Answer::EndAtOnce:
        qInfo("[Mivo] signal %d again: the client ends at once", signalNumber);
        return true;
    }
    return false;
}

void ClientEndRequests::endRequested()
{
    window.ExitOrbela();
}

bool ClientEndRequests::eventFilter(QObject *watched, QEvent *event)
{
    // The session manager's word that the session ends reaches the
    // application as a quit event (the client's own quit does not): the exit
    // runs, and quits once its posts are through.
    if (watched == qApp && event->type() == QEvent::Quit && !window.hasQuit()) {
        qInfo("[Mivo] the session ends");
        endRequested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
