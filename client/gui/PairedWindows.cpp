#include "gui/PairedWindows.h"

#include "gui/ScreenArea.h"
#include "platform/PairTimings.h"
#include "platform/PlatformDesktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace {
// Milliseconds of a steady clock, for how long the body stays in a place.
qint64 steadyMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
} // namespace

PairedWindows::PairedWindows(QWidget *titleBar, QWidget *body, const WindowPlacement &placement, int narrowestWidth,
                             QObject *parent)
    : QObject(parent)
    , titleBar(titleBar)
    , body(body)
    , placement(placement)
    , narrowestWidth(narrowestWidth)
{
    settleTimer = new QTimer(this);
    settleTimer->setSingleShot(true);
    settleTimer->setInterval(PairTimings::kPairSettledMs);
    connect(settleTimer, &QTimer::timeout, this, [this]() {
        if (ending)
            return;
        // Once the window manager is through: the title bar over the body
        // to the device pixel.
        alignTitleBar();
        emit settled();
    });
}

void PairedWindows::start()
{
    // A window manager rounds a window's size to the steps its hints give
    // (Qt gives steps of one logical pixel on a scaled screen), counted from
    // the base size: the same hints on both make the same sizes of both.
    // Set once: each change makes Qt send the hints again, in steps the
    // window manager may apply before they are made single pixels. The
    // base size reaches a window once it is made (sameSizeHints).
    for (QWidget *window : {titleBar, body}) {
        window->setBaseSize(narrowestWidth, 0);
        window->setMinimumWidth(narrowestWidth);
    }
    if (placement.isMaximized())
        markBodyMaximized();
    placeWindows(placement.isMaximized() ? maximizedScreenArea(placement.normalRect()) : placement.normalRect());
    body->show();
}

QRect PairedWindows::lastShownRect() const
{
    // Hidden or minimised, the body is empty: its last rectangle in sight is kept.
    return placement.lastShownRect(body->geometry());
}

bool PairedWindows::placeIsThePlayers() const
{
    // Not shown yet: the place is the one the client gave.
    if (!titleBar->windowHandle() || !body->windowHandle())
        return true;
    return WindowPairRules::placeIsThePlayers(titleBar->windowHandle()->geometry(), body->windowHandle()->geometry(),
                                              pairState());
}

void PairedWindows::titleBarPressed(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        mousePressed = true;
        dragging = true;
        dragOffset = event->globalPos() - titleBar->pos();
        body->activateWindow();
        titleBar->activateWindow();
    }
    event->accept();
}

void PairedWindows::titleBarDragged(QMouseEvent *event)
{
    if (mousePressed && event->buttons() != Qt::NoButton && !placement.isMaximized()) {
        const QPoint corner = event->globalPos() - dragOffset;
        placePairWindow(WindowPair::TitleBar, QRect(corner, titleBar->size()));
        placePairWindow(WindowPair::Body, QRect(corner, body->size()));
        dragging = true;
    }
    event->accept();
}

void PairedWindows::titleBarReleased(QMouseEvent *event)
{
    // A window manager may have stopped the body on the way (KWin and
    // mutter keep a window on the screen against its program's moves): once
    // the pair settles, the title bar goes over it.
    if (mousePressed) {
        dragEnded = true;
        settleTimer->start();
    }
    dragging = false;
    mousePressed = false;
    titleBar->activateWindow();
    event->accept();
}

void PairedWindows::placeWindows(const QRect &bodyRect, Placement how)
{
    placePairWindow(WindowPair::Body, bodyRect, how);
    placePairWindow(WindowPair::TitleBar, WindowPair::titleBarRect(bodyRect), how);
    // Every change of the body's size comes through here; the title bar's
    // width may stay the same, so its resize cannot be what lays it out.
    emit bodyPlaced(bodyRect);
}

QWidget *PairedWindows::pairWindow(WindowPair::Window which) const
{
    return which == WindowPair::TitleBar ? titleBar : body;
}

