/*
 * Keeps the body's rectangles across maximise, restore, hide and show. normal is where a restore
 * goes, and shown is the last rectangle seen before a stash. followed is a candidate for normal
 * that replaces it once it has held for PairTimings::kBodyPlaceSettleMs. Each toggle drops the
 * candidate and ends any stash.
 */
#include "core/WindowPlacement.h"

#include "platform/PairTimings.h"

WindowPlacement::WindowPlacement(const QRect &normal, bool maximized)
    : normal(normal)
    , shown(normal)
    , maximized(maximized)
{
}

void WindowPlacement::stash(const QRect &bodyNow)
{
    // A second hide in a row finds the body already empty and keeps the earlier rectangle.
    if (!stashed && !bodyNow.isEmpty())
        shown = bodyNow;
    stashed = true;
}

QRect WindowPlacement::unstash(const QRect &available)
{
    stashed = false;
    return maximized ? available : shown;
}

void WindowPlacement::settle(qint64 nowMs)
{
    // A rectangle followed at 1000 ms becomes normal at the first settle at or after 1000 plus the
    // settle time; later ones restart the wait.
    if (!followed.isNull() && nowMs - followedSince >= PairTimings::kBodyPlaceSettleMs) {
        normal = followed;
        followed = QRect();
    }
}

void WindowPlacement::follow(const QRect &bodyRect, const QRect &available, qint64 nowMs)
{
    if (maximized || stashed || bodyRect.isEmpty() || bodyRect == followed)
        return;
    settle(nowMs);
    // A body covering the whole available area is a maximise step, and one equal to normal needs
    // no wait: either drops the candidate.
    if (bodyRect.contains(available) || bodyRect == normal) {
        followed = QRect();
        return;
    }
    followed = bodyRect;
    followedSince = nowMs;
}

QRect WindowPlacement::toggleMaximized(const QRect &bodyNow, const QRect &available)
{
    if (!maximized) {
        const QRect before = lastShownRect(bodyNow);
        if (!before.isEmpty())
            normal = before;
    }
    return toggle(available);
}

QRect WindowPlacement::toggleMaximizedByWindowManager(const QRect &available, qint64 nowMs)
{
    if (!maximized) {
        settle(nowMs);
        // While stashed, shown is where the body was hidden from; one covering the available area
        // is no restore target.
        if (stashed && !shown.isEmpty() && !shown.contains(available))
            normal = shown;
    }
    return toggle(available);
}

QRect WindowPlacement::toggle(const QRect &available)
{
    followed = QRect();
    maximized = !maximized;
    stashed = false;
    // Leaving the maximised state returns normal, which both callers may update first.
    return maximized ? available : normal;
}

QRect WindowPlacement::lastShownRect(const QRect &bodyNow) const
{
    return stashed || bodyNow.isEmpty() ? shown : bodyNow;
}
