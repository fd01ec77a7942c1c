/*
 * Maps the title bar's native Windows messages onto the platform-neutral kinds. It also does
 * switching, stacking and folder opening through Win32 calls and explorer. keepBelow is empty
 * because the activation handling keeps the body in place.
 */
#include "platform/WindowsDesktop.h"

#ifdef Q_OS_WIN

#include "platform/WindowsPlatform.h"

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QWindow>

#include <windows.h>

PlatformDesktop::NativeMessage WindowsDesktop::classifyNativeEvent(const QByteArray &eventType,
                                                                   void *message) const
{
    // Any event type other than a generic Win32 message, and a null message, counts as Other.
    if (eventType != "windows_generic_MSG" || !message)
        return NativeMessage::Other;
    const MSG *msg = static_cast<const MSG *>(message);
    switch (msg->message) {
    case WindowsPlatform::kHandOverMessage:
        return NativeMessage::HandOver;
    case WM_ACTIVATE:
        return NativeMessage::Activate;
    case WM_WINDOWPOSCHANGING:
        return NativeMessage::WindowPosChanging;
    case WM_SYSCOMMAND:
        // Only the low 16 bits of wParam are compared with SC_CLOSE. Every other system command is
        // SystemCommand.
        return (msg->wParam & 0xFFFF) == SC_CLOSE ? NativeMessage::CloseCommand : NativeMessage::SystemCommand;
    default:
        return NativeMessage::Other;
    }
}

void WindowsDesktop::switchToWindow(QWindow *window)
{
    SwitchToThisWindow(reinterpret_cast<HWND>(window->winId()), TRUE);
}

void WindowsDesktop::placeBelow(QWindow *window, QWindow *above)
{
    const QRect r = window->geometry();
    // Passing above as the insert-after window puts window directly below it in the Z order. The
    // rectangle is window's own geometry handed back unchanged. SWP_SHOWWINDOW also shows it.
    SetWindowPos(reinterpret_cast<HWND>(window->winId()), reinterpret_cast<HWND>(above->winId()), r.x(), r.y(),
                 r.width(), r.height(), SWP_SHOWWINDOW);
}

void WindowsDesktop::keepBelow(QWindow *, QWindow *)
{
    // The body's WM_ACTIVATE puts it back below the title bar each time its
    // activation changes (placeBelow); Windows raises a window only then.
}

void WindowsDesktop::openFolder(const QString &absolutePath)
{
    // explorer gets the path with backslashes, and the call does not wait for it to finish.
    QProcess::startDetached(QStringLiteral("explorer"), QStringList{QDir::toNativeSeparators(absolutePath)});
}

#endif
