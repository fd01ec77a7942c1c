#include "platform/X11WindowStacking.h"

#include "core/DevicePixels.h"
#include "platform/PairTimings.h"
#include "platform/X11Connection.h"
#include "platform/StackingRepair.h"

#ifndef Q_OS_WIN

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Repairs asked before the pair lies together again.
const int kMostRepairs = 4;
// Times a change of the active window starts the repairs afresh before the
// pair lies together again.
const int kMostActivationRestarts = 2;
// _NET_WM_STATE's "remove" and "add", and the source of a normal program.
const uint32_t kStateRemove = 0;
const uint32_t kStateAdd = 1;
const uint32_t kSourceApplication = 1;
// A pager's source: what the pair shares, and a player's own move, relayed.
const uint32_t kSourcePager = 2;
// The farthest apart rounding between logical and device pixels leaves the
// two windows (a pixel each way, a step of a scale up to 2 each).
const int kMostRoundedPixels = 2;
// _NET_WM_DESKTOP of a window on every workspace.
const uint32_t kAllWorkspaces = 0xFFFFFFFF;
} // namespace

using namespace X11Atoms;

X11WindowStacking *X11WindowStacking::connect(QObject *parent)
{
    std::unique_ptr<X11Connection> connection = X11Connection::open();
    return connection ? new X11WindowStacking(std::move(connection), parent) : nullptr;
}

X11WindowStacking::X11WindowStacking(std::unique_ptr<X11Connection> connection, QObject *parent)
    : QObject(parent)
    , x11(std::move(connection))
    , root(x11->root())
    , atoms(x11->atoms())
{
    x11->onEventsQueued([this]() { readQueuedLater(); });
    notifier = new QSocketNotifier(x11->fileDescriptor(), QSocketNotifier::Read, this);
    QObject::connect(notifier, &QSocketNotifier::activated, this, &X11WindowStacking::readEvents);
    restackUnderway = new QTimer(this);
    restackUnderway->setSingleShot(true);
    restackUnderway->setInterval(PairTimings::kRestackInStepsMs);
    QObject::connect(restackUnderway, &QTimer::timeout, this, &X11WindowStacking::scheduleCheck);
    // The keyboard given to the pair while a question is open goes to the
    // question once the window manager is through with the pair.
    questionFocus = new QTimer(this);
    questionFocus->setSingleShot(true);
    questionFocus->setInterval(PairTimings::kQuestionFocusMs);
    QObject::connect(questionFocus, &QTimer::timeout, this, &X11WindowStacking::focusQuestion);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowStacking::~X11WindowStacking()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool X11WindowStacking::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    if (!lower || !upper || eventType != "xcb_generic_event_t" || !QGuiApplication::modalWindow())
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    uint32_t window = 0;
    switch (event->response_type & 0x7f) {
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        // Both records keep the window at the same place.
        window = reinterpret_cast<const xcb_focus_in_event_t *>(event)->event;
        break;
    case XCB_CLIENT_MESSAGE: {
        const auto *clientMessage = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (atoms[WmProtocols] && clientMessage->type == atoms[WmProtocols] && clientMessage->format == 32
            && atoms[WmTakeFocus] && clientMessage->data.data32[0] == atoms[WmTakeFocus])
            window = clientMessage->window;
        break;
    }
    default:
        break;
    }
    if (!window || (window != uint32_t(upper->winId()) && window != uint32_t(lower->winId())))
        return false;
    // Qt would ask for the question at once, and a window manager that is
    // minimising the pair (and moves the keyboard first) would restore it.
    questionFocus->start();
    return true;
}

