#pragma once
// Whether a process still runs, read from /proc as a test sees it.

#include <QFile>
#include <QString>

// A process that no longer runs: gone, or a zombie waiting for its parent.
inline bool processGone(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const int nameEnd = text.lastIndexOf(')');
    return nameEnd > 0 && text.mid(nameEnd + 2, 1) == "Z";
}
