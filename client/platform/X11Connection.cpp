/*
 * Keeps its own XCB connection next to Qt's, made only under the xcb platform. Through it the code
 * reads and writes window properties, sends client messages to the window manager through the root
 * window, and reads or changes how top-level windows are stacked. Atoms are interned once in the
 * constructor and kept by index in atomIds; readAtoms and managerSupports treat a zero id as
 * missing. Each call that blocks for a reply then calls waited, which runs eventsQueued so the
 * owner can drain, through nextEvent, whatever events xcb queued meanwhile. Requests that have no
 * reply stay buffered until flush or the next blocking call sends them.
 */
#include "platform/X11Connection.h"

#ifndef Q_OS_WIN

#include <QGuiApplication>


#include <cstdlib>
#include <cstring>

namespace {
// Frames nest no deeper than this under the root.
const int kMostFrameDepth = 8;

// libxcb replies are allocated with malloc and belong to the caller. ReplyPointer frees each one
// with free on every return path.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;
} // namespace

using namespace X11Atoms;

std::unique_ptr<X11Connection> X11Connection::open()
{
    // Under any other Qt platform plugin there is no X connection to share a display with, so open
    // gives null.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    int screenNumber = 0;
    // A null display name means $DISPLAY, and screenNumber receives that display's default screen.
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Walks the setup's screen list to the default screen. Running out first, for example
    // screenNumber 1 with a single screen, leaves rem at 0 and gives null.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(connection, screens.data->root));
}

X11Connection::X11Connection(xcb_connection_t *connection, uint32_t root)
    : connection(connection)
    , rootWindow(root)
{
    // names[i] is interned into atomIds[i], so this list follows the Atom enumeration's order.
    const char *const names[AtomCount] = {"_NET_CLIENT_LIST_STACKING", "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED",
                                          "_NET_WM_STATE", "WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                          "_KDE_NET_WM_STATE_SKIP_SWITCHER", "WM_CHANGE_STATE", "_NET_WM_STATE_MAXIMIZED_VERT",
                                          "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_ACTIVE_WINDOW", "_NET_WM_DESKTOP",
                                          "_NET_WM_STATE_STICKY", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_BELOW",
                                          "_NET_WM_STATE_HIDDEN",
                                          "_NET_CURRENT_DESKTOP", "WM_PROTOCOLS", "WM_TAKE_FOCUS",
                                          "_NET_MOVERESIZE_WINDOW", "_NET_RESTACK_WINDOW"};
    // All intern requests go out before any reply is awaited, so the atoms cost one round trip
    // instead of one per name.
    xcb_intern_atom_cookie_t cookies[AtomCount];
    for (int i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, std::strlen(names[i]), names[i]);
    for (int i = 0; i < AtomCount; ++i) {
        ReplyPointer<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        if (atom)
            atomIds[i] = atom->atom;
    }
    // This connection's own interest in the root window: the window manager's
    // stacking list and its presence, and the root's children (the frames,
    // or the windows themselves when no window manager frames them).
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Event masks are kept per client, so this selection on the root leaves Qt's own connection's
    // mask untouched.
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

X11Connection::~X11Connection()
{
    xcb_disconnect(connection);
}

int X11Connection::fileDescriptor() const
{
    // The owner watches this socket for readability and then takes the events with nextEvent.
    return xcb_get_file_descriptor(connection);
}

bool X11Connection::hasError() const
{
    return xcb_connection_has_error(connection);
}

void X11Connection::waited()
{
    // eventsQueued may be unset, in which case waiting tells no one.
    if (eventsQueued)
        eventsQueued();
}

// Returns an event already read or queued, without blocking, or null. The caller owns and frees
// it. Masking with 0x7f drops the bit that marks events sent through SendEvent.
xcb_generic_event_t *X11Connection::nextEvent()
{
    xcb_generic_event_t *event = xcb_poll_for_event(connection);
    if (event && (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        const auto *notice = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        // What the manager announces is read again at the next question.
        if (notice->window == rootWindow && notice->atom == atomIds[Supported])
            supportedBy = 0;
    }
    return event;
}

QVector<uint32_t> X11Connection::readAtoms(uint32_t window, uint32_t property, uint32_t type)
{
    QVector<uint32_t> values;
    // A property atom of 0 (one that was never interned) gives an empty list without asking the
    // server.
    if (!property)
        return values;
    ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1 << 16), nullptr));
    waited();
    // A missing reply, a type other than the one asked for (None when the property is absent), or
    // a format other than 32 all give an empty list.
    if (!reply || reply->type != type || reply->format != 32)
        return values;
    const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, and at format 32 each value takes four.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}

void X11Connection::replaceProperty(uint32_t window, uint32_t property, uint32_t type,
                                    const QVector<uint32_t> &values)
{
    // Sends a reply-less request, so the change reaches the server only at the next flush or
    // blocking call.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 32, values.size(),
                        values.constData());
}

void X11Connection::appendProperty(uint32_t window, uint32_t property, uint32_t type, const QVector<uint32_t> &values)
{
    // In the X protocol, appending to an existing property needs the same type and format, or the
    // server answers BadMatch.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, property, type, 32, values.size(),
                        values.constData());
}

