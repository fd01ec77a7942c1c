#pragma once
// Keeps the title bar and the body one window: the title bar over the body's
// top, as wide as it, directly above it. It places both, follows each
// window's moves, resizes and states that the window manager made, and
// carries out the pair's maximise, minimise, hide and restore (with the open
// question's minimise and focus). What the pair does when something happens
// to one window is decided by WindowPairRules; the title bar hears where the
// body is, so that it lays itself out.

#include "core/WindowPair.h"
#include "core/WindowPairRules.h"
#include "core/WindowPlacement.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <optional>

class QEvent;
class QMouseEvent;
class QTimer;
class QWidget;
class QWindow;

class PairedWindows : public QObject
{
    Q_OBJECT

public:
    // placement: where the body starts, normal or maximised; narrowestWidth:
    // the narrowest the window manager may make either window.
    PairedWindows(QWidget *titleBar, QWidget *body, const WindowPlacement &placement, int narrowestWidth,
                  QObject *parent = nullptr);

    // Both windows at their first place; the body shown.
    void start();
    bool isMaximized() const { return placement.isMaximized(); }
    // Minimised or hidden: the body is emptied until the pair comes back.
    bool isStashed() const { return placement.isStashed(); }
    // The body's last rectangle while shown: what is saved and restored.
    QRect lastShownRect() const;
    // The place the pair has is the player's (the window manager holds the
    // two windows together), worth saving.
    bool placeIsThePlayers() const;
    // The title bar is being dragged by the player.
    bool isDragging() const { return dragging; }

    // The maximise button's toggle; a window manager's maximise or its
    // undoing is told while the window manager may still be placing the body.
    void toggleMaximized(bool byWindowManager);
    // The minimise button: the body emptied, the title bar minimised.
    void minimise();
    // Both windows out of sight (the tray brings them back).
    void hide();
    // Both windows back in sight, a maximised body maximised.
    void show();
    // The client ends: both windows go, and nothing is followed any more.
    void end();
    // Gives a body out of sight its rectangle back.
    void unstashBody();
    // An open question takes the keyboard again once the windows are back.
    void focusOpenQuestion();

    // The windows' own events, handed in by them.
    void titleBarShowing(bool spontaneous);
    void titleBarShown();
    void titleBarStateChanged(QEvent *event);
    void bodyStateChanged(QEvent *event);
    void bodyShowing();
    // The body took the keyboard: it goes back below the title bar.
    void bodyActivated();
    void titleBarPressed(QMouseEvent *event);
    void titleBarDragged(QMouseEvent *event);
    void titleBarReleased(QMouseEvent *event);

signals:
    // The body was placed at bodyRect (also where the size stayed): the
    // title bar lays itself out and places what lies on the body.
    void bodyPlaced(const QRect &bodyRect);
    // The pair entered or left its maximised state.
    void maximizedChanged(bool maximized);
    // A move, resize, maximise or restore of the pair has ended.
    void settled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How a window of the pair is moved: as the client's own placement, or
    // following the other one the window manager moved.
    enum class Placement { Own, Following };
    // The body at bodyRect, the title bar over its top.
    void placeWindows(const QRect &bodyRect, Placement how = Placement::Own);
    // Sets a window of the pair where the client wants it, so that the
    // notice answering it is known for the client's own.
    void placePairWindow(WindowPair::Window which, const QRect &rect, Placement how = Placement::Own);
    QWidget *pairWindow(WindowPair::Window which) const;
    // The window manager moved or resized one window: the other follows.
    void geometryNoticed(WindowPair::Window which);
    // The window manager minimised, maximised or restored one window: the
    // client does the same to both.
    void stateNoticed(WindowPair::Window which, QEvent *event);
    WindowPairRules::PairState pairState() const;
    // Takes back a maximised state the window manager holds, before the
    // client places the windows itself.
    void leaveWindowManagerMaximized();
    // A maximised body carries the window manager's maximised state where
    // the system needs it.
    void markBodyMaximized();
    void minimiseOpenQuestion();
    // The body's maximised state is judged a while later, once the window
    // manager has answered what the client asked of it.
    void judgeBodyStateLater();
    // The body's maximised state (or its end) asked of the window manager,
    // while it may still answer; empty when none.
    std::optional<bool> bodyStateAwaited() const;
    // Shrinks the body to nothing, remembering where it was.
    void stashBody();
    // A window carries the size hints the pair's windows share (its base
    // size) before it is mapped.
    void sameSizeHints(QWidget *window);
    // The title bar over the body to the device pixel, once the window
    // manager is through with the pair.
    void alignTitleBar();

    QWidget *titleBar = nullptr;
    QWidget *body = nullptr;
    // Normal or maximised, in sight or not, and the body's rectangles to go
    // back to.
    WindowPlacement placement;
    // Which geometry notices answer the client's own placements.
    WindowPair pair;
    int narrowestWidth = 0;
    bool ending = false;
    QPointer<QWindow> watchedWindows[2];
    bool noticePending[2] = {false, false};
    bool bodyStateCheckPending = false;
    // The body's maximised state (or its end) asked of the window manager
    // and not read since, and when it was asked (steady milliseconds).
    std::optional<bool> bodyMaximizedAwaited;
    qint64 bodyMaximizedAskedMs = 0;
    // A title bar the window manager resized is looked at again once its
    // state had time to come.
    bool lookAgainPending = false;
    bool lookingAgain = false;
    // Restarted by every round of geometry notices; the pair has settled
    // when it runs out.
    QTimer *settleTimer = nullptr;
    QPoint dragOffset;
    bool mousePressed = false;
    bool dragging = false;
    // The player's drag of the title bar ended since the pair last settled.
    bool dragEnded = false;
};
