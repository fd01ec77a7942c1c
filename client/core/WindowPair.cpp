#include "core/WindowPair.h"

#include <QtGlobal>

namespace {
// A window manager that answers no request at all leaves them here; the
// oldest go first.
const int kMostPending = 64;
// The farthest an answer may lie from where it was asked and still be its
// answer (a border, a gravity); a notice farther off is a move of the window
// manager's own.
const int kMostOff = 8;
// The most a window manager's rounding of a window's size to the steps of
// its size hints takes off, in logical pixels: Qt writes a scaled window's
// steps as a logical pixel's device pixels with each placement, before the
// client makes them single pixels again, and a window manager reading them
// first rounds the window's device size by one.
const int kMostRounded = 1;

// rect is where rounded to a size step where it lay.
bool roundedWhereItLay(const QRect &where, const QRect &rect)
{
    return !where.isNull() && rect.topLeft() == where.topLeft() && qAbs(rect.width() - where.width()) <= kMostRounded
           && qAbs(rect.height() - where.height()) <= kMostRounded;
}
} // namespace

QRect WindowPair::titleBarRect(const QRect &bodyRect)
{
    return QRect(bodyRect.x(), bodyRect.y(), bodyRect.width(), kTitleBarHeight);
}

QRect WindowPair::bodyUnder(const QRect &titleBar, int bodyHeight)
{
    return QRect(titleBar.x(), titleBar.y(), titleBar.width(), bodyHeight);
}

QRect WindowPair::toAsk(Window window, const QRect &wanted) const
{
    return wanted.translated(-offset[window]);
}

QRect WindowPair::requested(Window window, const QRect &wanted)
{
    // An empty window is taken off the screen, which nothing answers.
    if (wanted.isEmpty())
        return wanted;
    const bool again = wanted == placedOffWanted[window];
    placedOffWanted[window] = QRect();
    const QRect asked = toAsk(window, wanted);
    enqueue(window, Request{wanted, asked, again, false});
    return asked;
}

void WindowPair::shown(Window window, const QRect &wanted)
{
    if (!wanted.isEmpty())
        enqueue(window, Request{wanted, wanted, false, true});
}

void WindowPair::requestedAnyRect(Window window)
{
    enqueue(window, Request{QRect(), QRect(), false, false});
}

void WindowPair::enqueue(Window window, const Request &request)
{
    // Where the window was last told to be: the server may have it there
    // already and tell nothing, and a notice of it is taken as told again
    // all the same; awaited, it would be taken for the answer to a later
    // move of the window manager's.
    if (!request.atShow && !request.wanted.isNull() && request.wanted == lastNotice[window])
        return;
    QList<Request> &queue = pending[window];
    queue.append(request);
    while (queue.size() > kMostPending)
        queue.removeFirst();
}

int WindowPair::nearestOff(Window window, const QRect &rect) const
{
    const QList<Request> &queue = pending[window];
    int nearest = -1;
    int nearestDistance = 0;
    for (int i = 0; i < queue.size(); ++i) {
        const QRect &asked = queue.at(i).asked;
        const QPoint off = rect.topLeft() - asked.topLeft();
        if (asked.isNull() || queue.at(i).atShow || asked.size() != rect.size() || qAbs(off.x()) > kMostOff
            || qAbs(off.y()) > kMostOff)
            continue;
        // The latest of those as near: a drag asks for places close together.
        if (nearest < 0 || off.manhattanLength() <= nearestDistance) {
            nearest = i;
            nearestDistance = off.manhattanLength();
        }
    }
    return nearest;
}

bool WindowPair::answeredBy(Window window, const QRect &rect, bool anyRect, bool scaled)
{
    QList<Request> &queue = pending[window];
    // Answers come in order: what was asked before the one answered was
    // answered too, or merged into it. A scaled window's answer may come
    // rounded to a size step.
    for (int i = 0; i < queue.size(); ++i) {
        const QRect &asked = queue.at(i).wanted;
        if ((anyRect && asked.isNull()) || asked == rect || (scaled && roundedWhereItLay(asked, rect))) {
            queue.erase(queue.begin(), queue.begin() + i + 1);
            // A window shown anew where it was just placed: one notice
            // answers both.
            while (!queue.isEmpty() && queue.first().atShow && queue.first().wanted == rect)
                queue.removeFirst();
            return true;
        }
    }
    return false;
}

WindowPair::Notice WindowPair::noticed(Window window, const QRect &rect, QRect *wanted, bool scaled)
{
    // Told again; it still answers a request for where the window lay (an
    // emptied window given back its place tells nothing new), but not one
    // for any rectangle, whose answer is still to come.
    if (rect == lastNotice[window]) {
        answeredBy(window, rect, false, scaled);
        return Answered;
    }
    const QRect previous = lastNotice[window];
    lastNotice[window] = rect;
    if (answeredBy(window, rect, true, scaled))
        return Answered;
    QList<Request> &queue = pending[window];
    int answered = nearestOff(window, rect);
    if (answered < 0) {
        // A window manager's own place for a window it showed is no move of
        // the player's: the client's place is asked again, with no offset learnt.
        for (int i = 0; i < queue.size() && answered < 0; ++i) {
            // A resize where the window lies places nothing: the window
            // manager's (a window given back its place may have no answer
            // coming, the server having it there already).
            if (queue.at(i).atShow && queue.at(i).wanted.topLeft() != rect.topLeft())
                answered = i;
        }
        // A scaled window rounded where it lay: no move, and what was asked
        // is still to come (the title bar is laid over the body to the
        // device pixel once the pair settles).
        if (answered < 0 && scaled && roundedWhereItLay(previous, rect))
            return Answered;
        if (answered < 0) {
            // Moved from where it lay: a request for that place the server
            // may never have answered (it had the window there) is no longer
            // awaited, nor taken for the answer to a later move.
            for (int i = queue.size() - 1; i >= 0; --i) {
                if (!previous.isNull() && queue.at(i).wanted == previous)
                    queue.removeAt(i);
            }
            return Moved;
        }
        const QRect showWanted = queue.at(answered).wanted;
        queue.erase(queue.begin(), queue.begin() + answered + 1);
        placedOffWanted[window] = showWanted;
        if (wanted)
            *wanted = showWanted;
        return PlacedOff;
    }
    const Request request = queue.at(answered);
    queue.erase(queue.begin(), queue.begin() + answered + 1);
    // Asked once more at the most: a window manager that puts it off again
    // (one that clamps rather than shifts) is left to have it there, and its
    // answers are no more allowed for.
    if (request.again) {
        offset[window] = QPoint();
        return Answered;
    }
    offset[window] = rect.topLeft() - request.asked.topLeft();
    placedOffWanted[window] = request.wanted;
    if (wanted)
        *wanted = request.wanted;
    return PlacedOff;
}
