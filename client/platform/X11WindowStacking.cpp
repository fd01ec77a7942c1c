#include "platform/X11WindowStacking.h"

#ifndef Q_OS_WIN

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Raises and lowers asked of a window manager before the pair lies together again.
const int kMostRepairs = 4;

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// How many windows of order, other than the pair and also in earlier, lie
// below (or above) position.
int othersBeside(const QVector<uint32_t> &order, int position, bool below, const QVector<uint32_t> &earlier,
                 uint32_t lowerId, uint32_t upperId)
{
    int count = 0;
    const int from = below ? 0 : position + 1;
    const int to = below ? position : order.size();
    for (int i = from; i < to; ++i) {
        const uint32_t id = order.at(i);
        if (id != lowerId && id != upperId && earlier.contains(id))
            ++count;
    }
    return count;
}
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
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    ReplyPointer<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    if (atom)
        clientListStacking = atom->atom;
    // This connection's own interest in the root window: the window manager's
    // stacking list, and the root's children (the windows themselves when
    // no window manager frames them).
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    QObject::connect(notifier, &QSocketNotifier::activated, this, &X11WindowStacking::readEvents);
}

X11WindowStacking::~X11WindowStacking()
{
    xcb_disconnect(connection);
}

void X11WindowStacking::keep(QWindow *lowerWindow, QWindow *upperWindow)
{
    lower = lowerWindow;
    upper = upperWindow;
    lastGoodOrder.clear();
    repairsAsked = 0;
    restoreOrder();
}

void X11WindowStacking::readEvents()
{
    bool relevant = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY:
            relevant = relevant || reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == clientListStacking;
            break;
        case XCB_CONFIGURE_NOTIFY:
        case XCB_MAP_NOTIFY:
            // With a window manager these are its frames; its list follows them.
            relevant = relevant || lastGoodOrder.isEmpty() || !managedLastTime;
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
    if (relevant)
        scheduleCheck();
}

void X11WindowStacking::scheduleCheck()
{
    if (checkScheduled)
        return;
    checkScheduled = true;
    // Once every notice of this round has been read.
    QTimer::singleShot(0, this, [this]() {
        checkScheduled = false;
        restoreOrder();
    });
}

QVector<uint32_t> X11WindowStacking::stackingOrder(bool *managed)
{
    QVector<uint32_t> order;
    if (clientListStacking) {
        ReplyPointer<xcb_get_property_reply_t> list(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, clientListStacking, XCB_ATOM_WINDOW, 0, 1 << 16),
            nullptr));
        if (list && list->type == XCB_ATOM_WINDOW && list->format == 32) {
            const auto *ids = static_cast<const uint32_t *>(xcb_get_property_value(list.get()));
            const int count = xcb_get_property_value_length(list.get()) / 4;
            order.reserve(count);
            for (int i = 0; i < count; ++i)
                order.append(ids[i]);
            *managed = true;
            return order;
        }
    }
    *managed = false;
    ReplyPointer<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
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
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            order.append(children[i]);
    }
    return order;
}

void X11WindowStacking::restoreOrder()
{
    if (!lower || !upper || !lower->isVisible() || !upper->isVisible())
        return;
    const uint32_t lowerId = uint32_t(lower->winId());
    const uint32_t upperId = uint32_t(upper->winId());
    bool managed = false;
    const QVector<uint32_t> order = stackingOrder(&managed);
    managedLastTime = managed;
    if (managed)
        orderManaged(order, lowerId, upperId);
    else
        orderBare(order, lowerId, upperId);
    xcb_flush(connection);
    // Replies may have brought notices along.
    readEvents();
}

void X11WindowStacking::orderManaged(const QVector<uint32_t> &order, uint32_t lowerId, uint32_t upperId)
{
    const int l = order.indexOf(lowerId);
    const int u = order.indexOf(upperId);
    if (l < 0 || u < 0)
        return; // not managed yet
    if (u == l + 1) {
        lastGoodOrder = order;
        repairsAsked = 0;
        return;
    }
    if (repairsAsked >= kMostRepairs)
        return;
    ++repairsAsked;
    if (u > l) {
        // Something came between them: both come forward, the lower first.
        restack(lowerId, 0, XCB_STACK_MODE_ABOVE);
        restack(upperId, 0, XCB_STACK_MODE_ABOVE);
        return;
    }
    // The upper lies below the lower: the lower was raised past it, or the
    // upper lowered past it. The window manager raises to the top and lowers
    // to the bottom, so following the one that moved puts them together.
    const int good = lastGoodOrder.indexOf(lowerId);
    int aboveBefore = 0;
    int belowBefore = 0;
    if (good >= 0) {
        aboveBefore = othersBeside(lastGoodOrder, good + 1, false, order, lowerId, upperId);
        belowBefore = othersBeside(lastGoodOrder, good, true, order, lowerId, upperId);
    }
    const int aboveLower = othersBeside(order, l, false, lastGoodOrder, lowerId, upperId);
    const int belowUpper = othersBeside(order, u, true, lastGoodOrder, lowerId, upperId);
    const bool lowerRaised = aboveLower < aboveBefore;
    const bool upperLowered = belowUpper < belowBefore;
    bool raiseUpper;
    if (lowerRaised != upperLowered)
        raiseUpper = lowerRaised;
    else
        raiseUpper = othersBeside(order, l, false, order, lowerId, upperId)
                     <= othersBeside(order, u, true, order, lowerId, upperId);
    if (raiseUpper)
        restack(upperId, 0, XCB_STACK_MODE_ABOVE);
    else
        restack(lowerId, 0, XCB_STACK_MODE_BELOW);
}

void X11WindowStacking::orderBare(const QVector<uint32_t> &order, uint32_t lowerId, uint32_t upperId)
{
    const int l = order.indexOf(lowerId);
    const int u = order.indexOf(upperId);
    if (l < 0 || u < 0)
        return;
    if (u != l + 1)
        restack(lowerId, upperId, XCB_STACK_MODE_BELOW);
    // No window manager keeps the upper window's own windows above it.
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

#endif