void X11WindowStacking::focusQuestion()
{
    QWindow *question = QGuiApplication::modalWindow();
    if (!question || !question->isVisible() || !upper)
        return;
    if (x11->heldState(uint32_t(upper->winId())) == X11Connection::kIconicState)
        return;
    // Where the keyboard is, as the server says: a busy client reads the
    // question's loss of it together with this wait's end, and Qt then still
    // takes the question for active.
    const uint32_t focus = x11->inputFocus();
    if (focus && x11->topLevelOf(focus) == x11->topLevelOf(uint32_t(question->winId())))
        return;
    question->requestActivate();
}

void X11WindowStacking::keep(QWindow *lowerWindow, QWindow *upperWindow)
{
    lower = lowerWindow;
    upper = upperWindow;
    lastGoodOrder.clear();
    repairsAsked = 0;
    activationRestarts = 0;
    lowerAsked = false;
    // Their workspaces and states change with the window manager's doing,
    // their size hints with Qt's.
    for (QWindow *window : {lowerWindow, upperWindow}) {
        x11->readPropertyChanges(uint32_t(window->winId()));
        sizeInSinglePixels(uint32_t(window->winId()));
    }
    shareStates(SharedWindowStates::Upper);
    restoreOrder();
}

void X11WindowStacking::keepOutOfTaskBar(QWindow *window)
{
    outOfTaskBar = window;
    skipAsked = false;
    // Its state comes and goes with its maps and with the window manager.
    x11->readPropertyChanges(uint32_t(window->winId()));
    checkSkipStates();
    // Written before the caller maps the window on its own connection.
    x11->sync();
}

void X11WindowStacking::readQueuedLater()
{
    runOnceInLoop(queuedReadScheduled, &X11WindowStacking::readEvents);
}

void X11WindowStacking::runOnceInLoop(bool &scheduled, void (X11WindowStacking::*step)())
{
    if (scheduled)
        return;
    scheduled = true;
    QTimer::singleShot(0, this, [this, &scheduled, step]() {
        scheduled = false;
        (this->*step)();
    });
}

void X11WindowStacking::readEvents()
{
    bool relevant = false;
    bool activeChanged = false;
    bool workspaceChanged = false;
    bool skipStates = false;
    bool pairStates = false;
    QVector<uint32_t> sizeStepsOf;
    auto noticedLast = SharedWindowStates::Upper;
    const uint32_t skipWindow = outOfTaskBar ? uint32_t(outOfTaskBar->winId()) : 0;
    const uint32_t lowerId = lower ? uint32_t(lower->winId()) : 0;
    const uint32_t upperId = upper ? uint32_t(upper->winId()) : 0;
    while (xcb_generic_event_t *event = x11->nextEvent()) {
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *notice = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (notice->window == root) {
                relevant = relevant || notice->atom == atoms[ClientListStacking]
                           || notice->atom == atoms[SupportingWmCheck] || notice->atom == atoms[Supported];
                activeChanged = activeChanged || (atoms[ActiveWindow] && notice->atom == atoms[ActiveWindow]);
                workspaceChanged = workspaceChanged || (atoms[CurrentDesktop] && notice->atom == atoms[CurrentDesktop]);
            }
            if (skipWindow && notice->window == skipWindow)
                skipStates = skipStates || notice->atom == atoms[NetWmState] || notice->atom == atoms[WmState];
            if ((notice->window == lowerId || notice->window == upperId) && notice->atom == XCB_ATOM_WM_NORMAL_HINTS)
                sizeStepsOf.append(notice->window);
            if (lowerId && upperId && (notice->window == lowerId || notice->window == upperId)
                && (notice->atom == atoms[NetWmState] || notice->atom == atoms[WmState]
                    || notice->atom == atoms[NetWmDesktop])) {
                pairStates = true;
                workspaceChanged = workspaceChanged || notice->atom == atoms[NetWmDesktop];
                noticedLast = notice->window == upperId ? SharedWindowStates::Upper : SharedWindowStates::Lower;
            }
            break;
        }
        case XCB_CLIENT_MESSAGE:
            relayMinimise(event);
            relayMaximise(event);
            break;
        case XCB_REPARENT_NOTIFY: {
            // The window manager let the withdrawn upper window go (some keep
            // its WM_STATE): it is shown anew.
            const auto *notice = reinterpret_cast<xcb_reparent_notify_event_t *>(event);
            if (notice->parent == root && withdrawing.removeAll(notice->window) > 0 && withdrawing.isEmpty())
                showWithdrawnAnew();
            relevant = true;
            break;
        }
        case XCB_CONFIGURE_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
            relevant = true;
            break;
        default:
            break;
        }
        std::free(event);
    }
    if (x11->hasError()) {
        notifier->setEnabled(false);
        return;
    }
    if (skipStates)
        checkSkipStates();
    for (const uint32_t window : sizeStepsOf)
        sizeInSinglePixels(window);
    if (pairStates)
        shareStates(noticedLast);
    // A window manager may refuse a raise for a program it has not yet given
    // the keyboard (GNOME's does): once the active window changes, repairs
    // it refused are worth asking again, a few times while the pair lies
    // apart (where a raise is itself a change of the active window, as
    // under i3, it would go on for ever). So are they once the workspace in
    // view or the pair's own changes: the pair comes into view anew.
    if (activeChanged && activationRestarts < kMostActivationRestarts) {
        if (repairsAsked > 0)
            ++activationRestarts;
        repairsAsked = 0;
    }
    if (workspaceChanged)
        repairsAsked = 0;
    relevant = relevant || activeChanged || workspaceChanged;
    if (workspaceChanged) {
        // GNOME's manager keeps windows out of view below a window of its
        // own and lifts them back one by one: the order before tells
        // nothing of which of the two the player moved.
        lastGoodOrder.clear();
        restackUnderway->start();
    }
    if (relevant)
        scheduleCheck();
}

