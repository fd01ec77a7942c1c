#include "platform/PosixDesktop.h"

#ifndef Q_OS_WIN

#include "platform/X11WindowStacking.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <QWindow>

PlatformDesktop::NativeMessage PosixDesktop::classifyNativeEvent(const QByteArray &, void *) const
{
    return NativeMessage::Other;
}

void PosixDesktop::switchToWindow(QWindow *window)
{
    window->raise();
    window->requestActivate();
}

void PosixDesktop::placeBelow(QWindow *window, QWindow *above)
{
    if (stacking && stacking->keeps(window, above)) {
        stacking->restoreOrder();
        return;
    }
    // Without an X server's order to read, raising the upper one is the
    // nearest to it.
    above->raise();
}

void PosixDesktop::keepBelow(QWindow *window, QWindow *above)
{
    if (X11WindowStacking *x11 = keeper())
        x11->keep(window, above);
}

Qt::WindowType PosixDesktop::pairWindowType(Qt::WindowType wanted) const
{
    return QGuiApplication::platformName() == QLatin1String("xcb") ? Qt::Window : wanted;
}

void PosixDesktop::keepOutOfTaskBar(QWindow *window)
{
    if (X11WindowStacking *x11 = keeper())
        x11->keepOutOfTaskBar(window);
}

X11WindowStacking *PosixDesktop::keeper()
{
    if (!stacking)
        stacking = X11WindowStacking::connect(qApp);
    return stacking;
}

void PosixDesktop::openFolder(const QString &absolutePath)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(absolutePath));
}

#endif
