#include "platform/PosixPlatform.h"

#ifndef Q_OS_WIN

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextCodec>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {
const char kInstanceName[] = "Orbela.exe";
const int kHandOverWaitMs = 1000;

// In a child between fork and exec: every descriptor of the client from 3 up
// goes at the exec, so a child gets only its standard input, output and error.
// A game holding the page engine's sockets kept the engine's helpers alive
// for as long as it ran. Marked, never closed here: Qt's report of a failed
// start travels through one of them until the exec.
void keepOnlyStandardDescriptorsAcrossExec()
{
#if defined(__linux__) && defined(CLOSE_RANGE_CLOEXEC)
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
#endif
    // An older kernel or C library: each descriptor up to the soft limit.
    struct rlimit limit = {};
    int end = 1024;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < rlim_t(INT_MAX))
        end = int(limit.rlim_cur);
    for (int descriptor = 3; descriptor < end; ++descriptor) {
        const int flags = fcntl(descriptor, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
    }
}

#ifdef __linux__
// A child that the kernel kills (SIGKILL) when the thread that started it
// ends, also when the client is killed: a kill -9 leaves no extractor writing.
class ChildEndingWithClient : public QProcess
{
public:
    ChildEndingWithClient()
        : client(getpid())
    {
    }

protected:
    // In the child, between fork and exec: only async-signal-safe calls.
    void setupChildProcess() override
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The client ended before the tie was made: nothing would end this child.
        if (getppid() != client)
            _exit(127);
        keepOnlyStandardDescriptorsAcrossExec();
    }

private:
    const pid_t client;
};
#endif

// A game: a session of its own, so that a signal to the client's process
// group (a terminal's hang-up, a kill of the group) misses it, and SIGPIPE
// ignored, so that a write to its output once the client is gone fails with
// EPIPE instead of ending it. Qt sets SIGPIPE back to its default in the
// child just before this runs.
class ChildOutlivingClient : public QProcess
{
protected:
    // In the child, between fork and exec: only async-signal-safe calls.
    void setupChildProcess() override
    {
        setsid();
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, nullptr);
        keepOnlyStandardDescriptorsAcrossExec();
    }
};

// The self-pipe that carries each end request's signal from the signal
// handler into the event loop (not signalfd, whose blocked signals every child
// would inherit).
int endRequestPipe[2] = {-1, -1};

extern "C" void onEndRequest(int signalNumber)
{
    // Only told, never judged here: whether it ends the client at once
    // depends on the signals before it, read in the event loop.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    if (write(endRequestPipe[1], &byte, 1) < 0) {
        // Only a pipe full of unread signals refuses: this one is one more of them.
    }
    errno = savedErrno;
}

// The signal's own end, as if it had never been caught.
[[noreturn]] void endBySignal(int signalNumber)
{
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
    _exit(128 + signalNumber);
}

bool catchEndSignal(int signalNumber)
{
    struct sigaction current = {};
    if (sigaction(signalNumber, nullptr, &current) != 0)
        return false;
    // Started ignoring it (nohup): it stays ignored.
    if (current.sa_handler == SIG_IGN)
        return true;
    struct sigaction handler = {};
    handler.sa_handler = onEndRequest;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    return sigaction(signalNumber, &handler, nullptr) == 0;
}
}

PosixPlatform::PosixPlatform() = default;
PosixPlatform::~PosixPlatform() = default;

QString PosixPlatform::runtimeDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // A folder under the shared temporary folder is used only when it is
    // really ours: another user could have made it first to answer hand-overs.
    const QString shared = QDir::tempPath() + QStringLiteral("/orbela-%1").arg(getuid());
    if (isPrivateFolder(shared))
        return shared;
    const QString home = QDir::homePath() + QStringLiteral("/.orbela-runtime");
    isPrivateFolder(home);
    return home;
}