void PairedWindows::placePairWindow(WindowPair::Window which, const QRect &rect, Placement how)
{
    QWidget *window = pairWindow(which);
    if (which == WindowPair::Body)
        placement.follow(rect, maximizedScreenArea(rect), steadyMs());
    // A window already there is not asked again, and no answer comes.
    if (window->geometry() == rect)
        return;
    // A window the window manager holds maximised (or was asked to, and has
    // not yet answered) is sized by it: a request of another size makes some
    // X window managers leave the maximised state while they keep its flag,
    // and a Wayland compositor ends the client.
    const bool maximizeAwaited = which == WindowPair::Body && bodyStateAwaited() == true;
    if (((window->windowState() & Qt::WindowMaximized) || maximizeAwaited)
        && desktopPlatform().sizesMaximizedWindows())
        return;
    // A window out of sight gets its rectangle when it is shown, with no
    // notice that tells of it; one in sight is asked for the place where the
    // window manager puts it at rect.
    const QRect asked = window->isVisible() ? pair.requested(which, rect) : rect;
    // A window following a move of the other goes as that one went, by the
    // player's move: KWin keeps a program's own move of a window that lay
    // wholly on the screen there, while the player takes the other past its
    // edge (a keyboard move, whose window takes no request meanwhile).
    if (how == Placement::Following && window->isVisible() && asked.size() == window->size()
        && desktopPlatform().moveAsPlayer(window->windowHandle(), asked.topLeft()))
        return;
    const Qt::WindowStates state = window->windowState();
    window->setGeometry(asked);
    // Qt forgets the maximised state of a window it moves, while the window
    // manager keeps it; without it the window manager's restore would go unseen.
    if ((state & Qt::WindowMaximized) && !(window->windowState() & Qt::WindowMaximized))
        window->setWindowState(state);
}

void PairedWindows::toggleMaximized(bool byWindowManager)
{
    if (placement.isMaximized())
        leaveWindowManagerMaximized();
    else
        markBodyMaximized();
    // The state changes first: the panel is placed for the new state.
    const bool wasStashed = placement.isStashed();
    const QRect bodyNow = body->geometry();
    const QRect available = maximizedScreenArea(placement.lastShownRect(bodyNow));
    placeWindows(byWindowManager ? placement.toggleMaximizedByWindowManager(available, steadyMs())
                                 : placement.toggleMaximized(bodyNow, available));
    emit maximizedChanged(placement.isMaximized());
    // Reached while minimised (nothing minimises the title bar without a window manager).
    if (wasStashed)
        show();
}

void PairedWindows::stashBody()
{
    placement.stash(body->geometry());
    // Emptied (no height; it keeps its minimum width, and so its size hints),
    // the body is taken off the screen.
    body->resize(body->minimumWidth(), 0);
}

void PairedWindows::unstashBody()
{
    if (!placement.isStashed())
        return;
    // Taken out of a minimised state the window manager gave it while empty
    // before it is filled: Qt shows a minimised window minimised.
    if (body->windowState() & Qt::WindowMinimized)
        body->setWindowState(body->windowState() & ~Qt::WindowMinimized);
    placeWindows(placement.unstash(maximizedScreenArea(placement.normalRect())));
    // Emptied, the body was taken off the screen: it is shown anew.
    pair.shown(WindowPair::Body, body->geometry());
}

void PairedWindows::sameSizeHints(QWidget *window)
{
    // Qt hands a widget's base size to its window only with a later change
    // of its minimum or maximum.
    if (window->windowHandle() && window->windowHandle()->baseSize() != window->baseSize())
        window->windowHandle()->setBaseSize(window->baseSize());
}

void PairedWindows::alignTitleBar()
{
    // The drag ended where the window manager let the body go.
    const bool afterDrag = dragEnded;
    dragEnded = false;
    if (titleBar->isVisible() && body->isVisible() && !placement.isStashed()
        && !(titleBar->windowState() & Qt::WindowMinimized) && titleBar->windowHandle() && body->windowHandle())
        desktopPlatform().alignOver(titleBar->windowHandle(), body->windowHandle(), afterDrag && !mousePressed);
}

