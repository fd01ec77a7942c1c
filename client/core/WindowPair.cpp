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
// its size hints takes off, in pixels: Qt writes a scaled window's steps as
// a logical pixel's device pixels with each placement, before the client
// makes them single pixels again, and a window manager reading them first
// rounds the window's device size by one.
const int kMostRounded = 1;

// rect is previous rounded to a size step where it lay.
bool roundedWhereItLay(const QRect &previous, const QRect &rect)
{
    return !previous.isNull() && rect.topLeft() == previous.topLeft()
           && qAbs(rect.width() - previous.width()) <= kMostRounded
           && qAbs(rect.height() - previous.height()) <= kMostRounded;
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

WindowPair::Notice WindowPair::noticed(Window window, const QRect &rect, QRect *wanted)
{
    if (rect == lastNotice[window])
        return Answered;
    const QRect previous = lastNotice[window];
    lastNotice[window] = rect;
    QList<Request> &queue = pending[window];
    // Answers come in order: what was asked before the one answered was
    // answered too, or merged into it.
    for (int i = 0; i < queue.size(); ++i) {
        if (queue.at(i).wanted.isNull() || queue.at(i).wanted == rect) {
            queue.erase(queue.begin(), queue.begin() + i + 1);
            return Answered;
        }
    }
    int answered = nearestOff(window, rect);
    if (answered < 0) {
        // A window manager's own place for a window it showed is no move of
        // the player's: the client's place is asked again, with no offset learnt.
        for (int i = 0; i < queue.size() && answered < 0; ++i) {
            if (queue.at(i).atShow)
                answered = i;
        }
        // Rounded where it lay: no move, and what was asked is still to come
        // (the title bar is laid over the body to the device pixel once the
        // pair settles).
        if (answered < 0)
            return roundedWhereItLay(previous, rect) ? Answered : Moved;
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