bool PosixPlatform::isPrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    if (lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    if ((info.st_mode & 0077) != 0 && chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

QString PosixPlatform::lockFilePath()
{
    return runtimeDirectory() + QLatin1Char('/') + QLatin1String(kInstanceName) + QLatin1String(".lock");
}

QString PosixPlatform::socketPath()
{
    return runtimeDirectory() + QLatin1Char('/') + QLatin1String(kInstanceName) + QLatin1String(".sock");
}

bool PosixPlatform::acquireInstanceLock()
{
    if (lock && lock->isLocked())
        return true;
    lock = std::make_unique<QLockFile>(lockFilePath());
    // Only a dead owner makes the lock stale, never its age: the client runs for days.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return true;
    // Only a lock held by a running instance means that one runs. A lock that
    // cannot be made at all (no usable runtime folder) must not keep the
    // client from starting, as a mutex that cannot be created does not on
    // Windows.
    return lock->error() != QLockFile::LockFailedError;
}

void PosixPlatform::notifyRunningInstance()
{
    // The running instance listens only once its title bar exists; before that
    // nothing is sent, as with a window that cannot be found yet.
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kHandOverWaitMs))
        return;
    socket.write("0x401\n");
    socket.waitForBytesWritten(kHandOverWaitMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kHandOverWaitMs);
}

bool PosixPlatform::listenForHandOver(QObject *owner, std::function<void()> handler)
{
    if (server)
        return true;
    server = new QLocalServer(owner);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the instance lock, so a socket file left behind is stale.
    QLocalServer::removeServer(socketPath());
    if (!server->listen(socketPath()))
        return false;
    QObject::connect(server, &QLocalServer::newConnection, owner, [this, handler]() {
        while (QLocalSocket *client = server->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, client, [client, handler]() {
                if (client->readAll().isEmpty())
                    return;
                handler();
            });
            if (client->bytesAvailable() > 0)
                emit client->readyRead();
        }
    });
    return true;
}

bool PosixPlatform::setAutoRun(bool on, const QString &appName, const QString &programPath)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QLatin1String("/autostart");
    const QString file = folder + QLatin1Char('/') + appName + QLatin1String(".desktop");
    if (!on)
        return !QFile::exists(file) || QFile::remove(file);
    if (!QDir().mkpath(folder))
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    out.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nX-GNOME-Autostart-enabled=true\n")
                  .arg(appName, desktopExecValue(programPath))
                  .toUtf8());
    return out.commit();
}

QString PosixPlatform::desktopExecValue(const QString &program)
{
    // The program as one quoted argument: inside the quotes the double quote,
    // backtick, dollar and backslash take a backslash; then the value's own
    // escaping doubles every backslash, and "%" is doubled as no field code.
    QString argument;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            argument += QLatin1Char('\\');
        argument += c;
    }
    argument.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    argument.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + argument + QLatin1Char('"');
}

bool PosixPlatform::isWindowsVersion62() const
{
    return false;
}

bool PosixPlatform::runsAsSuperUser() const
{
    return geteuid() == 0;
}

bool PosixPlatform::removeDirectoryTree(const QString &absolutePath, const QString &)
{
    QDir(absolutePath).removeRecursively();
    return !QFileInfo::exists(absolutePath);
}

bool PosixPlatform::startDetachedProgram(const QString &program, const QStringList &arguments)
{
    const QFileInfo info(program);
    if (!info.exists())
        return false;
    if (info.isExecutable())
        return QProcess::startDetached(program, arguments);
    // A Windows program (the updater) runs through Wine where it is installed.
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty())
        return false;
    return QProcess::startDetached(wine, QStringList{program} + arguments);
}

QProcess *PosixPlatform::newChildEndingWithClient()
{
#ifdef __linux__
    return new ChildEndingWithClient;
#else
    return new QProcess;
#endif
}

QProcess *PosixPlatform::newChildOutlivingClient()
{
    return new ChildOutlivingClient;
}

bool PosixPlatform::watchEndRequests(QObject *owner, std::function<bool(int signalNumber)> handler)
{
    if (endRequestPipe[0] >= 0)
        return false;
    // Close-on-exec: no child (a game, the extractor) holds the pipe open.
    if (pipe2(endRequestPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto *notifier = new QSocketNotifier(endRequestPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [handler]() {
        char byte = 0;
        while (read(endRequestPipe[0], &byte, 1) > 0) {
            if (handler(int(byte)))
                endBySignal(int(byte));
        }
    });
    return catchEndSignal(SIGTERM) && catchEndSignal(SIGHUP);
}

QString PosixPlatform::downloadEngineFileName() const
{
    return QStringLiteral("libxldl.so");
}

QString PosixPlatform::extractorFileName() const
{
    return QStringLiteral("7z");
}

QTextCodec *PosixPlatform::localCodec() const
{
    return QTextCodec::codecForName("UTF-8");
}

#endif
