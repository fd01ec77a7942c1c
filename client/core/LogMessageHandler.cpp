#include "core/LogMessageHandler.h"

#include "core/AppFolders.h"
#include "core/WholeWrites.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QMutex>
#include <QTextCodec>
#include <QTime>

#include <cstdio>

namespace {

// Set while this thread is inside the handler: a message raised by the
// handler's own work (the folder look-up, the file open) must not wait on the
// lock this thread already holds.
thread_local bool writingLogLine = false;

QMutex &logLock()
{
    static QMutex *lock = new QMutex; // lives to the end of the process
    return *lock;
}

void writeToStandardError(const QString &line)
{
    const QByteArray bytes = line.toLocal8Bit();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

// Set while the log file cannot be written: the reason goes to standard
// error once, the lines each time.
bool logFileFailing = false;

// Appends the line and its CR LF, or nothing: a write the disk cuts short is
// cut back to the line's start, and a line that cannot be written goes to
// standard error instead.
void appendLogLine(const QString &path, const QString &line)
{
    QFile file(path);
    QByteArray bytes;
    bool written = file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered);
    QString reason = file.errorString();
    if (written) {
        const qint64 start = file.size();
        // A file that an earlier run left cut off gets the line end first, so
        // this line stands on a line of its own.
        if (start > 0 && (!file.seek(qMax<qint64>(0, start - 2)) || !file.read(2).endsWith("\r\n")))
            bytes = "\r\n";
        bytes += platform().localCodec()->fromUnicode(line) + "\r\n";
        written = writeWhole(file, bytes);
        if (!written) {
            reason = file.errorString(); // before the cut, which clears it
            file.resize(start);
        }
    }
    if (written) {
        logFileFailing = false;
        return;
    }
    if (!logFileFailing) {
        logFileFailing = true;
        writeToStandardError(QStringLiteral("the log file %1 cannot be written: %2").arg(path, reason));
    }
    writeToStandardError(line);
}

} // namespace

QString logLevelWord(QtMsgType type)
{
    switch (static_cast<int>(type)) {
    case QtDebugMsg:
        return QStringLiteral("Debug:");
    case QtWarningMsg:
        return QStringLiteral("Warning:");
    case QtCriticalMsg:
        return QStringLiteral("Critical:");
    case QtFatalMsg:
        return QStringLiteral("Fatal:");
    case QtInfoMsg:
        return QStringLiteral("Info:");
    default:
        return QString();
    }
}

QString formatLogLine(QtMsgType type, const QTime &time, const QString &message)
{
    // One arg() call fills all three at once, so "%1" inside the message stays.
    return QStringLiteral("[%1] %2 %3").arg(time.toString(QStringLiteral("hh:mm:ss")), logLevelWord(type), message);
}

void logMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (writingLogLine || !QCoreApplication::instance()) {
        // Before the application object exists there is no log folder yet.
        writeToStandardError(formatLogLine(type, QTime::currentTime(), message));
        return;
    }
    writingLogLine = true;
    {
        QMutexLocker locker(&logLock());
        const QString line = formatLogLine(type, QTime::currentTime(), message);
        const QString path = getLogsDir() + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                             + QStringLiteral(".log");
        appendLogLine(path, line);
    }
    writingLogLine = false;
}
