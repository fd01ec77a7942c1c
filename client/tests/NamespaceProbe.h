#pragma once
// Whether this machine lets a normal program make namespaces of its own
// (containers often refuse): tests that need one skip with the answer.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Empty when unshare runs its command with these options; else what it
// answered, after "no <what> here".
inline QString unshareRefusal(const QStringList &unshareArguments, const QString &what)
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), unshareArguments);
    if (!probe.waitForStarted())
        return QStringLiteral("unshare cannot be started here: %1").arg(probe.errorString());
    if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
        return QString();
    const QStringList options = unshareArguments.filter(QRegularExpression(QStringLiteral("^--")));
    return QStringLiteral("no %1 here (unshare %2: %3)")
        .arg(what, options.join(QLatin1Char(' ')), QString::fromLocal8Bit(probe.readAllStandardError()).trimmed());
}
