// A window manager for tests, of a kind the tests name by its first argument:
//   shift                  puts every window it is asked to place 3 pixels
//                          right of and below where it was asked (as one that
//                          applies a gravity of its own does)
//   border                 gives every window it manages a 1-pixel border and
//                          puts the border's outer corner where the window
//                          asked for its inside to be (its gravity ignored)
//   clamp-top              puts a window asked above y = 20 at y = 20
//   click-to-raise         raises a window when it is clicked
//   click-to-raise-frames  the same, each window reparented into a frame
//   maximise-whole-screen  honours _NET_WM_STATE requests to maximise a
//                          window (add, remove, toggle of maximized_vert and
//                          maximized_horz): a maximised window fills the
//                          screen whatever its size hints allow, keeps it
//                          whatever the window asks while it holds the state
//                          (as stacking window managers keep a maximised
//                          window), and gets its earlier rectangle back when
//                          it leaves the state
//   tile                   tiles as a tiling Wayland compositor tiles X
//                          windows (sway): a window of fixed height (its
//                          size hints' minimum and maximum height alike)
//                          floats centred on the screen, every other one is
//                          given the maximised states and fills the screen
//                          but a 2-pixel border as it is shown; it moves no
//                          shown window where the window asks, nor changes
//                          a state for it
// The first three publish the managed windows' stacking order
// (_NET_CLIENT_LIST_STACKING), as do the last two; the click-to-raise kinds do not. All publish
// _NET_SUPPORTING_WM_CHECK and _NET_SUPPORTED unless --no-check follows the
// kind. It prints "ready" once it manages the screen, then a line for every
// ConfigureRequest: "configure-request 0x<window> placement|restack x,y wxh"
// (the values asked for). It ends on SIGTERM, leaving its lists and its
// check on the root as a stopped window manager does.

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <poll.h>
#include <string>
#include <vector>

namespace {

enum class Kind { Shift, Border, ClampTop, ClickToRaise, ClickToRaiseFrames, MaximiseWholeScreen, Tile };

const int kShift = 3;
const int kTopLimit = 20;
// The border round a tiled window.
const int kTileBorder = 2;
const uint16_t kGeometryMask =
    XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;

struct Atoms
{
    xcb_atom_t wmState, supported, check, wmName, utf8, clientList, clientListStacking, moveResize, activeWindow,
        netWmState, maximizedVert, maximizedHorz;
};

struct Client
{
    xcb_window_t window;
    xcb_window_t frame; // the window itself where nothing frames it
    bool mapped;
    int unmapsToIgnore; // the ones reparenting a shown window causes
    // Where a maximised window goes back to: x, y, width, height.
    int16_t normalX, normalY;
    uint16_t normalWidth, normalHeight;
};

volatile std::sig_atomic_t stopping = 0;

void onStop(int)
{
    stopping = 1;
}

class WindowManager
{
public:
    WindowManager(xcb_connection_t *connection, const xcb_screen_t &screen, Kind kind, const char *kindName,
                  bool publishesCheck)
        : connection(connection)
        , root(screen.root)
        , screenWidth(screen.width_in_pixels)
        , screenHeight(screen.height_in_pixels)
        , kind(kind)
        , kindName(kindName)
        , publishesCheck(publishesCheck)
    {
    }