uint32_t X11Connection::heldState(uint32_t window)
{
    const QVector<uint32_t> held = readAtoms(window, atomIds[WmState], atomIds[WmState]);
    // The first item of WM_STATE is the state itself. A window without WM_STATE counts as
    // kWithdrawnState.
    return held.isEmpty() ? kWithdrawnState : held.first();
}

void X11Connection::readPropertyChanges(uint32_t window)
{
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // This sets this connection's whole event mask on window to property changes alone, replacing
    // any mask it had set there before.
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

bool X11Connection::windowManagerRuns()
{
    return runningManager() != 0;
}

uint32_t X11Connection::runningManager()
{
    // A manager that has gone leaves its properties behind; its check window
    // goes with it.
    const QVector<uint32_t> check = readAtoms(rootWindow, atomIds[SupportingWmCheck], XCB_ATOM_WINDOW);
    if (check.isEmpty() || !check.first())
        return 0;
    // The check window has to name itself in the same property. Only then does it belong to a live
    // manager, and its id is what identifies that manager.
    const QVector<uint32_t> itself = readAtoms(check.first(), atomIds[SupportingWmCheck], XCB_ATOM_WINDOW);
    return !itself.isEmpty() && itself.first() == check.first() ? check.first() : 0;
}

bool X11Connection::managerSupports(std::initializer_list<Atom> wanted)
{
    for (const Atom atom : wanted) {
        // A name that could not be interned is never supported, and checking it first spares the
        // round trips below.
        if (!atomIds[atom])
            return false;
    }
    const uint32_t manager = runningManager();
    if (!manager)
        return false;
    // Another manager, or the same one announcing anew, is asked again.
    if (manager != supportedBy) {
        // The list is cached per manager id and read again only when the manager changes or
        // nextEvent sees it announced anew.
        supported = readAtoms(rootWindow, atomIds[Supported], XCB_ATOM_ATOM);
        supportedBy = manager;
    }
    for (const Atom atom : wanted) {
        if (!supported.contains(atomIds[atom]))
            return false;
    }
    return true;
}

void X11Connection::sendToWindowManager(uint32_t window, uint32_t type, const uint32_t (&data)[5])
{
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    for (int i = 0; i < 5; ++i)
        message.data.data32[i] = data[i];
    // As EWMH prescribes, a message for the window manager goes to the root with both substructure
    // masks. window names the client it concerns, and propagate is off.
    xcb_send_event(connection, 0, rootWindow, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}

QVector<uint32_t> X11Connection::serverOrder()
{
    // QueryTree lists children bottom first, so the order returned is the stacking order of the
    // root's viewable input-output children.
    QVector<uint32_t> order;
    ReplyPointer<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, rootWindow), nullptr));
    waited();
    if (!tree)
        return order;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    QVector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(count);
    // All attribute requests go out before any reply is read, which costs one round trip for all
    // children.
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

bool X11Connection::overrideRedirect(uint32_t window)
{
    ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    waited();
    return attributes && attributes->override_redirect;
}

uint32_t X11Connection::inputFocus()
{
    ReplyPointer<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    waited();
    // None (0) and PointerRoot (1) name no window.
    return reply && reply->focus > 1 ? reply->focus : 0;
}

QRect X11Connection::rootRect(uint32_t window)
{
    ReplyPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    // Geometry's x and y are relative to the parent. Translating the window's origin to the root
    // gives its corner on screen, and geometry supplies only the size. Both requests are sent
    // before either reply is awaited.
    ReplyPointer<xcb_translate_coordinates_reply_t> corner(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, rootWindow, 0, 0), nullptr));
    waited();
    if (!geometry || !corner)
        return QRect();
    return QRect(corner->dst_x, corner->dst_y, geometry->width, geometry->height);
}

uint32_t X11Connection::topLevelOf(uint32_t window)
{
    // Climbs through parents until it reaches the window whose parent is the root: the frame, or
    // the window itself when nothing frames it. A failed query returns 0.
    for (int depth = 0; depth < kMostFrameDepth; ++depth) {
        ReplyPointer<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        waited();
        if (!tree)
            return 0;
        if (tree->parent == rootWindow)
            return window;
        window = tree->parent;
    }
    return 0;
}

void X11Connection::restack(uint32_t window, uint32_t sibling, uint32_t mode)
{
    // With a sibling, mode places the window relative to that sibling. Without one, it is placed
    // relative to all of its siblings.
    if (sibling) {
        const uint32_t values[] = {sibling, mode};
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    } else {
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    }
}

void X11Connection::map(uint32_t window)
{
    xcb_map_window(connection, window);
}

void X11Connection::unmap(uint32_t window)
{
    xcb_unmap_window(connection, window);
}

void X11Connection::sync()
{
    // A round trip: once this reply arrives, the server has handled every request sent before it,
    // and the buffered requests have been sent along the way.
    ReplyPointer<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    waited();
}

void X11Connection::flush()
{
    // Sends the buffered requests without waiting for the server.
    xcb_flush(connection);
}

#endif
