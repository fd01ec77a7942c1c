#pragma once
// Keeps one top-level window directly below another on an X server, whatever
// restacks them. It judges the order from the server itself (the windows'
// frames among the root window's children) and, where a running window
// manager publishes one, from the manager's stacking list as well. When the
// pair has come apart it follows the window that moved: a raise of either
// raises both, a lower of either lowers both. It asks the window manager for
// what every manager honours first (a raise of the upper window), checks
// after each repair, and falls back to a raise where a lower is still not
// carried out once the manager has had time for it.
// Without a window manager it restacks the lower window itself and keeps the
// upper window's own windows (its questions, its menus) above it.
// A minimise or a maximise asked of the window manager for either window is
// sent for the other too where the pair's judge says so. The workspace and
// the sticky, above and below states the window manager gives either window
// are asked for the other (SharedWindowStates). It also keeps a window out of
// the task bar, the pager and the switcher. It reads and asks the server on a
// connection of its own (X11Connection).

#include <QtGlobal>

#ifndef Q_OS_WIN

#include "platform/PlatformDesktop.h"
#include "platform/SharedWindowStates.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <QWindow>

#include <cstdint>
#include <initializer_list>
#include <memory>

class X11Connection;
class QSocketNotifier;
class QTimer;

class X11WindowStacking : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Null where the windows are not on an X server.
    static X11WindowStacking *connect(QObject *parent);
    ~X11WindowStacking() override;

    // From now on lower stays directly below upper.
    void keep(QWindow *lower, QWindow *upper);
    bool keeps(const QWindow *lower, const QWindow *upper) const { return lower == this->lower && upper == this->upper; }
    // From now on a minimise or maximise asked for one window of the pair
    // goes to the other where judge says so.
    void judgeRequests(const PlatformDesktop::PairRequestJudge &judge) { requestJudge = judge; }
    // Puts the pair in order now.
    void restoreOrder();
    // From now on the window has no entry of its own in the task bar, the
    // pager or the window switcher, also after it was taken off the screen.
    void keepOutOfTaskBar(QWindow *window);
    // One of the windows lies on a workspace the window manager does not show now.
    bool onAnotherWorkspace(std::initializer_list<QWindow *> windows);
    // The window manager keeps the window minimised now: held iconic on the
    // workspace in view (or all of them), and flagged hidden where the
    // manager flags its minimised windows so.
    bool heldMinimised(QWindow *window);
    // A window manager runs now: it names a live window as its own.
    bool windowManagerRuns();
    // A window manager runs now and announces the maximised states.
    bool windowManagerMaximises();
    // A window manager holds the window shown (WM_STATE normal).
    bool heldShown(QWindow *window);
    // While a question is open, the keyboard a window manager gives to or
    // takes from the pair is passed on to the question a moment later, and
    // not while the pair is minimised: asking for the question as the window
    // manager minimises the pair would make it restore the pair at once.
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;
    // Asks the window manager to move the window to corner as a player's
    // move does (_NET_MOVERESIZE_WINDOW from a pager); false where no window
    // manager runs that takes it.
    bool moveAsPlayer(QWindow *window, const QPoint &corner);
    // Asks the window manager for the upper window at the lower one's x, y
    // and width as the server has them, where the two lie as far apart as
    // rounding leaves them (a logical rectangle converted to device pixels,
    // read back and converted again can come a pixel apart), or farther
    // where the client's own move of both has just ended.
    void alignOver(QWindow *upperWindow, QWindow *lowerWindow, bool afterOwnMove);

private:
    X11WindowStacking(std::unique_ptr<X11Connection> connection, QObject *parent);
    void readEvents();
    // Waiting for a reply reads whatever the server sent before it, notices
    // included, and the socket then no longer announces them: they are read
    // once control is back in the event loop.
    void readQueuedLater();
    // Runs step once the event loop runs again, however often it is asked
    // for until then; scheduled says whether it is asked for.
    void runOnceInLoop(bool &scheduled, void (X11WindowStacking::*step)());
    void scheduleCheck();
    // Maps the windows withdrawn to be shown anew, in order, as shown windows.
    void showWithdrawnAnew();
    // The window manager's stacking list, bottom first; empty unless a
    // window manager runs now and publishes it.
    QVector<uint32_t> publishedOrder();
    // Without a window manager nothing keeps the upper window's own windows
    // (its questions, its menus) above it.
    void raiseUpperOwnWindows(const QVector<uint32_t> &order, uint32_t upperId);
    void focusQuestion();
    // Asks the window manager to move the window to a corner, and to give it
    // a width where one is given (_NET_MOVERESIZE_WINDOW), in device pixels.
    void askMoveResize(QWindow *window, const QPoint &deviceCorner, int deviceWidth = 0);
    void checkSkipStates();
    // Qt gives a window on a scaled screen resize steps of a logical pixel,
    // counted by the window manager from each window's own base: the pair's
    // windows are sized in single device pixels, so that both take the size
    // asked, the maximised body's too.
    void sizeInSinglePixels(uint32_t window);
    // A minimise asked for one window of the pair is asked for the other
    // where the judge says so.
    void relayMinimise(const void *clientMessage);
    // So is a maximise or its undoing (the same maximised states asked).
    void relayMaximise(const void *clientMessage);
    // The pair's window a message names, or null.
    QWindow *pairWindowOf(uint32_t window) const;
    // The window manager changed the workspace or a shared state of the pair's
    // window noticedLast (or of both): the other is asked for the same.
    void shareStates(SharedWindowStates::Window noticedLast);
    SharedWindowStates::Reading readShared(uint32_t window);

    std::unique_ptr<X11Connection> x11;
    uint32_t root = 0;
    // The connection's atoms, indexed by X11Atoms::Atom.
    const uint32_t *atoms = nullptr;
    QSocketNotifier *notifier = nullptr;
    QPointer<QWindow> lower;
    QPointer<QWindow> upper;
    QPointer<QWindow> outOfTaskBar;
    PlatformDesktop::PairRequestJudge requestJudge;
    SharedWindowStates sharedStates;
    // The skip states were asked of the window manager while the window was shown.
    bool skipAsked = false;
    bool checkScheduled = false;
    bool queuedReadScheduled = false;
    // The last server order in which the pair lay together: which of the two
    // moved away from the other tells whether to raise or to lower.
    QVector<uint32_t> lastGoodOrder;
    // Repairs asked since the pair last lay together; a window manager that
    // refuses them is not asked for ever.
    int repairsAsked = 0;
    // How often a change of the active window started them afresh since.
    int activationRestarts = 0;
    // The upper window was shown anew since the pair lay together; the
    // windows still being withdrawn, and all those to show anew, in order.
    bool upperShownAnew = false;
    QVector<uint32_t> withdrawing;
    QVector<uint32_t> showAnew;
    // A lower was asked for and the pair is still apart: some window
    // managers ignore lowers, so the next repair raises.
    bool lowerAsked = false;
    // Runs while the window manager may still be restacking the pair in
    // steps (after a lower asked of it, or as the pair comes into view on a
    // workspace): until it ends, the pair lying apart is no reason for a repair.
    QTimer *restackUnderway = nullptr;
    QTimer *questionFocus = nullptr;
};

#endif