    bool start()
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t *error =
            xcb_request_check(connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));
        if (error) {
            std::fprintf(stderr, "another window manager runs\n");
            std::free(error);
            return false;
        }
        atoms = {atom("WM_STATE"),
                 atom("_NET_SUPPORTED"),
                 atom("_NET_SUPPORTING_WM_CHECK"),
                 atom("_NET_WM_NAME"),
                 atom("UTF8_STRING"),
                 atom("_NET_CLIENT_LIST"),
                 atom("_NET_CLIENT_LIST_STACKING"),
                 atom("_NET_MOVERESIZE_WINDOW"),
                 atom("_NET_ACTIVE_WINDOW"),
                 atom("_NET_WM_STATE"),
                 atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                 atom("_NET_WM_STATE_MAXIMIZED_HORZ")};
        if (publishesCheck)
            publishCheck();
        adoptShownWindows();
        publishLists();
        xcb_flush(connection);
        return true;
    }

    void handle(xcb_generic_event_t *event)
    {
        switch (event->response_type & 0x7f) {
        case XCB_MAP_REQUEST:
            mapRequested(reinterpret_cast<xcb_map_request_event_t *>(event)->window);
            break;
        case XCB_CONFIGURE_REQUEST:
            configureRequested(*reinterpret_cast<xcb_configure_request_event_t *>(event));
            break;
        case XCB_CLIENT_MESSAGE:
            messageReceived(*reinterpret_cast<xcb_client_message_event_t *>(event));
            break;
        case XCB_BUTTON_PRESS:
            clicked(*reinterpret_cast<xcb_button_press_event_t *>(event));
            break;
        case XCB_UNMAP_NOTIFY:
            unmapped(reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window);
            break;
        case XCB_DESTROY_NOTIFY:
            destroyed(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
            break;
        default:
            break;
        }
        xcb_flush(connection);
    }

    // As a window manager that is stopped leaves it: its lists and its check
    // stay on the root, its supported list goes.
    void stop()
    {
        xcb_delete_property(connection, root, atoms.supported);
        xcb_flush(connection);
    }

private:
    bool reparents() const { return kind == Kind::ClickToRaiseFrames; }
    bool raisesOnClick() const { return kind == Kind::ClickToRaise || kind == Kind::ClickToRaiseFrames; }
    bool publishesStacking() const { return !raisesOnClick(); }
    bool maximises() const { return kind == Kind::MaximiseWholeScreen; }
    bool tiles() const { return kind == Kind::Tile; }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return value;
    }

    void setWindows(xcb_window_t window, xcb_atom_t property, const std::vector<xcb_window_t> &ids)
    {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_WINDOW, 32,
                            uint32_t(ids.size()), ids.data());
    }

    void publishCheck()
    {
        const xcb_window_t check = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, check, root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        setWindows(check, atoms.check, {check});
        setWindows(root, atoms.check, {check});
        const std::string name = std::string("orbela-test-wm-") + kindName;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, check, atoms.wmName, atoms.utf8, 8,
                            uint32_t(name.size()), name.data());
        std::vector<xcb_atom_t> supported{atoms.supported, atoms.check, atoms.wmName, atoms.clientList,
                                          atoms.moveResize, atoms.activeWindow};
        if (publishesStacking())
            supported.push_back(atoms.clientListStacking);
        if (maximises() || tiles())
            supported.insert(supported.end(), {atoms.netWmState, atoms.maximizedVert, atoms.maximizedHorz});
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atoms.supported, XCB_ATOM_ATOM, 32,
                            uint32_t(supported.size()), supported.data());
    }

    Client *find(xcb_window_t window)
    {
        for (Client &client : clients) {
            if (client.window == window || client.frame == window)
                return &client;
        }
        return nullptr;
    }

    void adoptShownWindows()
    {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        if (!tree)
            return;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            if (attributes && !attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                manage(children[i], true);
            std::free(attributes);
        }
        std::free(tree);
    }

    void manage(xcb_window_t window, bool shown)
    {
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        if (!geometry)
            return;
        Client client{window, window, true, 0, geometry->x, geometry->y, geometry->width, geometry->height};
        if (reparents()) {
            client.frame = xcb_generate_id(connection);
            const uint32_t values[] = {XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, client.frame, root, geometry->x, geometry->y,
                              geometry->width, geometry->height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, values);
            // Given back to the root should this manager go away.
            xcb_change_save_set(connection, XCB_SET_MODE_INSERT, window);
            xcb_reparent_window(connection, window, client.frame, 0, 0);
            if (shown)
                client.unmapsToIgnore = 1;
            xcb_map_window(connection, client.frame);
        }
        if (kind == Kind::Border) {
            const uint32_t width[] = {1};
            xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_BORDER_WIDTH, width);
        }
        if (raisesOnClick()) {
            // A click reaches the manager first, then the window.
            xcb_grab_button(connection, 0, client.frame, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_SYNC,
                            XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_BUTTON_INDEX_ANY, XCB_MOD_MASK_ANY);
        }
        const uint32_t normalState[] = {1, XCB_NONE};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atoms.wmState, atoms.wmState, 32, 2,
                            normalState);
        if (tiles())
            tile(window, geometry->width, geometry->height);
        std::free(geometry);
        clients.push_back(client);
        xcb_map_window(connection, window);
    }

    // Floats a window of fixed height centred, tiles every other one.
    void tile(xcb_window_t window, uint16_t width, uint16_t height)
    {
        // WM_NORMAL_HINTS: flags first, the minimum size at 5 and 6, the maximum at 7 and 8.
        xcb_get_property_reply_t *hints = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
            nullptr);
        bool fixedHeight = false;
        if (hints && xcb_get_property_value_length(hints) >= 9 * 4) {
            const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(hints));
            const uint32_t minimumAndMaximum = (1u << 4) | (1u << 5);
            fixedHeight = (values[0] & minimumAndMaximum) == minimumAndMaximum && values[6] == values[8];
        }
        std::free(hints);
        uint32_t place[] = {uint32_t((screenWidth - width) / 2), uint32_t((screenHeight - height) / 2), width, height};
        if (!fixedHeight) {
            place[0] = place[1] = kTileBorder;
            place[2] = uint32_t(screenWidth - 2 * kTileBorder);
            place[3] = uint32_t(screenHeight - 2 * kTileBorder);
            const xcb_atom_t maximised[] = {atoms.maximizedVert, atoms.maximizedHorz};
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atoms.netWmState, XCB_ATOM_ATOM, 32, 2,
                                maximised);
        }
        xcb_configure_window(connection, window, kGeometryMask, place);
    }

    void mapRequested(xcb_window_t window)
    {
        Client *client = find(window);
        if (!client) {
            manage(window, false);
        } else {
            client->mapped = true;
            xcb_map_window(connection, client->window);
            xcb_map_window(connection, client->frame);
        }
        publishLists();
    }

    // Where this manager puts a window asked to lie at x, y.
    void place(int16_t *x, int16_t *y) const
    {
        if (kind == Kind::Shift) {
            *x += kShift;
            *y += kShift;
        } else if (kind == Kind::ClampTop) {
            *y = std::max<int16_t>(*y, kTopLimit);
        }
    }

    // Moves and resizes a managed window; stacking as asked.
    void configure(Client &client, uint16_t mask, int16_t x, int16_t y, uint16_t width, uint16_t height,
                   xcb_window_t sibling, uint8_t stackMode)
    {
        xcb_get_geometry_reply_t *now =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, client.frame), nullptr);
        if (!now)
            return;
        const bool moves = mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y);
        if (!(mask & XCB_CONFIG_WINDOW_X))
            x = now->x;
        if (!(mask & XCB_CONFIG_WINDOW_Y))
            y = now->y;
        if (!(mask & XCB_CONFIG_WINDOW_WIDTH))
            width = now->width;
        if (!(mask & XCB_CONFIG_WINDOW_HEIGHT))
            height = now->height;
        std::free(now);
        if (moves)
            place(&x, &y);
        const uint32_t frameValues[] = {uint32_t(x), uint32_t(y), width, height};
        xcb_configure_window(connection, client.frame, kGeometryMask, frameValues);
        if (reparents()) {
            const uint32_t size[] = {width, height};
            xcb_configure_window(connection, client.window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                 size);
        }
        if (mask & XCB_CONFIG_WINDOW_STACK_MODE) {
            const Client *other = (mask & XCB_CONFIG_WINDOW_SIBLING) ? find(sibling) : nullptr;
            if (other) {
                const uint32_t values[] = {other->frame, stackMode};
                xcb_configure_window(connection, client.frame,
                                     XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
            } else {
                const uint32_t values[] = {stackMode};
                xcb_configure_window(connection, client.frame, XCB_CONFIG_WINDOW_STACK_MODE, values);
            }
        }
        // The window learns where its inside lies on the root, also when
        // only its frame moved or nothing changed.
        const int border = kind == Kind::Border ? 1 : 0;
        xcb_configure_notify_event_t notice;
        std::memset(&notice, 0, sizeof notice);
        notice.response_type = XCB_CONFIGURE_NOTIFY;
        notice.event = client.window;
        notice.window = client.window;
        notice.x = int16_t(x + border);
        notice.y = int16_t(y + border);
        notice.width = width;
        notice.height = height;
        notice.border_width = border;
        xcb_send_event(connection, 0, client.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&notice));
        if (mask & XCB_CONFIG_WINDOW_STACK_MODE)
            publishLists();
    }

    void configureRequested(const xcb_configure_request_event_t &request)
    {
        std::printf("configure-request 0x%x %s %d,%d %ux%u\n", request.window,
                    (request.value_mask & kGeometryMask) ? "placement" : "restack", request.x, request.y,
                    request.width, request.height);
        std::fflush(stdout);
        Client *client = find(request.window);
        if (client && client->mapped && tiles()) {
            // Left where it lies; the window is told so.
            configure(*client, 0, 0, 0, 0, 0, XCB_NONE, 0);
            return;
        }
        if (client && client->mapped) {
            uint16_t mask = request.value_mask;
            int16_t x = request.x;
            int16_t y = request.y;
            uint16_t width = request.width;
            uint16_t height = request.height;
            if (maximises()) {
                // A maximised side stays on the whole screen.
                const std::vector<xcb_atom_t> held = states(client->window);
                const auto holds = [&held](xcb_atom_t state) {
                    return std::find(held.begin(), held.end(), state) != held.end();
                };
                if (holds(atoms.maximizedHorz)) {
                    mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_WIDTH;
                    x = 0;
                    width = uint16_t(screenWidth);
                }
                if (holds(atoms.maximizedVert)) {
                    mask |= XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_HEIGHT;
                    y = 0;
                    height = uint16_t(screenHeight);
                }
            }
            configure(*client, mask, x, y, width, height, request.sibling, request.stack_mode);
            return;
        }
        // A window not shown yet goes where it asks.
        const uint16_t order[] = {XCB_CONFIG_WINDOW_X,       XCB_CONFIG_WINDOW_Y,       XCB_CONFIG_WINDOW_WIDTH,
                                  XCB_CONFIG_WINDOW_HEIGHT,  XCB_CONFIG_WINDOW_BORDER_WIDTH,
                                  XCB_CONFIG_WINDOW_SIBLING, XCB_CONFIG_WINDOW_STACK_MODE};
        const uint32_t asked[] = {uint32_t(request.x),     uint32_t(request.y),       request.width,
                                  request.height,          request.border_width,      request.sibling,
                                  request.stack_mode};
        std::vector<uint32_t> values;
        for (size_t i = 0; i < sizeof order / sizeof order[0]; ++i) {
            if (request.value_mask & order[i])
                values.push_back(asked[i]);
        }
        xcb_configure_window(connection, request.window, request.value_mask, values.data());
    }

    void messageReceived(const xcb_client_message_event_t &message)
    {
        Client *client = find(message.window);
        if (!client || !client->mapped)
            return;
        if (message.type == atoms.moveResize) {
            // Bits 8 to 11 of the flags tell which of x, y, width, height are given.
            const uint32_t flags = message.data.data32[0];
            uint16_t mask = 0;
            const uint16_t fields[] = {XCB_CONFIG_WINDOW_X, XCB_CONFIG_WINDOW_Y, XCB_CONFIG_WINDOW_WIDTH,
                                       XCB_CONFIG_WINDOW_HEIGHT};
            for (int i = 0; i < 4; ++i) {
                if (flags & (1u << (8 + i)))
                    mask |= fields[i];
            }
            configure(*client, mask, int16_t(message.data.data32[1]), int16_t(message.data.data32[2]),
                      uint16_t(message.data.data32[3]), uint16_t(message.data.data32[4]), XCB_NONE, 0);
        } else if (message.type == atoms.activeWindow) {
            raise(*client);
        } else if (message.type == atoms.netWmState && maximises()) {
            changeStates(*client, message.data.data32[0], {message.data.data32[1], message.data.data32[2]});
        }
    }

    std::vector<xcb_atom_t> states(xcb_window_t window)
    {
        std::vector<xcb_atom_t> held;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atoms.netWmState, XCB_ATOM_ATOM, 0, 64), nullptr);
        if (reply) {
            const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            held.assign(values, values + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
        }
        std::free(reply);
        return held;
    }

    // Removes (0), adds (1) or toggles (2) the states; a window entering or
    // leaving the maximised states is sized for it, its size hints ignored.
    void changeStates(Client &client, uint32_t action, std::initializer_list<xcb_atom_t> changed)
    {
        std::vector<xcb_atom_t> held = states(client.window);
        const auto holds = [&held](xcb_atom_t state) { return std::find(held.begin(), held.end(), state) != held.end(); };
        const bool wasMaximised = holds(atoms.maximizedVert) || holds(atoms.maximizedHorz);
        for (const xcb_atom_t state : changed) {
            if (state == XCB_ATOM_NONE)
                continue;
            const bool wanted = action == 2 ? !holds(state) : action == 1;
            held.erase(std::remove(held.begin(), held.end(), state), held.end());
            if (wanted)
                held.push_back(state);
        }
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, client.window, atoms.netWmState, XCB_ATOM_ATOM, 32,
                            uint32_t(held.size()), held.data());
        const bool vert = holds(atoms.maximizedVert);
        const bool horz = holds(atoms.maximizedHorz);
        if (!wasMaximised && (vert || horz)) {
            xcb_get_geometry_reply_t *now =
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, client.frame), nullptr);
            if (!now)
                return;
            client.normalX = now->x;
            client.normalY = now->y;
            client.normalWidth = now->width;
            client.normalHeight = now->height;
            std::free(now);
        }
        if (!wasMaximised && !vert && !horz)
            return;
        configure(client, kGeometryMask, horz ? 0 : client.normalX, vert ? 0 : client.normalY,
                  horz ? screenWidth : client.normalWidth, vert ? screenHeight : client.normalHeight, XCB_NONE, 0);
    }

    void raise(const Client &client)
    {
        const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(connection, client.frame, XCB_CONFIG_WINDOW_STACK_MODE, above);
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, client.window, XCB_CURRENT_TIME);
        publishLists();
    }

    void clicked(const xcb_button_press_event_t &press)
    {
        if (Client *client = find(press.event))
            raise(*client);
        // The click goes on to the window.
        xcb_allow_events(connection, XCB_ALLOW_REPLAY_POINTER, press.time);
    }

    void unmapped(xcb_window_t window)
    {
        Client *client = find(window);
        if (!client || client->window != window)
            return;
        if (client->unmapsToIgnore > 0) {
            --client->unmapsToIgnore;
            return;
        }
        client->mapped = false;
        if (reparents())
            xcb_unmap_window(connection, client->frame);
        publishLists();
    }

    void destroyed(xcb_window_t window)
    {
        const auto gone = std::find_if(clients.begin(), clients.end(),
                                       [window](const Client &client) { return client.window == window; });
        if (gone == clients.end())
            return;
        if (reparents())
            xcb_destroy_window(connection, gone->frame);
        clients.erase(gone);
        publishLists();
    }

    // The shown managed windows: in the order they came, and (where this
    // kind publishes it) bottom first as the server stacks them.
    void publishLists()
    {
        std::vector<xcb_window_t> shown;
        for (const Client &client : clients) {
            if (client.mapped)
                shown.push_back(client.window);
        }
        setWindows(root, atoms.clientList, shown);
        if (!publishesStacking())
            return;
        std::vector<xcb_window_t> stacking;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                const Client *client = find(children[i]);
                if (client && client->mapped && client->frame == children[i])
                    stacking.push_back(client->window);
            }
            std::free(tree);
        }
        setWindows(root, atoms.clientListStacking, stacking);
    }

    xcb_connection_t *connection;
    xcb_window_t root;
    uint16_t screenWidth;
    uint16_t screenHeight;
    Kind kind;
    const char *kindName;
    bool publishesCheck;
    Atoms atoms{};
    std::vector<Client> clients;
};

} // namespace

