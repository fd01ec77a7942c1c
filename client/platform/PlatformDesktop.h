#pragma once
// The operating-system seam for what only windows need: native window
// messages, raising and stacking windows, and handing folders and addresses to
// the desktop. Only the widget library links it.

#include <QByteArray>
#include <Qt>

#include <functional>

class QString;
class QUrl;
class QPoint;
class QWindow;

class PlatformDesktop
{
public:
    virtual ~PlatformDesktop() = default;

    // What a native window message of the title bar or the body means to them.
    // CloseCommand is the system command that closes the window (Alt+F4, the
    // system menu); other system commands are SystemCommand.
    enum class NativeMessage { Other, HandOver, WindowPosChanging, SystemCommand, CloseCommand, Activate };
    virtual NativeMessage classifyNativeEvent(const QByteArray &eventType, void *message) const = 0;
    // Brings a top-level window to the front as the system allows.
    virtual void switchToWindow(QWindow *window) = 0;
    // Puts a window directly below another in the stacking order.
    virtual void placeBelow(QWindow *window, QWindow *above) = 0;
    // From now on keeps a window directly below another, whatever restacks
    // either of them (a click, a key, the window manager).
    virtual void keepBelow(QWindow *window, QWindow *above) = 0;
    // A request a task bar, a pager or a key sent the window manager for one
    // window of the pair kept by keepBelow.
    enum class PairRequest { Minimise, Maximise };
    // Whether such a request seen for askedFor is sent for the other window
    // too; otherShown: the window manager holds the other window shown.
    using PairRequestJudge = std::function<bool(QWindow *askedFor, PairRequest request, bool otherShown)>;
    // From now on the requests the system lets the client see are judged so.
    virtual void judgePairRequests(const PairRequestJudge &judge) = 0;

    // The window type the title bar (wanted: a dialog) or the body (wanted: a
    // tool window) gets on this desktop. An X window manager keeps a dialog or
    // tool window of the client's group above the group's other windows and
    // refuses to minimise or maximise it, so there both are plain windows.
    virtual Qt::WindowType pairWindowType(Qt::WindowType wanted) const = 0;
    // Readies a window of the pair before its first show: where the running
    // window manager tiles normal windows (it announces no maximised state),
    // the window is to float at the place the client gives it.
    virtual void preparePairWindow(QWindow *window) = 0;
    // Whether a minimise asked of the window a while ago was refused: a
    // window manager holds it shown still (one that tiles windows may never
    // minimise any).
    virtual bool minimiseRefused(QWindow *window) const = 0;
    // Keeps a window out of the task bar, the pager and the window switcher,
    // as the body's tool type does where the system honours it.
    virtual void keepOutOfTaskBar(QWindow *window) = 0;
    // Whether a minimise the window system told of holds now: the window
    // manager keeps the window minimised, and not merely out of view on
    // another workspace. Some window managers (GNOME's) flag such a window
    // minimised: it is no minimise of the pair, whose other window goes to
    // that workspace too. A notice read late on a loaded machine may tell of
    // a hide that the window manager has already undone.
    virtual bool minimiseHolds(QWindow *window) const = 0;
    // Moves a window to corner as the player's own move, where the system has
    // such a request; false where it has not, and the window is to be moved
    // as usual. Some window managers keep a program's own move of a window
    // that lay wholly on the screen there, while they let a player's move
    // take it past the screen's edge.
    virtual bool moveAsPlayer(QWindow *window, const QPoint &corner) = 0;
    // Puts the upper window at the lower one's x, y and width as the window
    // system counts them, where a scaled screen's rounding left the two a
    // device pixel or two apart, or, after the client's own move of both,
    // wherever the window manager stopped the lower one (one that keeps a
    // window on the screen against its program's moves sends no notice of
    // a place unchanged).
    virtual void alignOver(QWindow *upper, QWindow *lower, bool afterOwnMove) = 0;

    // Whether a maximised body also carries the window manager's maximised
    // state: an X window manager lays out a frameless window that fills the
    // screen as a full-screen one, above every other window, the title bar too.
    virtual bool marksMaximizedWindows() const = 0;
    // Whether a window manager or compositor sizes a window marked maximised
    // itself, so that the client leaves its rectangle alone.
    virtual bool sizesMaximizedWindows() const = 0;

    // The window system the client asks for before its application object
    // exists (Qt's "-platform" value); empty where Qt's own choice stands.
    virtual QByteArray windowSystemToUse() const = 0;
    // Whether the client can place its own windows, and so keep the title bar
    // over the body: a Wayland compositor places every window itself.
    virtual bool placesOwnWindows() const = 0;

    // Shows a folder in the system's file manager.
    virtual void openFolder(const QString &absolutePath) = 0;
    // Opens a web address in the user's default browser (the same call on
    // every system); true when the system took it.
    bool openAddress(const QUrl &url);
};

// The implementation for the system the client was built for.
PlatformDesktop &desktopPlatform();
