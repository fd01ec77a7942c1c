#pragma once
// A stand-in for the extractor in "Tools" that waits at a gate before it runs
// the real one, so a test can act while an unpacking is under way.

#include "core/AppFolders.h"
#include "tests/DownloadTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// The extractor in "Tools" (this program's, or the one of the folder given)
// held at a gate before it runs the real one; each start adds its process id
// to a file. Puts the real one back at the end.
class GatedExtractor
{
public:
    explicit GatedExtractor(const QString &folder, const QString &toolsFolder = getToolsDir())
        : startedFile(folder + QStringLiteral("/extractor-started"))
        , gateFile(folder + QStringLiteral("/extractor-gate"))
        , tool(toolsFolder + QStringLiteral("7z"))
    {
        QFile::remove(tool);
        QFile script(tool);
        if (script.open(QIODevice::WriteOnly)) {
            script.write(QStringLiteral("#!/bin/sh\necho $$ >> '%1'\nwhile [ ! -e '%2' ]; do sleep 0.05; done\n"
                                        "exec /usr/bin/7z \"$@\"\n")
                             .arg(startedFile, gateFile)
                             .toUtf8());
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    ~GatedExtractor()
    {
        QFile::remove(tool);
        QFile::link(QStringLiteral("/usr/bin/7z"), tool);
    }
    bool started() const { return QFileInfo::exists(startedFile) && !pid().isEmpty(); }
    // The last start's process id.
    QString pid() const { return pids().value(starts() - 1); }
    int starts() const { return pids().size(); }
    QStringList pids() const
    {
        return QString::fromLatin1(fileBytes(startedFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void open() const
    {
        QFile gate(gateFile);
        gate.open(QIODevice::WriteOnly);
    }

private:
    QString startedFile;
    QString gateFile;
    QString tool;
};
