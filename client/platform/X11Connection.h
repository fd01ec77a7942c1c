#pragma once
// A connection of the client's own to the X server its windows are on: the
// atoms it names, property reads, the stacking order of the root's children,
// whether a window manager runs and what it announces, the messages the
// window manager is sent, and the events read. What the manager announces
// (_NET_SUPPORTED) is read once for each manager and kept until it changes.

#include <QtGlobal>

#ifndef Q_OS_WIN

#include <QRect>
#include <QVector>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include <xcb/xcb.h>

namespace X11Atoms {
enum Atom {
    ClientListStacking,
    SupportingWmCheck,
    Supported,
    NetWmState,
    WmState,
    SkipTaskbar,
    SkipPager,
    SkipSwitcher,
    WmChangeState,
    MaximizedVert,
    MaximizedHorz,
    ActiveWindow,
    NetWmDesktop,
    Sticky,
    Above,
    Below,
    Hidden,
    CurrentDesktop,
    WmProtocols,
    WmTakeFocus,
    MoveResizeWindow,
    RestackWindow,
    AtomCount
};
} // namespace X11Atoms

class X11Connection
{
public:
    // WM_STATE's withdrawn, normal and iconic states.
    static const uint32_t kWithdrawnState = 0;
    static const uint32_t kNormalState = 1;
    static const uint32_t kIconicState = 3;

    // Null where the client's windows are not on an X server. The root
    // window's property changes and children's notices are read from then on.
    static std::unique_ptr<X11Connection> open();
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    uint32_t root() const { return rootWindow; }
    // The atoms, indexed by X11Atoms::Atom; 0 where the server named none.
    const uint32_t *atoms() const { return atomIds; }
    int fileDescriptor() const;
    bool hasError() const;
    // Waiting for a reply reads whatever the server sent before it, notices
    // included, and the socket then no longer announces them: queued is
    // called after each wait, so that they are read once control is back in
    // the event loop.
    void onEventsQueued(const std::function<void()> &queued) { eventsQueued = queued; }
    // The next event read, or null; the caller frees it.
    xcb_generic_event_t *nextEvent();

    // A property of 32-bit values of the type given; empty where unset.
    QVector<uint32_t> readAtoms(uint32_t window, uint32_t property, uint32_t type);
    void replaceProperty(uint32_t window, uint32_t property, uint32_t type, const QVector<uint32_t> &values);
    void appendProperty(uint32_t window, uint32_t property, uint32_t type, const QVector<uint32_t> &values);
    // The window's WM_STATE: withdrawn, normal or iconic (withdrawn where unset).
    uint32_t heldState(uint32_t window);
    // The window's property changes are read from now on.
    void readPropertyChanges(uint32_t window);

    // A window manager runs now: it names a live window as its own.
    bool windowManagerRuns();
    // A window manager runs now and announces every atom in _NET_SUPPORTED.
    bool managerSupports(std::initializer_list<X11Atoms::Atom> wanted);
    void sendToWindowManager(uint32_t window, uint32_t type, const uint32_t (&data)[5]);

    // The shown windows among the root's children, bottom first.
    QVector<uint32_t> serverOrder();
    // The window is one the window manager does not manage (its own frames may be).
    bool overrideRedirect(uint32_t window);
    // The window that has the keyboard, as the server says; 0 where none does.
    uint32_t inputFocus();
    // Where the window lies on the root, in the server's (device) pixels;
    // empty where it is gone.
    QRect rootRect(uint32_t window);
    // The root's child that holds window (its frame, or itself); 0 where none.
    uint32_t topLevelOf(uint32_t window);
    // Restacks window relative to sibling (0: to all its siblings).
    void restack(uint32_t window, uint32_t sibling, uint32_t mode);
    void map(uint32_t window);
    void unmap(uint32_t window);
    // Waits until the server has carried out every request sent so far.
    void sync();
    void flush();

private:
    X11Connection(xcb_connection_t *connection, uint32_t root);
    void waited();
    // The check window of the window manager that runs now; 0 where none does.
    uint32_t runningManager();

    xcb_connection_t *connection = nullptr;
    uint32_t rootWindow = 0;
    uint32_t atomIds[X11Atoms::AtomCount] = {};
    std::function<void()> eventsQueued;
    // What the manager whose check window is supportedBy announced, until
    // the root's _NET_SUPPORTED changes.
    uint32_t supportedBy = 0;
    QVector<uint32_t> supported;
};

#endif
