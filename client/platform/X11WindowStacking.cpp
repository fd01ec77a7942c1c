#include "platform/X11WindowStacking.h"

#include "platform/PairTimings.h"
#include "platform/StackingRepair.h"

#ifndef Q_OS_WIN

#include <QCoreApplication>
#include <QGuiApplication>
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
// Frames nest no deeper than this under the root.
const int kMostFrameDepth = 8;
// _NET_WM_STATE's "remove" and "add", and the source of a normal program.
const uint32_t kStateRemove = 0;
const uint32_t kStateAdd = 1;
const uint32_t kSourceApplication = 1;
// A pager's source: what the pair shares, and a player's own move, relayed.
const uint32_t kSourcePager = 2;
// WM_STATE's withdrawn state: no window manager holds the window.
const uint32_t kWithdrawnState = 0;
const uint32_t kNormalState = 1;
const uint32_t kIconicState = 3;
// _NET_WM_DESKTOP of a window on every workspace.
const uint32_t kAllWorkspaces = 0xFFFFFFFF;

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;
} // namespace

X11WindowStacking *X11WindowStacking::connect(QObject *parent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return new X11WindowStacking(connection, screens.data->root, parent);
}

X11WindowStacking::X11WindowStacking(xcb_connection_t *connection, uint32_t root, QObject *parent)
    : QObject(parent)
    , connection(connection)
    , root(root)
{
    const char *const names[AtomCount] = {"_NET_CLIENT_LIST_STACKING", "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED",
                                          "_NET_WM_STATE", "WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                          "_KDE_NET_WM_STATE_SKIP_SWITCHER", "WM_CHANGE_STATE", "_NET_WM_STATE_MAXIMIZED_VERT",
                                          "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_ACTIVE_WINDOW", "_NET_WM_DESKTOP",
                                          "_NET_WM_STATE_STICKY", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_BELOW",
                                          "_NET_WM_STATE_HIDDEN",
                                          "_NET_CURRENT_DESKTOP", "WM_PROTOCOLS", "WM_TAKE_FOCUS",
                                          "_NET_MOVERESIZE_WINDOW", "_NET_RESTACK_WINDOW"};
    xcb_intern_atom_cookie_t cookies[AtomCount];
    for (int i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, std::strlen(names[i]), names[i]);
    for (int i = 0; i < AtomCount; ++i) {
        ReplyPointer<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        if (atom)
            atoms[i] = atom->atom;
    }
    // This connection's own interest in the root window: the window manager's
    // stacking list and its presence, and the root's children (the frames,
    // or the windows themselves when no window manager frames them).
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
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
    xcb_disconnect(connection);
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
    if (!question || !question->isVisible() || question->isActive() || !upper)
        return;
    if (heldState(uint32_t(upper->winId())) == kIconicState)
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
    // Their workspaces and states change with the window manager's doing.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (QWindow *window : {lowerWindow, upperWindow})
        xcb_change_window_attributes(connection, uint32_t(window->winId()), XCB_CW_EVENT_MASK, &mask);
    shareStates(SharedWindowStates::Upper);
    restoreOrder();
}

void X11WindowStacking::keepOutOfTaskBar(QWindow *window)
{
    outOfTaskBar = window;
    skipAsked = false;
    // Its state comes and goes with its maps and with the window manager.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, uint32_t(window->winId()), XCB_CW_EVENT_MASK, &mask);
    checkSkipStates();
    // Written before the caller maps the window on its own connection.
    ReplyPointer<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    readQueuedLater();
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
    auto noticedLast = SharedWindowStates::Upper;
    const uint32_t skipWindow = outOfTaskBar ? uint32_t(outOfTaskBar->winId()) : 0;
    const uint32_t lowerId = lower ? uint32_t(lower->winId()) : 0;
    const uint32_t upperId = upper ? uint32_t(upper->winId()) : 0;
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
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
    if (xcb_connection_has_error(connection)) {
        notifier->setEnabled(false);
        return;
    }
    if (skipStates)
        checkSkipStates();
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
        QVector<uint32_t> states = readAtoms(window, atoms[NetWmState], XCB_ATOM_ATOM);
        if (atoms[Hidden] && states.removeAll(atoms[Hidden]) > 0)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atoms[NetWmState], XCB_ATOM_ATOM, 32,
                                states.size(), states.constData());
        QVector<uint32_t> hints = readAtoms(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
        if (hints.size() >= 3) {
            const uint32_t stateHint = 1u << 1;
            hints[0] |= stateHint;
            hints[2] = kNormalState;
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                                hints.size(), hints.constData());
        }
        xcb_map_window(connection, window);
    }
    showAnew.clear();
    xcb_flush(connection);
}

