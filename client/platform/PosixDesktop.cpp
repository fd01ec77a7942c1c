#include "platform/PosixDesktop.h"

#ifndef Q_OS_WIN

#include "platform/X11WindowStacking.h"

#include <QtPlatformHeaders/QXcbWindowFunctions>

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
    if (X11WindowStacking *x11 = keeper())
        x11->keep(window, above);
}

void PosixDesktop::judgePairRequests(const PairRequestJudge &judge)
{
    if (X11WindowStacking *x11 = keeper())
        x11->judgeRequests(judge);
}

Qt::WindowType PosixDesktop::pairWindowType(Qt::WindowType wanted) const
{
    return QGuiApplication::platformName() == QLatin1String("xcb") ? Qt::Window : wanted;
}

void PosixDesktop::preparePairWindow(QWindow *window)
{
    X11WindowStacking *x11 = window ? keeper() : nullptr;
    if (!x11 || !x11->windowManagerRuns() || x11->windowManagerMaximises())
        return;
    // A tiling window manager floats a utility window; the others take the
    // first type they know, the normal one, and allow what they allow it.
    QXcbWindowFunctions::setWmWindowType(
        window, QXcbWindowFunctions::WmWindowType(QXcbWindowFunctions::Normal | QXcbWindowFunctions::Utility));
}

bool PosixDesktop::minimiseRefused(QWindow *window) const
{
    X11WindowStacking *x11 = keeper();
    return x11 && x11->windowManagerRuns() && x11->heldShown(window);
}

void PosixDesktop::keepOutOfTaskBar(QWindow *window)
{
    if (X11WindowStacking *x11 = keeper())
        x11->keepOutOfTaskBar(window);
}

bool PosixDesktop::minimiseHolds(QWindow *window) const
{
    // Off an X server nothing else tells of it.
    X11WindowStacking *x11 = keeper();
    return !x11 || x11->heldMinimised(window);
}

bool PosixDesktop::moveAsPlayer(QWindow *window, const QPoint &corner)
{
    X11WindowStacking *x11 = keeper();
    return x11 && x11->moveAsPlayer(window, corner);
}

void PosixDesktop::alignOver(QWindow *upper, QWindow *lower, bool afterOwnMove)
{
    if (X11WindowStacking *x11 = keeper())
        x11->alignOver(upper, lower, afterOwnMove);
}

bool PosixDesktop::sizesMaximizedWindows() const
{
    if (!placesOwnWindows())
        return true;
    // On an X server only a running window manager that has a maximised
    // state does (a tiling one may have none); nothing does on a bare one or
    // off screen.
    X11WindowStacking *x11 = keeper();
    return x11 && x11->windowManagerMaximises();
}

X11WindowStacking *PosixDesktop::keeper() const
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
