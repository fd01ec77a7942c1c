#pragma once

#include "platform/PlatformDesktop.h"

#include <QPointer>
#include <QtGlobal>

#ifndef Q_OS_WIN

class X11WindowStacking;

// Linux and other POSIX systems: no native messages reach the windows (the
// window manager's configure and state notices come as Qt's own events), an
// X server's stacking order is kept by X11WindowStacking, and the desktop's
// URL handlers open folders and addresses.
class PosixDesktop : public PlatformDesktop
{
public:
    NativeMessage classifyNativeEvent(const QByteArray &eventType, void *message) const override;
    void switchToWindow(QWindow *window) override;
    void placeBelow(QWindow *window, QWindow *above) override;
    void keepBelow(QWindow *window, QWindow *above) override;
    void judgePairRequests(const PairRequestJudge &judge) override;
    Qt::WindowType pairWindowType(Qt::WindowType wanted) const override;
    void preparePairWindow(QWindow *window) override;
    bool minimiseRefused(QWindow *window) const override;
    void keepOutOfTaskBar(QWindow *window) override;
    bool minimiseHolds(QWindow *window) const override;
    bool moveAsPlayer(QWindow *window, const QPoint &corner) override;
    void alignOver(QWindow *upper, QWindow *lower, bool afterOwnMove) override;
    // A Wayland compositor checks a maximised window's size against its own
    // and ends the client that sets another.
    bool marksMaximizedWindows() const override { return placesOwnWindows(); }
    bool sizesMaximizedWindows() const override;
    QByteArray windowSystemToUse() const override;
    bool placesOwnWindows() const override;
    void openFolder(const QString &absolutePath) override;

private:
    // Null where the windows are not on an X server.
    X11WindowStacking *keeper() const;

    mutable QPointer<X11WindowStacking> stacking;
};

#endif