void X11WindowStacking::showWithdrawnAnew()
{
    for (const uint32_t window : showAnew) {
        // A manager that leaves a withdrawn window's states behind (fluxbox)
        // would take it back minimised, as would the initial state a
        // minimise asked of Qt left in its hints.
        QVector<uint32_t> states = x11->readAtoms(window, atoms[NetWmState], XCB_ATOM_ATOM);
        if (atoms[Hidden] && states.removeAll(atoms[Hidden]) > 0)
            x11->replaceProperty(window, atoms[NetWmState], XCB_ATOM_ATOM, states);
        QVector<uint32_t> hints = x11->readAtoms(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
        if (hints.size() >= 3) {
            const uint32_t stateHint = 1u << 1;
            hints[0] |= stateHint;
            hints[2] = X11Connection::kNormalState;
            x11->replaceProperty(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints);
        }
        x11->map(window);
    }
    showAnew.clear();
    x11->flush();
}

void X11WindowStacking::scheduleCheck()
{
    // Once every notice of this round has been read.
    runOnceInLoop(checkScheduled, &X11WindowStacking::restoreOrder);
}

bool X11WindowStacking::windowManagerRuns()
{
    return x11->windowManagerRuns();
}

bool X11WindowStacking::windowManagerMaximises()
{
    return x11->managerSupports({MaximizedVert, MaximizedHorz});
}

bool X11WindowStacking::heldShown(QWindow *window)
{
    return x11->heldState(uint32_t(window->winId())) == X11Connection::kNormalState;
}

QVector<uint32_t> X11WindowStacking::publishedOrder()
{
    if (!x11->managerSupports({ClientListStacking}))
        return {};
    return x11->readAtoms(root, atoms[ClientListStacking], XCB_ATOM_WINDOW);
}

void X11WindowStacking::restoreOrder()
{
    if (!lower || !upper || !lower->isVisible() || !upper->isVisible())
        return;
    const uint32_t lowerId = uint32_t(lower->winId());
    const uint32_t upperId = uint32_t(upper->winId());
    const QVector<uint32_t> order = x11->serverOrder();
    const uint32_t lowerFrame = x11->topLevelOf(lowerId);
    const uint32_t upperFrame = x11->topLevelOf(upperId);
    const int l = order.indexOf(lowerFrame);
    const int u = order.indexOf(upperFrame);
    if (!lowerFrame || !upperFrame || l < 0 || u < 0)
        return; // not on the screen
    const bool managed = windowManagerRuns();
    // A window on a workspace out of view is the window manager's to hide
    // (GNOME's keeps it mapped, below a window of its own): the pair is put
    // in order once both are in view again.
    if (managed && onAnotherWorkspace({lower, upper}))
        return;
    const bool bare = !managed && lowerFrame == lowerId && upperFrame == upperId;
    const bool togetherOnServer = u == l + 1;
    // A tiling window manager (one with no maximised state) that floats
    // the pair takes a raise as a change of the keyboard (i3 does): where
    // its frames are its own override-redirect windows, which the server
    // restacks at once, the keeper stacks them itself, and its list tells
    // only the order the manager made.
    const bool ownFrames = managed && upperFrame != upperId && lowerFrame != lowerId
                           && x11->overrideRedirect(upperFrame) && x11->overrideRedirect(lowerFrame);
    const bool stacksFrames = ownFrames && !windowManagerMaximises();
    bool together = togetherOnServer;
    if (together && managed && !stacksFrames) {
        // The manager's own list must agree where it keeps one.
        const QVector<uint32_t> published = publishedOrder();
        const int pl = published.indexOf(lowerId);
        const int pu = published.indexOf(upperId);
        together = published.isEmpty() || pl < 0 || pu < 0 || pu == pl + 1;
    }
    if (together) {
        upperShownAnew = false;
        lastGoodOrder = order;
        repairsAsked = 0;
        activationRestarts = 0;
        lowerAsked = false;
        restackUnderway->stop();
    } else if (restackUnderway->isActive()) {
        // The window manager restacks the two one after the other: the pair
        // lies apart in between, and a repair then would undo its work.
    } else if (togetherOnServer && repairsAsked >= kMostRepairs && !upperShownAnew) {
        // Stacked together, yet listed apart after every repair: the
        // manager lists its windows in the order they were shown (fluxbox
        // does, and the lower one came back after the upper). The upper
        // one and its own shown windows (a question) are withdrawn, and shown
        // anew in that order once the manager has let them all go.
        upperShownAnew = true;
        withdrawing = {upperId};
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (window != lower && window->transientParent() == upper && window->isVisible())
                withdrawing.append(uint32_t(window->winId()));
        }
        showAnew = withdrawing;
        for (const uint32_t window : withdrawing)
            x11->unmap(window);
    } else if (repairsAsked < kMostRepairs) {
        ++repairsAsked;
        if (bare && repairsAsked == 1) {
            // Nobody else stacks the windows: put the lower one in its place.
            x11->restack(lowerId, upperId, XCB_STACK_MODE_BELOW);
        } else if (stacksFrames || (ownFrames && repairsAsked == kMostRepairs)) {
            // The raises asked went unheeded (fluxbox takes one only from the
            // window it focused): the last repair stacks the frames itself.
            x11->restack(upperFrame, lowerFrame, XCB_STACK_MODE_ABOVE);
        } else if (managed && repairsAsked == kMostRepairs && x11->managerSupports({RestackWindow})) {
            // The last repair is asked as a pager asks: the lower window
            // directly below the upper one.
            x11->sendToWindowManager(lowerId, atoms[RestackWindow], {kSourcePager, upperId, XCB_STACK_MODE_BELOW, 0, 0});
        } else {
            switch (StackingRepair::choose(order, lastGoodOrder, lowerFrame, upperFrame, lowerAsked)) {
            case StackingRepair::RaiseUpper:
                x11->restack(upperId, 0, XCB_STACK_MODE_ABOVE);
                break;
            case StackingRepair::LowerLower:
                lowerAsked = true;
                restackUnderway->start();
                x11->restack(lowerId, 0, XCB_STACK_MODE_BELOW);
                break;
            case StackingRepair::LowerBoth:
                lowerAsked = true;
                restackUnderway->start();
                x11->restack(upperId, 0, XCB_STACK_MODE_BELOW);
                x11->restack(lowerId, 0, XCB_STACK_MODE_BELOW);
                break;
            case StackingRepair::RaiseBoth:
                x11->restack(lowerId, 0, XCB_STACK_MODE_ABOVE);
                x11->restack(upperId, 0, XCB_STACK_MODE_ABOVE);
                break;
            }
        }
        // A repair the window manager ignored sends no notice.
        QTimer::singleShot(PairTimings::kIgnoredRepairMs, this, &X11WindowStacking::scheduleCheck);
    }
    if (bare)
        raiseUpperOwnWindows(order, upperId);
    x11->flush();
}

