#pragma once
// Small filesystems for rows that fill a disk. The test program runs the row
// again inside a mount namespace of its own (unshare --mount --map-root-user),
// where the row mounts a tmpfs of a few MiB over a folder: the stand-in, the
// client and the checks all see it, and nothing outlives the row.

#include "NamespaceProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace PrivateMounts {

const char kInsideVariable[] = "ORBELA_TEST_IN_PRIVATE_MOUNTS";

// Whether this process is the row's run inside the namespace.
inline bool inside()
{
    return qEnvironmentVariableIsSet(kInsideVariable);
}

// Empty when this machine gives a mount namespace with a tmpfs in it; else
// unshare's own answer, which it gives at once.
inline QString refusal()
{
    QTemporaryDir folder;
    return unshareRefusal({QStringLiteral("--mount"), QStringLiteral("--map-root-user"), QStringLiteral("sh"),
                           QStringLiteral("-c"), QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$1\""),
                           QStringLiteral("sh"), folder.path()},
                          QStringLiteral("mount namespace with a tmpfs"));
}

// Runs the current test function's current row again inside a namespace of
// its own; its output goes to this program's output. False when it failed.
inline bool runRowInside(int timeoutMs)
{
    QString test = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        test += QLatin1Char(':') + QString::fromUtf8(QTest::currentDataTag());
    QProcess row;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kInsideVariable), QStringLiteral("1"));
    row.setProcessEnvironment(env);
    row.setProcessChannelMode(QProcess::MergedChannels);
    row.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--map-root-user"),
                                          QCoreApplication::applicationFilePath(), test});
    const bool ended = row.waitForStarted() && row.waitForFinished(timeoutMs);
    if (!ended)
        row.kill();
    row.waitForFinished(10000);
    std::fputs(row.readAll().constData(), stdout);
    std::fflush(stdout);
    return ended && row.exitStatus() == QProcess::NormalExit && row.exitCode() == 0;
}

// Inside: a tmpfs of the given size ("4m") over folder, made when missing.
inline bool mountTmpfs(const QString &folder, const QString &size)
{
    return QDir().mkpath(folder)
           && QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                          QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder})
                  == 0;
}

// Inside: the tmpfs over folder gets a new size, its files staying.
inline bool resizeTmpfs(const QString &folder, const QString &size)
{
    // Named with its source: given the folder alone, mount refuses the
    // remount in a namespace that a normal user made.
    return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,size=") + size,
                                                       QStringLiteral("tmpfs"), folder})
           == 0;
}

// Takes every free block of the filesystem with one file; true once it is full.
inline bool fill(const QString &file)
{
    QFile filler(file);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    filler.close();
    return QStorageInfo(QFileInfo(file).absolutePath()).bytesAvailable() == 0;
}

} // namespace PrivateMounts

// Outside the namespace, the row runs again inside it (or skips where the
// machine refuses one) and the rest of the test function is left out.
#define RUN_ROW_IN_PRIVATE_MOUNTS(timeoutMs)                                                                       \
    do {                                                                                                             \
        if (!PrivateMounts::inside()) {                                                                              \
            const QString refused = PrivateMounts::refusal();                                                        \
            if (!refused.isEmpty())                                                                                  \
                QSKIP(qPrintable(refused));                                                                          \
            QVERIFY2(PrivateMounts::runRowInside(timeoutMs), "the row failed inside its mount namespace");          \
            return;                                                                                                  \
        }                                                                                                            \
    } while (false)
