#pragma once
// The client's operating-system seam for its logic (no QtGui): everything
// that differs between Windows and other systems outside the windows is asked
// of this interface; PlatformDesktop holds what only windows need. The rest of
// the client never tests which system it runs on.

#include <QString>
#include <QStringList>

#include <functional>

class QTextCodec;
class QObject;
class QProcess;

class PlatformServices
{
public:
    virtual ~PlatformServices() = default;

    // Single instance. acquireInstanceLock() is called first thing in main; it
    // returns false when another instance of the client already runs.
    virtual bool acquireInstanceLock() = 0;
    // Asks the running instance to come to the front (its hand-over message).
    virtual void notifyRunningInstance() = 0;
    // Listens for hand-over requests of later starts; handler runs on the GUI thread.
    virtual bool listenForHandOver(QObject *owner, std::function<void()> handler) = 0;

    // Autostart with the user's session.
    virtual bool setAutoRun(bool on, const QString &appName, const QString &programPath) = 0;
    virtual bool isWindowsVersion62() const = 0;
    // True when the process runs as the system's superuser (effective user id
    // 0), as whom the page engine refuses to start its sandbox.
    virtual bool runsAsSuperUser() const = 0;

    // Removes a folder tree (the caller has already refused unsafe paths);
    // temporaryFolder (ending with "/") may hold a helper script.
    virtual bool removeDirectoryTree(const QString &absolutePath, const QString &temporaryFolder) = 0;
    // Starts a program that outlives the client (the updater hand-over).
    virtual bool startDetachedProgram(const QString &program, const QStringList &arguments) = 0;
    // The two kinds of child below get only their standard input, output and
    // error from the client: none of its other descriptors (the page engine's
    // sockets and files) lives on in them.
    // A process object (no parent) for a child that must end with the client,
    // however the client ends (the extractor; a game is no such child). On
    // Linux the child is killed when the thread that started it ends, so the
    // caller starts it on a thread that outlives it. Where the system offers
    // no such tie here (Windows: a job object would), a plain QProcess.
    virtual QProcess *newChildEndingWithClient() = 0;
    // A process object (no parent) for a game, which outlives the client
    // however the client ends: no signal sent to the client's process group
    // reaches it, and once the client is gone a write to its output fails
    // (EPIPE) instead of killing it, as a write to a pipe without reader does
    // on Windows.
    virtual QProcess *newChildOutlivingClient() = 0;

    // Calls handler on the owner's thread, through its event loop, with each
    // signal by which the system asks the client to end (SIGTERM, SIGHUP), in
    // the order they came; when it answers true, that signal ends the client
    // at once, as it would uncaught. A request the client was started
    // ignoring (nohup) stays ignored. False when it cannot be watched.
    virtual bool watchEndRequests(QObject *owner, std::function<bool(int signalNumber)> handler) = 0;

    // File name of the download engine library inside the application folder.
    virtual QString downloadEngineFileName() const = 0;
    // File name of the extractor inside "Tools".
    virtual QString extractorFileName() const = 0;
    // The local 8-bit encoding of texts written to logs and consoles.
    virtual QTextCodec *localCodec() const = 0;
};

// The implementation for the system the client was built for.
PlatformServices &platform();
