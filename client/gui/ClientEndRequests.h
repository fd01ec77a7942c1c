#pragma once
// The ways the desktop asks the client to end besides its own exit: a signal
// (SIGTERM, SIGHUP, taken through the platform seam) and a session manager's
// logout, which first asks to save and then says the session ends. Each ends
// the client as its exit does, without the question (a signal repeated
// during that end ends it at once, see EndRequestSignals); a save request
// saves what the exit saves and registers the program by its absolute path.

#include "core/EndRequestSignals.h"

#include <QObject>

class OrbelaDialog;
class QSessionManager;

class ClientEndRequests : public QObject
{
    Q_OBJECT

public:
    // Before the application object exists: Qt's fallback session management
    // would ask every window to close on a save request, and cancel the
    // logout when the title bar refuses a close it did not ask for.
    static void prepareSessionManagement();

    // Watches the application object for the session's end and the system
    // for its signals; window runs the exit.
    explicit ClientEndRequests(OrbelaDialog &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void saveRequested(QSessionManager &manager);
    // True when the signal ends the client at once.
    bool signalReceived(int signalNumber);
    void endRequested();

    OrbelaDialog &window;
    EndRequestSignals endSignals;
};
