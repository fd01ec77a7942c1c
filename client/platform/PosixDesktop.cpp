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

QByteArray PosixDesktop::windowSystemToUse() const
{
    // The player's own choice stands.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return QByteArray();
    // A Wayland session's desktop runs an X server too (Xwayland), where the
    // pair can be placed and stacked; Qt would pick Wayland there.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return QByteArrayLiteral("xcb");
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QByteArrayLiteral("wayland");
    return QByteArray();
}

bool PosixDesktop::placesOwnWindows() const
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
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
    if (!stacking)
        stacking = X11WindowStacking::connect(qApp);
    if (stacking)
        stacking->keep(window, above);
}

void PosixDesktop::openFolder(const QString &absolutePath)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(absolutePath));
}

#endif