void PairedWindows::minimise()
{
    stashBody();
    titleBar->setWindowState(titleBar->windowState() | Qt::WindowMinimized);
    minimiseOpenQuestion();
    // A window manager that minimises no window (a tiling one) leaves the
    // title bar shown: the pair comes back whole, its question too.
    QTimer::singleShot(PairTimings::kMinimiseAnswerMs, this, [this]() {
        if (!ending && placement.isStashed() && titleBar->isVisible()
            && desktopPlatform().minimiseRefused(titleBar->windowHandle()))
            show();
    });
}

void PairedWindows::minimiseOpenQuestion()
{
    // Not every window manager takes a window's questions along when it
    // minimises it; one left on the screen would be the client's only window.
    QWidget *question = QApplication::activeModalWidget();
    if (question && question->isVisible() && !(question->windowState() & Qt::WindowMinimized))
        question->setWindowState(question->windowState() | Qt::WindowMinimized);
}

void PairedWindows::hide()
{
    stashBody();
    body->hide();
    titleBar->hide();
}

void PairedWindows::show()
{
    // Windows in sight keep their place; a maximised body comes back maximised.
    // A Wayland client cannot take a window out of the compositor's
    // minimised state, nor learns of it; a window shown anew is in sight.
    if (placement.isStashed() && !desktopPlatform().placesOwnWindows())
        titleBar->hide();
    unstashBody();
    body->show();
    titleBar->show();
    if (titleBar->windowState() & Qt::WindowMinimized)
        titleBar->setWindowState(titleBar->windowState() & ~Qt::WindowMinimized);
    focusOpenQuestion();
}

void PairedWindows::end()
{
    ending = true;
    titleBar->hide();
    body->hide();
}

void PairedWindows::focusOpenQuestion()
{
    if (QWidget *question = QApplication::activeModalWidget()) {
        if (question->windowState() & Qt::WindowMinimized)
            question->setWindowState(question->windowState() & ~Qt::WindowMinimized);
        if (question->isVisible())
            question->activateWindow();
    }
}

void PairedWindows::titleBarStateChanged(QEvent *event)
{
    if (event->spontaneous()) {
        stateNoticed(WindowPair::TitleBar, event);
    } else if (!(titleBar->windowState() & Qt::WindowMinimized) && titleBar->isVisible()) {
        // Restoring the minimised title bar gives the body back its rectangle.
        unstashBody();
    }
}

void PairedWindows::bodyStateChanged(QEvent *event)
{
    // A minimise or maximise by the window manager is the client's own.
    if (event->spontaneous())
        stateNoticed(WindowPair::Body, event);
}

void PairedWindows::titleBarShowing(bool spontaneous)
{
    // Before the window is mapped: a window manager reads its type and its
    // size hints then.
    sameSizeHints(titleBar);
    desktopPlatform().preparePairWindow(titleBar->windowHandle());
    // Both windows come into sight with this show: where the client placed them.
    if (!spontaneous) {
        pair.shown(WindowPair::TitleBar, titleBar->geometry());
        pair.shown(WindowPair::Body, body->geometry());
    }
}

void PairedWindows::titleBarShown()
{
    if (!titleBar->windowHandle() || !body->windowHandle()
        || titleBar->windowHandle() == watchedWindows[WindowPair::TitleBar])
        return;
    // The title bar stays directly above the body from its first show on.
    desktopPlatform().keepBelow(body->windowHandle(), titleBar->windowHandle());
    desktopPlatform().judgePairRequests([this](QWindow *askedFor, PlatformDesktop::PairRequest request, bool otherShown) {
        const WindowPair::Window which =
            askedFor == watchedWindows[WindowPair::Body] ? WindowPair::Body : WindowPair::TitleBar;
        return WindowPairRules::relaysToOther(which,
                                              request == PlatformDesktop::PairRequest::Minimise
                                                  ? WindowPairRules::MinimiseAsked
                                                  : WindowPairRules::MaximiseAsked,
                                              otherShown);
    });
    // Every geometry notice reaches the native windows, also the answers to
    // the client's own placements, which the widgets never see.
    watchedWindows[WindowPair::TitleBar] = titleBar->windowHandle();
    watchedWindows[WindowPair::Body] = body->windowHandle();
    for (QWindow *window : watchedWindows)
        window->installEventFilter(this);
}