void X11WindowStacking::scheduleCheck()
{
    // Once every notice of this round has been read.
    runOnceInLoop(checkScheduled, &X11WindowStacking::restoreOrder);
}

QVector<uint32_t> X11WindowStacking::readAtoms(uint32_t window, uint32_t property, uint32_t type)
{
    QVector<uint32_t> values;
    if (!property)
        return values;
    ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1 << 16), nullptr));
    readQueuedLater();
    if (!reply || reply->type != type || reply->format != 32)
        return values;
    const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}

bool X11WindowStacking::windowManagerRuns()
{
    // A manager that has gone leaves its properties behind; its check window
    // goes with it.
    const QVector<uint32_t> check = readAtoms(root, atoms[SupportingWmCheck], XCB_ATOM_WINDOW);
    if (check.isEmpty() || !check.first())
        return false;
    const QVector<uint32_t> itself = readAtoms(check.first(), atoms[SupportingWmCheck], XCB_ATOM_WINDOW);
    return !itself.isEmpty() && itself.first() == check.first();
}

bool X11WindowStacking::managerSupports(std::initializer_list<Atom> wanted)
{
    for (const Atom atom : wanted) {
        if (!atoms[atom])
            return false;
    }
    if (!windowManagerRuns())
        return false;
    const QVector<uint32_t> supported = readAtoms(root, atoms[Supported], XCB_ATOM_ATOM);
    for (const Atom atom : wanted) {
        if (!supported.contains(atoms[atom]))
            return false;
    }
    return true;
}

bool X11WindowStacking::windowManagerMaximises()
{
    return managerSupports({MaximizedVert, MaximizedHorz});
}

bool X11WindowStacking::heldShown(QWindow *window)
{
    return heldState(uint32_t(window->winId())) == kNormalState;
}

uint32_t X11WindowStacking::heldState(uint32_t window)
{
    const QVector<uint32_t> held = readAtoms(window, atoms[WmState], atoms[WmState]);
    return held.isEmpty() ? kWithdrawnState : held.first();
}

QVector<uint32_t> X11WindowStacking::publishedOrder()
{
    if (!managerSupports({ClientListStacking}))
        return {};
    return readAtoms(root, atoms[ClientListStacking], XCB_ATOM_WINDOW);
}

QVector<uint32_t> X11WindowStacking::serverOrder()
{
    QVector<uint32_t> order;
    ReplyPointer<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    readQueuedLater();
    if (!tree)
        return order;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    QVector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(count);
    for (int i = 0; i < count; ++i)
        cookies.append(xcb_get_window_attributes(connection, children[i]));
    for (int i = 0; i < count; ++i) {
        ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, cookies.at(i), nullptr));
        // Input-only windows are never seen between the two.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            order.append(children[i]);
    }
    return order;
}

bool X11WindowStacking::overrideRedirect(uint32_t window)
{
    ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    readQueuedLater();
    return attributes && attributes->override_redirect;
}

uint32_t X11WindowStacking::topLevelOf(uint32_t window)
{
    for (int depth = 0; depth < kMostFrameDepth; ++depth) {
        ReplyPointer<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        readQueuedLater();
        if (!tree)
            return 0;
        if (tree->parent == root)
            return window;
        window = tree->parent;
    }
    return 0;
}

