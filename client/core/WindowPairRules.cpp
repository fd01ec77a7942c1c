#include "core/WindowPairRules.h"

bool WindowPairRules::relaysToOther(WindowPair::Window askedFor, Request request, bool otherShown)
{
    if (request == MinimiseAsked)
        return askedFor == WindowPair::Body && otherShown;
    return askedFor == WindowPair::TitleBar;
}

Qt::WindowStates WindowPairRules::foreignStates(WindowPair::Window window)
{
    // Full screen would lay the title bar over the whole page, or the body
    // over the title bar; a title bar the window manager maximised itself is
    // made full height or centred.
    Qt::WindowStates foreign = Qt::WindowFullScreen;
    if (window == WindowPair::TitleBar)
        foreign |= Qt::WindowMaximized;
    return foreign;
}

WindowPairRules::Steps WindowPairRules::stateChanged(const StateChange &change, const PairState &pair,
                                                     bool windowManagerMaximizes)
{
    const bool minimised = change.now & Qt::WindowMinimized;
    const bool wasMinimised = change.before & Qt::WindowMinimized;
    if (minimised && !wasMinimised) {
        // Out of view on another workspace, the other window is taken there
        // too, not to the task bar; a hide already undone is no minimise.
        if (!change.minimiseHolds)
            return {};
        if (change.window == WindowPair::TitleBar)
            return StashBody | MinimiseQuestion;
        // Emptied already by the title bar's minimise, read first: Qt maps a
        // window it takes out of the minimised state, so the body keeps that
        // state until it comes back.
        if (pair.stashed)
            return {};
        // The body goes the client's way: emptied, while the title bar
        // carries the minimised state.
        return LeaveMinimised | MinimisePair;
    }
    if (minimised)
        return {};
    if (wasMinimised) {
        // Back from the task bar or the window menu.
        if (change.window == WindowPair::TitleBar)
            return UnstashBody | FocusQuestion;
        return {};
    }
    // The pair takes a foreign state as its maximise: the body carries that
    // state, and the window, taken out of its own, is put back in the pair.
    if (change.now & foreignStates(change.window))
        return pair.maximized ? Steps(LeaveForeignStates) : (LeaveForeignStates | ToggleMaximized);
    const bool maximisedNow = change.now & Qt::WindowMaximized;
    // A body read without the state the client asked for shows the manager's
    // answer to an earlier request (its leaving full screen), read before
    // the manager got to the client's: the state a while later is the pair's.
    if (change.window == WindowPair::Body && windowManagerMaximizes && change.maximizedAwaited
        && *change.maximizedAwaited != maximisedNow)
        return RecheckBodyState;
    Steps steps;
    if (maximisedNow != bool(change.before & Qt::WindowMaximized) && maximisedNow != pair.maximized)
        steps |= ToggleMaximized;
    // The body carries the pair's maximised state. A window manager may drop
    // it for a moment and give it back (GNOME's, leaving full screen): the
    // state the body is left in a while later is the pair's.
    if (change.window == WindowPair::Body && windowManagerMaximizes)
        steps |= RecheckBodyState;
    return steps;
}

bool WindowPairRules::bodyStateSettled(Qt::WindowStates body, const PairState &pair)
{
    if (pair.stashed || (body & Qt::WindowMinimized))
        return false;
    return bool(body & Qt::WindowMaximized) != pair.maximized;
}

bool WindowPairRules::placeIsThePlayers(const QRect &titleBar, const QRect &body, const PairState &pair)
{
    // Out of sight, the body is empty and its last place in sight is kept.
    return pair.stashed || titleBar == WindowPair::titleBarRect(body);
}

WindowPairRules::Follow WindowPairRules::moved(WindowPair::Window window, const QRect &rect, bool heldMaximized,
                                               const PairState &pair, bool lookedAgain)
{
    // A window the window manager holds maximised is where it wants it: a
    // maximised body takes the title bar along, a maximised title bar
    // follows the body.
    if (heldMaximized)
        return window == WindowPair::Body ? TitleBarOverBody : Stay;
    if (pair.maximized)
        return BackToMaximizedArea;
    // The client asks for the title bar at its own height only: any other is
    // the window manager's doing.
    if (window == WindowPair::TitleBar && rect.height() != WindowPair::kTitleBarHeight && !lookedAgain)
        return LookAgainLater;
    return OtherFollows;
}

bool WindowPairRules::titleBarAskedAgain(const QRect &titleBarRect, bool answerAwaited, const QRect &bodyRect,
                                         bool bodyHeldMaximized, const QRect &maximizedArea, const PairState &pair)
{
    return pair.maximized && !answerAwaited && bodyHeldMaximized && bodyRect == maximizedArea
           && titleBarRect != WindowPair::titleBarRect(maximizedArea);
}
