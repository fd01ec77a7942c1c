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
    Qt::WindowType pairWindowType(Qt::WindowType wanted) const override;
    void keepOutOfTaskBar(QWindow *window) override;
    bool marksMaximizedWindows() const override { return true; }
    void openFolder(const QString &absolutePath) override;

private:
    // Null where the windows are not on an X server.
    X11WindowStacking *keeper();

    QPointer<X11WindowStacking> stacking;
};

#endif
