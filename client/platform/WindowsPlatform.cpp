#include "platform/WindowsPlatform.h"

#ifdef Q_OS_WIN

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTextCodec>

#include <windows.h>

namespace {
const wchar_t kMutexName[] = L"Orbela.exe";
const char kTitleBarTitle[] = "Orbela游戏平台";
const char kRunKey[] = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
}

bool WindowsPlatform::acquireInstanceLock()
{
    // The handle of the first instance stays open for the life of the process.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, kMutexName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        if (mutex)
            CloseHandle(mutex);
        return false;
    }
    return true;
}

void WindowsPlatform::notifyRunningInstance()
{
    const QByteArray title = localCodec()->fromUnicode(QString::fromUtf8(kTitleBarTitle));
    if (HWND window = FindWindowA(nullptr, title.constData()))
        SendMessageW(window, kHandOverMessage, 0, 0);
}

bool WindowsPlatform::listenForHandOver(QObject *, std::function<void()>)
{
    // The title bar receives 0x401 itself through its native event handler.
    return true;
}

bool WindowsPlatform::setAutoRun(bool on, const QString &appName, const QString &programPath)
{
    QSettings run(QString::fromLatin1(kRunKey), QSettings::NativeFormat);
    if (on)
        run.setValue(appName, QString(programPath).replace(QLatin1Char('/'), QLatin1Char('\\')));
    else
        run.remove(appName);
    run.sync();
    return run.status() == QSettings::NoError;
}

bool WindowsPlatform::isWindowsVersion62() const
{
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW *>(&info)))
        return false;
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion == 6
           && info.dwMinorVersion == 2;
}

// The page engine sandboxes administrators too.
bool WindowsPlatform::runsAsSuperUser() const
{
    return false;
}

bool WindowsPlatform::removeDirectoryTree(const QString &absolutePath, const QString &temporaryFolder)
{
    const QString batch = temporaryFolder + QStringLiteral("rm.bat");
    if (!QFile::exists(batch)) {
        QFile file(batch);
        if (file.open(QIODevice::WriteOnly))
            file.write("rmdir /s /q %1");
    }
    QProcess process;
    process.start(batch, QStringList{QDir::toNativeSeparators(absolutePath)});
    process.waitForFinished(30000);
    return !QFileInfo::exists(absolutePath);
}

bool WindowsPlatform::startDetachedProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

QProcess *WindowsPlatform::newChildEndingWithClient()
{
    // Not tied here: a job object with JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE would
    // be the Windows way; the Qt client is not built for Windows on this machine.
    return new QProcess;
}

QProcess *WindowsPlatform::newChildOutlivingClient()
{
    // Nothing to loosen here: a write to a pipe whose reader is gone fails
    // with an error and kills nothing, and no signal reaches a group of
    // processes; the game keeps running when the client ends.
    return new QProcess;
}

bool WindowsPlatform::watchEndRequests(QObject *, std::function<bool(int)>)
{
    // Windows asks a windowed program to end through its session's end
    // (WM_QUERYENDSESSION, WM_ENDSESSION), which Qt passes on as its
    // session management; there is no signal to watch.
    return true;
}

QString WindowsPlatform::downloadEngineFileName() const
{
    return QStringLiteral("xldl.dll");
}

QString WindowsPlatform::extractorFileName() const
{
    return QStringLiteral("7z");
}

QTextCodec *WindowsPlatform::localCodec() const
{
    return QTextCodec::codecForName("GBK");
}

#endif