void X11WindowStacking::restoreOrder()
{
    if (!lower || !upper || !lower->isVisible() || !upper->isVisible())
        return;
    const uint32_t lowerId = uint32_t(lower->winId());
    const uint32_t upperId = uint32_t(upper->winId());
    const QVector<uint32_t> order = serverOrder();
    const uint32_t lowerFrame = topLevelOf(lowerId);
    const uint32_t upperFrame = topLevelOf(upperId);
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
                           && overrideRedirect(upperFrame) && overrideRedirect(lowerFrame);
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
            xcb_unmap_window(connection, window);
    } else if (repairsAsked < kMostRepairs) {
        ++repairsAsked;
        if (bare && repairsAsked == 1) {
            // Nobody else stacks the windows: put the lower one in its place.
            restack(lowerId, upperId, XCB_STACK_MODE_BELOW);
        } else if (stacksFrames || (ownFrames && repairsAsked == kMostRepairs)) {
            // The raises asked went unheeded (fluxbox takes one only from the
            // window it focused): the last repair stacks the frames itself.
            restack(upperFrame, lowerFrame, XCB_STACK_MODE_ABOVE);
        } else if (managed && repairsAsked == kMostRepairs && managerSupports({RestackWindow})) {
            // The last repair is asked as a pager asks: the lower window
            // directly below the upper one.
            sendToWindowManager(lowerId, atoms[RestackWindow], {kSourcePager, upperId, XCB_STACK_MODE_BELOW, 0, 0});
        } else {
            switch (StackingRepair::choose(order, lastGoodOrder, lowerFrame, upperFrame, lowerAsked)) {
            case StackingRepair::RaiseUpper:
                restack(upperId, 0, XCB_STACK_MODE_ABOVE);
                break;
            case StackingRepair::LowerLower:
                lowerAsked = true;
                restackUnderway->start();
                restack(lowerId, 0, XCB_STACK_MODE_BELOW);
                break;
            case StackingRepair::LowerBoth:
                lowerAsked = true;
                restackUnderway->start();
                restack(upperId, 0, XCB_STACK_MODE_BELOW);
                restack(lowerId, 0, XCB_STACK_MODE_BELOW);
                break;
            case StackingRepair::RaiseBoth:
                restack(lowerId, 0, XCB_STACK_MODE_ABOVE);
                restack(upperId, 0, XCB_STACK_MODE_ABOVE);
                break;
            }
        }
        // A repair the window manager ignored sends no notice.
        QTimer::singleShot(PairTimings::kIgnoredRepairMs, this, &X11WindowStacking::scheduleCheck);
    }
    if (bare)
        raiseUpperOwnWindows(order, upperId);
    xcb_flush(connection);
}

void X11WindowStacking::raiseUpperOwnWindows(const QVector<uint32_t> &order, uint32_t upperId)
{
    const int u = order.indexOf(upperId);
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (window == lower || window->transientParent() != upper || !window->isVisible())
            continue;
        const int position = order.indexOf(uint32_t(window->winId()));
        if (position >= 0 && position < u)
            restack(uint32_t(window->winId()), 0, XCB_STACK_MODE_ABOVE);
    }
}

void X11WindowStacking::restack(uint32_t window, uint32_t sibling, uint32_t mode)
{
    if (sibling) {
        const uint32_t values[] = {sibling, mode};
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    } else {
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    }
}

bool X11WindowStacking::moveAsPlayer(QWindow *window, const QPoint &corner)
{
    if (!managerSupports({MoveResizeWindow}))
        return false;
    // The window's own gravity (0), with x and y given.
    const uint32_t flags = (1u << 8) | (1u << 9) | (kSourcePager << 12);
    sendToWindowManager(uint32_t(window->winId()), atoms[MoveResizeWindow],
                        {flags, uint32_t(corner.x()), uint32_t(corner.y()), 0, 0});
    xcb_flush(connection);
    return true;
}

void X11WindowStacking::sendToWindowManager(uint32_t window, uint32_t type, const uint32_t (&data)[5])
{
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    for (int i = 0; i < 5; ++i)
        message.data.data32[i] = data[i];
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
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
        || message->data.data32[0] != kIconicState)
        return;
    QWindow *askedFor = pairWindowOf(message->window);
    if (!askedFor)
        return;
    QWindow *other = askedFor == lower ? upper.data() : lower.data();
    const uint32_t otherId = uint32_t(other->winId());
    if (!requestJudge(askedFor, PlatformDesktop::PairRequest::Minimise, heldState(otherId) == kNormalState))
        return;
    sendToWindowManager(otherId, atoms[WmChangeState], {kIconicState, 0, 0, 0, 0});
    xcb_flush(connection);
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
    sendToWindowManager(uint32_t(other->winId()), atoms[NetWmState],
                        {message->data.data32[0], maximise(first) ? first : 0, maximise(second) ? second : 0,
                         message->data.data32[3], 0});
    xcb_flush(connection);
}