void X11WindowStacking::raiseUpperOwnWindows(const QVector<uint32_t> &order, uint32_t upperId)
{
    const int u = order.indexOf(upperId);
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (window == lower || window->transientParent() != upper || !window->isVisible())
            continue;
        const int position = order.indexOf(uint32_t(window->winId()));
        if (position >= 0 && position < u)
            x11->restack(uint32_t(window->winId()), 0, XCB_STACK_MODE_ABOVE);
    }
}

bool X11WindowStacking::moveAsPlayer(QWindow *window, const QPoint &corner)
{
    if (!x11->managerSupports({MoveResizeWindow}))
        return false;
    // The window manager counts device pixels, on the screen that holds the
    // corner: on a scaled screen Qt's logical screens lie apart, so the
    // window's own screen may not be that one.
    QScreen *screen = QGuiApplication::screenAt(corner);
    if (!screen)
        screen = window->screen();
    const QPoint deviceCorner =
        screen ? DevicePixels(screen->geometry().topLeft(), screen->devicePixelRatio()).point(corner) : corner;
    askMoveResize(window, deviceCorner);
    return true;
}

void X11WindowStacking::alignOver(QWindow *upperWindow, QWindow *lowerWindow, bool afterOwnMove)
{
    if (!x11->managerSupports({MoveResizeWindow}))
        return;
    const QRect under = x11->rootRect(uint32_t(lowerWindow->winId()));
    const QRect over = x11->rootRect(uint32_t(upperWindow->winId()));
    if (under.isEmpty() || over.isEmpty()
        || (over.topLeft() == under.topLeft() && over.width() == under.width()))
        return;
    // Only what rounding leaves: a window farther off is the pair's rules'
    // to follow, and may be in a move of the window manager's, which a
    // request of the program's would end.
    if (!afterOwnMove && (qAbs(over.x() - under.x()) > kMostRoundedPixels || qAbs(over.y() - under.y()) > kMostRoundedPixels
        || qAbs(over.width() - under.width()) > kMostRoundedPixels))
        return;
    askMoveResize(upperWindow, under.topLeft(), under.width());
}

