/*
 * Compares each call's readings with the previous call's, one state at a time. A changed value
 * that matches what that window was asked for only clears the question. Any other changed value
 * becomes the shared one. Every window not already at the shared value is then asked for it, at
 * most once between two changes by the lead.
 */
#include "platform/SharedWindowStates.h"

QVector<SharedWindowStates::Request> SharedWindowStates::read(const Reading &upper, const Reading &lower,
                                                              Window noticedLast)
{
    const Reading now[2] = {upper, lower};
    QVector<Request> requests;
    // A withdrawn window ends the run. The next call with both held starts over and asks nothing.
    if (!now[Upper].held || !now[Lower].held) {
        started = false;
        return requests;
    }
    // This is the first call with both held. It drops every earlier question and takes the present
    // values as the base, so nothing is asked until one window changes.
    if (!started) {
        started = true;
        for (int state = 0; state < StateCount; ++state) {
            shared[state] = kNone;
            asked[Upper][state] = asked[Lower][state] = kNone;
            askedSinceChange[Upper][state] = askedSinceChange[Lower][state] = false;
        }
        last[Upper] = now[Upper];
        last[Lower] = now[Lower];
        return requests;
    }
    // The window noticed last goes second, so its change is the one that stays.
    const Window order[2] = {noticedLast == Upper ? Lower : Upper, noticedLast};
    for (int state = 0; state < StateCount; ++state) {
        for (const Window window : order) {
            const qint64 value = now[window].values[state];
            // An unchanged value is no news. A window that simply ignored a request is not asked
            // again from here.
            if (value == last[window].values[state])
                continue;
            if (value == asked[window][state]) {
                // The answer to what it was asked.
                asked[window][state] = kNone;
            } else if (value != kNone) {
                // A change of its own: it leads, and what either was asked before is asked anew.
                shared[state] = value;
                asked[window][state] = kNone;
                askedSinceChange[Upper][state] = askedSinceChange[Lower][state] = false;
            }
        }
        if (shared[state] == kNone)
            continue;
        for (const Window window : {Upper, Lower}) {
            // Example: shared workspace 2, lower reads 1 and was never asked. It gets {Lower,
            // Workspace, 2}. On the next call, asked is 2 and askedSinceChange is true, so nothing
            // more is asked until the lead changes again.
            if (now[window].values[state] != shared[state]
                && (asked[window][state] != shared[state] || !askedSinceChange[window][state])) {
                asked[window][state] = shared[state];
                askedSinceChange[window][state] = true;
                // shared is never kNone here, so the cast keeps the value intact, 0xFFFFFFFF
                // included.
                requests.append({window, State(state), uint32_t(shared[state])});
            }
        }
    }
    last[Upper] = now[Upper];
    last[Lower] = now[Lower];
    return requests;
}