int main(int argc, char **argv)
{
    const struct
    {
        const char *name;
        Kind kind;
    } kinds[] = {{"shift", Kind::Shift},
                 {"border", Kind::Border},
                 {"clamp-top", Kind::ClampTop},
                 {"click-to-raise", Kind::ClickToRaise},
                 {"click-to-raise-frames", Kind::ClickToRaiseFrames},
                 {"maximise-whole-screen", Kind::MaximiseWholeScreen},
                 {"tile", Kind::Tile}};
    const char *name = argc > 1 ? argv[1] : "";
    const bool publishesCheck = !(argc > 2 && std::strcmp(argv[2], "--no-check") == 0);
    int chosen = -1;
    for (int i = 0; i < int(sizeof kinds / sizeof kinds[0]); ++i) {
        if (std::strcmp(name, kinds[i].name) == 0)
            chosen = i;
    }
    if (chosen < 0) {
        std::fprintf(stderr,
                     "usage: %s shift|border|clamp-top|click-to-raise|click-to-raise-frames|maximise-whole-screen|tile "
                     "[--no-check]\n",
                     argv[0]);
        return 2;
    }

    // The signals are let in only while it waits for the server, so that
    // none comes between a look at stopping and the wait.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onStop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigset_t stops;
    sigset_t whileWaiting;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigprocmask(SIG_BLOCK, &stops, &whileWaiting);

    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    WindowManager manager(connection, *screens.data, kinds[chosen].kind, kinds[chosen].name, publishesCheck);
    if (!manager.start()) {
        xcb_disconnect(connection);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    pollfd server{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!stopping && !xcb_connection_has_error(connection)) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            manager.handle(event);
            std::free(event);
        }
        if (ppoll(&server, 1, nullptr, &whileWaiting) < 0 && errno != EINTR)
            break;
    }
    const bool lost = xcb_connection_has_error(connection);
    if (!lost)
        manager.stop();
    xcb_disconnect(connection);
    return lost ? 1 : 0;
}