bool X11WindowStacking::onAnotherWorkspace(std::initializer_list<QWindow *> windows)
{
    const QVector<uint32_t> inView = readAtoms(root, atoms[CurrentDesktop], XCB_ATOM_CARDINAL);
    if (inView.isEmpty())
        return false;
    for (QWindow *window : windows) {
        const QVector<uint32_t> workspace =
            readAtoms(uint32_t(window->winId()), atoms[NetWmDesktop], XCB_ATOM_CARDINAL);
        if (!workspace.isEmpty() && workspace.first() != kAllWorkspaces && workspace.first() != inView.first())
            return true;
    }
    return false;
}

bool X11WindowStacking::heldMinimised(QWindow *window)
{
    const uint32_t id = uint32_t(window->winId());
    if (heldState(id) != kIconicState || onAnotherWorkspace({window}))
        return false;
    // GNOME's manager changes the workspace in view before it shows that
    // workspace's windows, held iconic until then but not flagged hidden.
    return !managerSupports({Hidden}) || readAtoms(id, atoms[NetWmState], XCB_ATOM_ATOM).contains(atoms[Hidden]);
}

SharedWindowStates::Reading X11WindowStacking::readShared(uint32_t window)
{
    SharedWindowStates::Reading reading;
    const uint32_t held = heldState(window);
    reading.held = held == kNormalState || held == kIconicState;
    const QVector<uint32_t> workspace = readAtoms(window, atoms[NetWmDesktop], XCB_ATOM_CARDINAL);
    if (!workspace.isEmpty())
        reading.values[SharedWindowStates::Workspace] = workspace.first();
    const QVector<uint32_t> states = readAtoms(window, atoms[NetWmState], XCB_ATOM_ATOM);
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
            sendToWindowManager(window, atoms[NetWmDesktop], {request.value, kSourcePager, 0, 0, 0});
        else if (atoms[stateAtoms[request.state]])
            sendToWindowManager(window, atoms[NetWmState],
                                {request.value ? kStateAdd : kStateRemove, atoms[stateAtoms[request.state]], 0,
                                 kSourcePager, 0});
    }
    if (requests.isEmpty())
        return;
    // The window manager moves the window into the other's layer or onto its
    // workspace: repairs of the order the move needs are asked afresh.
    repairsAsked = 0;
    xcb_flush(connection);
}

void X11WindowStacking::checkSkipStates()
{
    if (!outOfTaskBar || !atoms[NetWmState] || !atoms[WmState] || !atoms[SkipTaskbar] || !atoms[SkipPager])
        return;
    const uint32_t window = uint32_t(outOfTaskBar->winId());
    const QVector<uint32_t> states = readAtoms(window, atoms[NetWmState], XCB_ATOM_ATOM);
    QVector<uint32_t> missing;
    for (Atom wanted : {SkipTaskbar, SkipPager, SkipSwitcher}) {
        if (atoms[wanted] && !states.contains(atoms[wanted]))
            missing.append(atoms[wanted]);
    }
    // WM_STATE: the window manager holds the window, shown or minimised.
    if (heldState(window) == kWithdrawnState) {
        // Off the screen the state is the window's own to write; the window
        // manager reads it at the next map.
        skipAsked = false;
        if (!missing.isEmpty())
            xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, atoms[NetWmState], XCB_ATOM_ATOM, 32,
                                missing.size(), missing.constData());
        xcb_flush(connection);
        return;
    }
    if (missing.isEmpty() || skipAsked)
        return;
    // A held window's state is changed by asking the window manager, once a map.
    skipAsked = true;
    for (int i = 0; i < missing.size(); i += 2)
        sendToWindowManager(window, atoms[NetWmState],
                            {kStateAdd, missing.at(i), i + 1 < missing.size() ? missing.at(i + 1) : 0,
                             kSourceApplication, 0});
    xcb_flush(connection);
}

#endif
