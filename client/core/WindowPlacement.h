#pragma once
// Where the body window goes as the title bar's buttons take both windows
// between the normal and the maximised state, out of sight (minimised or
// hidden, the body at 0 x 0) and back. Whatever the order, a body that comes
// back gets a rectangle it had while shown, never an empty one.

#include <QRect>

class WindowPlacement
{
public:
    // normal: the rectangle to return to when leaving the maximised state.
    WindowPlacement(const QRect &normal, bool maximized);

    bool isMaximized() const { return maximized; }
    // Minimised or hidden: the body waits at 0 x 0 to be shown again.
    bool isStashed() const { return stashed; }
    QRect normalRect() const { return normal; }

    // The body goes out of sight; bodyNow is its rectangle before it empties.
    void stash(const QRect &bodyNow);
    // The body comes back: its rectangle (the available area when maximised).
    QRect unstash(const QRect &available);
    // The body was placed at bodyRect while shown, at nowMs (a steady
    // clock's milliseconds). Where it stays a while is where a restore
    // returns to: a window manager's maximise or full screen moves and sizes
    // it in steps before it tells of its state, and none of those steps is
    // the body's own rectangle. Nor is one that covers the maximised area.
    void follow(const QRect &bodyRect, const QRect &available, qint64 nowMs);
    // The maximise button: the body's new rectangle; a body out of sight
    // comes back. The restore goes to the body's rectangle now (bodyNow), or
    // where it was hidden from.
    QRect toggleMaximized(const QRect &bodyNow, const QRect &available);
    // A window manager's maximise or its undoing, told at nowMs while it may
    // still be placing the body: the restore goes to where the body last
    // stayed (or was hidden from), not to the body's rectangle now.
    QRect toggleMaximizedByWindowManager(const QRect &available, qint64 nowMs);
    // The body's last rectangle while shown: what is saved and restored.
    QRect lastShownRect(const QRect &bodyNow) const;

private:
    void settle(qint64 nowMs);
    QRect toggle(const QRect &available);

    QRect normal;
    // The latest rectangle followed, and since when, until it has settled.
    QRect followed;
    qint64 followedSince = 0;
    QRect shown;
    bool maximized = false;
    bool stashed = false;
};
