#pragma once

#include "platform/PlatformDesktop.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

// Windows: the title bar's messages (the hand-over 0x401, activation, position
// changes, system commands), SwitchToThisWindow, SetWindowPos and explorer.
class WindowsDesktop : public PlatformDesktop
{
public:
    NativeMessage classifyNativeEvent(const QByteArray &eventType, void *message) const override;
    void switchToWindow(QWindow *window) override;
    void placeBelow(QWindow *window, QWindow *above) override;
    void keepBelow(QWindow *window, QWindow *above) override;
    // Windows minimises and maximises a window's own; no request of another
    // program's is seen.
    void judgePairRequests(const PairRequestJudge &) override {}
    Qt::WindowType pairWindowType(Qt::WindowType wanted) const override { return wanted; }
    // Windows places and minimises both windows as asked.
    void preparePairWindow(QWindow *) override {}
    bool minimiseRefused(QWindow *) const override { return false; }
    // The tool window type keeps the body out of the task bar.
    void keepOutOfTaskBar(QWindow *) override {}
    bool minimiseHolds(QWindow *) const override { return true; }
    bool moveAsPlayer(QWindow *, const QPoint &) override { return false; }
    void alignOver(QWindow *, QWindow *, bool) override {}
    bool marksMaximizedWindows() const override { return false; }
    bool sizesMaximizedWindows() const override { return false; }
    QByteArray windowSystemToUse() const override { return QByteArray(); }
    bool placesOwnWindows() const override { return true; }
    void openFolder(const QString &absolutePath) override;
};

#endif
