#pragma once
// What the pair does when something happens to one of its two windows: a
// request the window manager was sent for it, a state it was given, a
// rectangle it was moved to. The window manager acts on one window at a time
// (the one a player picked); the pair answers as one window. The windows
// report what happened and carry out what they are told.

#include "core/WindowPair.h"

#include <QFlags>
#include <Qt>

#include <optional>

class WindowPairRules
{
public:
    // The pair as it stands: maximised or not, its body emptied by a
    // minimise or a hide (stashed) or in sight.
    struct PairState
    {
        bool maximized = false;
        bool stashed = false;
    };

    // A request a task bar, a pager or a key sent the window manager for
    // one window.
    enum Request { MinimiseAsked, MaximiseAsked };
    // Whether the same request goes to the other window: a minimise asked for
    // the body minimises the title bar still shown (which takes the body
    // along, also where a window without a task-bar entry may not be
    // minimised); a maximise or its undoing asked for the title bar goes to
    // the body, which carries the pair's maximised state.
    static bool relaysToOther(WindowPair::Window askedFor, Request request, bool otherShown);

    // What the pair does after a state change of one window, in this order.
    enum Step {
        // The window leaves the minimised state the window manager gave it.
        LeaveMinimised = 0x1,
        // The window leaves the states only the pair has (foreignStates).
        LeaveForeignStates = 0x2,
        // The client's own minimise: the body emptied, the title bar minimised.
        MinimisePair = 0x4,
        // The body emptied while the title bar carries the minimise.
        StashBody = 0x8,
        MinimiseQuestion = 0x10,
        // The body given back its rectangle.
        UnstashBody = 0x20,
        FocusQuestion = 0x40,
        // The pair maximised or restored as the window manager did to one.
        ToggleMaximized = 0x80,
        // The body's maximised state judged again a while later.
        RecheckBodyState = 0x100
    };
    Q_DECLARE_FLAGS(Steps, Step)

    struct StateChange
    {
        WindowPair::Window window = WindowPair::TitleBar;
        Qt::WindowStates before;
        Qt::WindowStates now;
        // A new minimise holds: the window manager keeps the window
        // minimised, not merely out of view on another workspace.
        bool minimiseHolds = true;
        // The maximised state (true) or its end (false) the client asked the
        // window manager for and has not read since; empty when none.
        std::optional<bool> maximizedAwaited;
    };
    // windowManagerMaximizes: the window manager sizes a window it holds
    // maximised itself (and may drop and give back the body's state).
    static Steps stateChanged(const StateChange &change, const PairState &pair, bool windowManagerMaximizes);
    // The states a window leaves as the pair takes them for its maximise:
    // full screen for either, the maximised state for the title bar.
    static Qt::WindowStates foreignStates(WindowPair::Window window);
    // Once the window manager is through with the body: whether the pair
    // takes the body's maximised state (or its loss) as its own.
    static bool bodyStateSettled(Qt::WindowStates body, const PairState &pair);

    // Whether the pair's place is the player's, to be kept for the next
    // start: in sight, the title bar lies over the body's top. A window
    // manager that tiles the windows and ignores the client's placing (sway)
    // holds the two apart, and the place it gave them is none of the player's.
    static bool placeIsThePlayers(const QRect &titleBar, const QRect &body, const PairState &pair);

    // Where the pair goes after the window manager moved or resized one window.
    enum Follow {
        // Nothing moves: the window is where it is to be.
        Stay,
        // The title bar goes over the top of the body the manager maximised.
        TitleBarOverBody,
        // A maximised pair stays on its area, as a drag leaves it.
        BackToMaximizedArea,
        // The other window follows the one moved.
        OtherFollows,
        // The title bar, resized by the window manager, is looked at again a
        // while later: one that maximises in steps (fluxbox: the height, then
        // the width) shows a step before the state that says so, and a body
        // following at once would reach it after its maximise of the body.
        LookAgainLater
    };
    // heldMaximized: the window manager holds the moved window, now at rect,
    // maximised; lookedAgain: the notice is looked at after LookAgainLater.
    static Follow moved(WindowPair::Window window, const QRect &rect, bool heldMaximized, const PairState &pair,
                        bool lookedAgain = false);
    // Whether the title bar, at titleBarRect after an answer to the client's
    // request, is asked over the body again: a window manager that maximises
    // the body in steps has the title bar follow each, and the answer to the
    // last request can come after the body's last step (which found the
    // title bar there already), leaving it off the maximised body. Not while
    // another request of the client's for it is unanswered.
    static bool titleBarAskedAgain(const QRect &titleBarRect, bool answerAwaited, const QRect &bodyRect,
                                   bool bodyHeldMaximized, const QRect &maximizedArea, const PairState &pair);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(WindowPairRules::Steps)