void PairedWindows::bodyShowing()
{
    // Before the window is mapped, so that no task bar shows it even once,
    // and a window manager reads its type then.
    desktopPlatform().keepOutOfTaskBar(body->windowHandle());
    sameSizeHints(body);
    desktopPlatform().preparePairWindow(body->windowHandle());
}

void PairedWindows::bodyActivated()
{
    desktopPlatform().placeBelow(body->windowHandle(), titleBar->windowHandle());
}

bool PairedWindows::eventFilter(QObject *watched, QEvent *event)
{
    // Every reading of the body's state reaches its native window, also one
    // that confirms the state Qt already keeps (which the widget never sees):
    // the one that shows what the client asked is the window manager's answer.
    if (event->type() == QEvent::WindowStateChange && event->spontaneous() && watched == watchedWindows[WindowPair::Body]
        && bodyMaximizedAwaited == bool(watchedWindows[WindowPair::Body]->windowStates() & Qt::WindowMaximized))
        bodyMaximizedAwaited.reset();
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && event->spontaneous()) {
        for (WindowPair::Window which : {WindowPair::TitleBar, WindowPair::Body}) {
            if (watched != watchedWindows[which] || noticePending[which])
                continue;
            // Read once the round of notices is through: a resize and a move
            // of one notice come apart, and only the last of a trail matters.
            noticePending[which] = true;
            QMetaObject::invokeMethod(
                this,
                [this, which]() {
                    noticePending[which] = false;
                    geometryNoticed(which);
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void PairedWindows::geometryNoticed(WindowPair::Window which)
{
    QWidget *window = pairWindow(which);
    if (!window->windowHandle())
        return;
    // Every move, resize, maximise and restore of either window, by the
    // window manager or the client, ends in a round of notices.
    settleTimer->start();
    // Where the server last said the window is.
    const QRect now = window->windowHandle()->geometry();
    // Scaled by a fraction, a size step of a logical pixel is rounded in device pixels.
    const qreal ratio = window->windowHandle()->devicePixelRatio();
    const bool scaled = ratio != qreal(qRound(ratio));
    if (ending || !titleBar->isVisible() || !body->isVisible() || placement.isStashed()
        || (titleBar->windowState() & Qt::WindowMinimized) || (window->windowState() & Qt::WindowMinimized)
        || now.isEmpty()) {
        // Nothing follows out of sight, but the answers still come: the body
        // given back its place before the title bar is back in sight is
        // answered then, and no later move is taken for that answer.
        if (!ending && !now.isEmpty() && !lookingAgain)
            pair.noticed(which, now, nullptr, scaled);
        return;
    }
    QRect wanted;
    // A resized title bar looked at again has been noticed already.
    const WindowPair::Notice notice = lookingAgain ? WindowPair::Moved : pair.noticed(which, now, &wanted, scaled);
    if (notice == WindowPair::Answered) {
        const QRect area = maximizedScreenArea(placement.normalRect());
        if (which == WindowPair::TitleBar
            && WindowPairRules::titleBarAskedAgain(now, pair.awaitsAnswer(WindowPair::TitleBar),
                                                   body->windowHandle()->geometry(),
                                                   body->windowState() & Qt::WindowMaximized, area, pairState()))
            placePairWindow(WindowPair::TitleBar, WindowPair::titleBarRect(area));
        return;
    }
    if (notice == WindowPair::PlacedOff) {
        // The window manager answered a few pixels off: asked again, allowing for that.
        placePairWindow(which, wanted);
        return;
    }
    // Moved or resized by the window manager: the other window follows.
    switch (WindowPairRules::moved(which, now, window->windowState() & Qt::WindowMaximized, pairState(),
                                   lookingAgain)) {
    case WindowPairRules::Stay:
        break;
    case WindowPairRules::LookAgainLater:
        if (!lookAgainPending) {
            lookAgainPending = true;
            QTimer::singleShot(PairTimings::kTitleBarResizeSettleMs, this, [this]() {
                lookAgainPending = false;
                lookingAgain = true;
                geometryNoticed(WindowPair::TitleBar);
                lookingAgain = false;
            });
        }
        break;
    case WindowPairRules::TitleBarOverBody:
        placePairWindow(WindowPair::TitleBar, WindowPair::titleBarRect(now));
        break;
    case WindowPairRules::BackToMaximizedArea:
        placeWindows(maximizedScreenArea(placement.normalRect()));
        break;
    case WindowPairRules::OtherFollows:
        // The title bar keeps its height and gives the body its corner and width.
        placeWindows(which == WindowPair::TitleBar ? WindowPair::bodyUnder(now, body->height()) : now,
                     Placement::Following);
        break;
    }
}

void PairedWindows::stateNoticed(WindowPair::Window which, QEvent *event)
{
    if (ending)
        return;
    QWidget *window = pairWindow(which);
    WindowPairRules::StateChange change;
    change.window = which;
    change.before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
    change.now = window->windowState();
    // Asked of the window system only for a new minimise.
    if (change.now & ~change.before & Qt::WindowMinimized)
        change.minimiseHolds = desktopPlatform().minimiseHolds(window->windowHandle());
    if (which == WindowPair::Body)
        change.maximizedAwaited = bodyStateAwaited();
    const WindowPairRules::Steps steps =
        WindowPairRules::stateChanged(change, pairState(), desktopPlatform().sizesMaximizedWindows());
    if (steps & WindowPairRules::LeaveMinimised)
        window->setWindowState(change.now & ~Qt::WindowMinimized);
    if (steps & WindowPairRules::LeaveForeignStates)
        window->setWindowState(change.now & ~WindowPairRules::foreignStates(which));
    if (steps & WindowPairRules::MinimisePair)
        minimise();
    if (steps & WindowPairRules::StashBody)
        stashBody();
    if (steps & WindowPairRules::MinimiseQuestion)
        minimiseOpenQuestion();
    if (steps & WindowPairRules::UnstashBody)
        unstashBody();
    if (steps & WindowPairRules::FocusQuestion)
        focusOpenQuestion();
    if (steps & WindowPairRules::ToggleMaximized)
        toggleMaximized(true);
    if (steps & WindowPairRules::RecheckBodyState)
        judgeBodyStateLater();
}

void PairedWindows::judgeBodyStateLater()
{
    if (bodyStateCheckPending)
        return;
    bodyStateCheckPending = true;
    QTimer::singleShot(PairTimings::kBodyStateSettleMs, this, [this]() {
        bodyStateCheckPending = false;
        if (ending)
            return;
        // The window manager has not yet read what the client asked of it
        // (a busy one): judged once it has answered, or had its time.
        if (bodyStateAwaited()) {
            judgeBodyStateLater();
            return;
        }
        bodyMaximizedAwaited.reset();
        if (WindowPairRules::bodyStateSettled(body->windowState(), pairState()))
            toggleMaximized(true);
    });
}

std::optional<bool> PairedWindows::bodyStateAwaited() const
{
    if (bodyMaximizedAwaited && steadyMs() - bodyMaximizedAskedMs < PairTimings::kStateAnswerMs)
        return bodyMaximizedAwaited;
    return std::nullopt;
}

WindowPairRules::PairState PairedWindows::pairState() const
{
    WindowPairRules::PairState state;
    state.maximized = placement.isMaximized();
    state.stashed = placement.isStashed();
    return state;
}

void PairedWindows::markBodyMaximized()
{
    // Asked of the window manager only where the body lacks the state.
    if (desktopPlatform().marksMaximizedWindows() && !(body->windowState() & Qt::WindowMaximized)) {
        body->setWindowState(body->windowState() | Qt::WindowMaximized);
        bodyMaximizedAwaited = true;
        bodyMaximizedAskedMs = steadyMs();
    }
}

void PairedWindows::leaveWindowManagerMaximized()
{
    for (WindowPair::Window which : {WindowPair::TitleBar, WindowPair::Body}) {
        QWidget *window = pairWindow(which);
        if (window->windowState() & Qt::WindowMaximized) {
            // The window manager answers with the rectangle it kept.
            pair.requestedAnyRect(which);
            window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
            if (which == WindowPair::Body) {
                bodyMaximizedAwaited = false;
                bodyMaximizedAskedMs = steadyMs();
            }
        }
    }
}
