#pragma once
// The workspace and the sticky, above and below states that the two windows
// of a pair share. The window manager changes them for one window at a time
// (the one a player picked); the other is then asked for the same. The window
// whose state changed leads: the other's answer to what it was asked is no
// change of its own, so the two never ask each other back and forth. What
// the window manager refused or answered otherwise is asked again at the
// leading window's next change, never kept for good. While
// either window is withdrawn (hidden, not minimised) nothing is asked: the
// window manager drops both properties then. What the two have once both are
// held again is where sharing starts anew.

#include <QVector>

#include <cstdint>

class SharedWindowStates
{
public:
    enum Window { Upper, Lower };
    enum State { Workspace, Sticky, Above, Below, StateCount };
    // A window as the window manager keeps it now.
    struct Reading
    {
        // Held by the window manager, shown or minimised.
        bool held = false;
        // The workspace's number (0xFFFFFFFF: all of them), 1 or 0 for the
        // other states; -1 where the window manager gives none.
        qint64 values[StateCount] = {-1, -1, -1, -1};
    };
    // What a window is to be asked for.
    struct Request
    {
        Window window;
        State state;
        uint32_t value;
    };

    // Both windows as they are now; noticedLast is the one whose change came
    // last, which leads where both changed by themselves.
    QVector<Request> read(const Reading &upper, const Reading &lower, Window noticedLast);

private:
    static const qint64 kNone = -1;

    // Both windows held since the readings in last.
    bool started = false;
    Reading last[2];
    // The value the lead gave, which both are to have.
    qint64 shared[StateCount] = {kNone, kNone, kNone, kNone};
    // What each window was asked for and has not answered yet (a late answer
    // is still the answer), and whether it was asked since the lead's last
    // change: one not asked since is asked again.
    qint64 asked[2][StateCount] = {{kNone, kNone, kNone, kNone}, {kNone, kNone, kNone, kNone}};
    bool askedSinceChange[2][StateCount] = {};
};