void X11WindowStacking::askMoveResize(QWindow *window, const QPoint &deviceCorner, int deviceWidth)
{
    // The window's own gravity (0), x and y given, and the width where there
    // is one; from a pager, as a player's move is.
    uint32_t flags = (1u << 8) | (1u << 9) | (kSourcePager << 12);
    if (deviceWidth > 0)
        flags |= 1u << 10;
    x11->sendToWindowManager(uint32_t(window->winId()), atoms[MoveResizeWindow],
                             {flags, uint32_t(deviceCorner.x()), uint32_t(deviceCorner.y()),
                              uint32_t(qMax(deviceWidth, 0)), 0});
    x11->flush();
}

void X11WindowStacking::sizeInSinglePixels(uint32_t window)
{
    // WM_NORMAL_HINTS: the flags, then the resize steps at 9 and 10.
    const uint32_t resizeSteps = 1u << 6;
    QVector<uint32_t> hints = x11->readAtoms(window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
    if (hints.size() < 11 || !(hints[0] & resizeSteps) || (hints[9] <= 1 && hints[10] <= 1))
        return;
    hints[9] = 1;
    hints[10] = 1;
    x11->replaceProperty(window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hints);
    x11->flush();
}

QWindow *X11WindowStacking::pairWindowOf(uint32_t window) const
{
    if (!lower || !upper)
        return nullptr;
    if (window == uint32_t(lower->winId()))
        return lower;
    return window == uint32_t(upper->winId()) ? upper.data() : nullptr;
}

void X11WindowStacking::relayMinimise(const void *clientMessage)
{
    const auto *message = static_cast<const xcb_client_message_event_t *>(clientMessage);
    if (!requestJudge || !atoms[WmChangeState] || message->type != atoms[WmChangeState] || message->format != 32
        || message->data.data32[0] != X11Connection::kIconicState)
        return;
    QWindow *askedFor = pairWindowOf(message->window);
    if (!askedFor)
        return;
    QWindow *other = askedFor == lower ? upper.data() : lower.data();
    const uint32_t otherId = uint32_t(other->winId());
    if (!requestJudge(askedFor, PlatformDesktop::PairRequest::Minimise, x11->heldState(otherId) == X11Connection::kNormalState))
        return;
    x11->sendToWindowManager(otherId, atoms[WmChangeState], {X11Connection::kIconicState, 0, 0, 0, 0});
    x11->flush();
}

void X11WindowStacking::relayMaximise(const void *clientMessage)
{
    const auto *message = static_cast<const xcb_client_message_event_t *>(clientMessage);
    if (!requestJudge || message->type != atoms[NetWmState] || message->format != 32)
        return;
    QWindow *askedFor = pairWindowOf(message->window);
    if (!askedFor)
        return;
    const uint32_t first = message->data.data32[1];
    const uint32_t second = message->data.data32[2];
    const auto maximise = [this](uint32_t atom) {
        return atom && (atom == atoms[MaximizedVert] || atom == atoms[MaximizedHorz]);
    };
    if (!maximise(first) && !maximise(second))
        return;
    QWindow *other = askedFor == lower ? upper.data() : lower.data();
    // Whether the other is shown matters not for a maximise: it is not read.
    if (!requestJudge(askedFor, PlatformDesktop::PairRequest::Maximise, true))
        return;
    x11->sendToWindowManager(uint32_t(other->winId()), atoms[NetWmState],
                        {message->data.data32[0], maximise(first) ? first : 0, maximise(second) ? second : 0,
                         message->data.data32[3], 0});
    x11->flush();
}

bool X11WindowStacking::onAnotherWorkspace(std::initializer_list<QWindow *> windows)
{
    const QVector<uint32_t> inView = x11->readAtoms(root, atoms[CurrentDesktop], XCB_ATOM_CARDINAL);
    if (inView.isEmpty())
        return false;
    for (QWindow *window : windows) {
        const QVector<uint32_t> workspace =
            x11->readAtoms(uint32_t(window->winId()), atoms[NetWmDesktop], XCB_ATOM_CARDINAL);
        if (!workspace.isEmpty() && workspace.first() != kAllWorkspaces && workspace.first() != inView.first())
            return true;
    }
    return false;
}

bool X11WindowStacking::heldMinimised(QWindow *window)
{
    const uint32_t id = uint32_t(window->winId());
    if (x11->heldState(id) != X11Connection::kIconicState || onAnotherWorkspace({window}))
        return false;
    // GNOME's manager changes the workspace in view before it shows that
    // workspace's windows, held iconic until then but not flagged hidden.
    return !x11->managerSupports({Hidden}) || x11->readAtoms(id, atoms[NetWmState], XCB_ATOM_ATOM).contains(atoms[Hidden]);
}

SharedWindowStates::Reading X11WindowStacking::readShared(uint32_t window)
{
    SharedWindowStates::Reading reading;
    const uint32_t held = x11->heldState(window);
    reading.held = held == X11Connection::kNormalState || held == X11Connection::kIconicState;
    const QVector<uint32_t> workspace = x11->readAtoms(window, atoms[NetWmDesktop], XCB_ATOM_CARDINAL);
    if (!workspace.isEmpty())
        reading.values[SharedWindowStates::Workspace] = workspace.first();
    const QVector<uint32_t> states = x11->readAtoms(window, atoms[NetWmState], XCB_ATOM_ATOM);
    reading.values[SharedWindowStates::Sticky] = states.contains(atoms[Sticky]);
    reading.values[SharedWindowStates::Above] = states.contains(atoms[Above]);
    reading.values[SharedWindowStates::Below] = states.contains(atoms[Below]);
    return reading;
}

void X11WindowStacking::shareStates(SharedWindowStates::Window noticedLast)
{
    if (!lower || !upper || !atoms[WmState] || !atoms[NetWmState] || !atoms[NetWmDesktop])
        return;
    const uint32_t ids[2] = {uint32_t(upper->winId()), uint32_t(lower->winId())};
    const QVector<SharedWindowStates::Request> requests =
        sharedStates.read(readShared(ids[SharedWindowStates::Upper]), readShared(ids[SharedWindowStates::Lower]),
                          noticedLast);
    const Atom stateAtoms[SharedWindowStates::StateCount] = {NetWmDesktop, Sticky, Above, Below};
    for (const SharedWindowStates::Request &request : requests) {
        const uint32_t window = ids[request.window];
        if (request.state == SharedWindowStates::Workspace)
            x11->sendToWindowManager(window, atoms[NetWmDesktop], {request.value, kSourcePager, 0, 0, 0});
        else if (atoms[stateAtoms[request.state]])
            x11->sendToWindowManager(window, atoms[NetWmState],
                                {request.value ? kStateAdd : kStateRemove, atoms[stateAtoms[request.state]], 0,
                                 kSourcePager, 0});
    }
    if (requests.isEmpty())
        return;
    // The window manager moves the window into the other's layer or onto its
    // workspace: repairs of the order the move needs are asked afresh.
    repairsAsked = 0;
    x11->flush();
}

void X11WindowStacking::checkSkipStates()
{
    if (!outOfTaskBar || !atoms[NetWmState] || !atoms[WmState] || !atoms[SkipTaskbar] || !atoms[SkipPager])
        return;
    const uint32_t window = uint32_t(outOfTaskBar->winId());
    const QVector<uint32_t> states = x11->readAtoms(window, atoms[NetWmState], XCB_ATOM_ATOM);
    QVector<uint32_t> missing;
    for (Atom wanted : {SkipTaskbar, SkipPager, SkipSwitcher}) {
        if (atoms[wanted] && !states.contains(atoms[wanted]))
            missing.append(atoms[wanted]);
    }
    // WM_STATE: the window manager holds the window, shown or minimised.
    if (x11->heldState(window) == X11Connection::kWithdrawnState) {
        // Off the screen the state is the window's own to write; the window
        // manager reads it at the next map.
        skipAsked = false;
        if (!missing.isEmpty())
            x11->appendProperty(window, atoms[NetWmState], XCB_ATOM_ATOM, missing);
        x11->flush();
        return;
    }
    if (missing.isEmpty() || skipAsked)
        return;
    // A held window's state is changed by asking the window manager, once a map.
    skipAsked = true;
    for (int i = 0; i < missing.size(); i += 2)
        x11->sendToWindowManager(window, atoms[NetWmState],
                            {kStateAdd, missing.at(i), i + 1 < missing.size() ? missing.at(i + 1) : 0,
                             kSourceApplication, 0});
    x11->flush();
}

#endif
