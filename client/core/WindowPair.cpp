#include "core/WindowPair.h"

#include <QtGlobal>

namespace {
// A window manager that answers no request at all leaves them here; the
// oldest go first.
const int kMostPending = 64;
} // namespace

QRect WindowPair::titleBarRect(const QRect &bodyRect)
{
    return QRect(bodyRect.x(), bodyRect.y(), bodyRect.width(), kTitleBarHeight);
}

QRect WindowPair::bodyUnder(const QRect &titleBar, int bodyHeight)
{
    return QRect(titleBar.x(), titleBar.y(), titleBar.width(), bodyHeight);
}

void WindowPair::requested(Window window, const QRect &rect)
{
    // An empty window is taken off the screen, which nothing answers.
    if (!rect.isEmpty())
        enqueue(window, rect);
}

void WindowPair::requestedAnyRect(Window window)
{
    enqueue(window, QRect());
}

void WindowPair::enqueue(Window window, const QRect &rect)
{
    QList<QRect> &queue = pending[window];
    queue.append(rect);
    while (queue.size() > kMostPending)
        queue.removeFirst();
}

bool WindowPair::isOutsideChange(Window window, const QRect &rect)
{
    if (rect == lastNotice[window])
        return false;
    lastNotice[window] = rect;
    QList<QRect> &queue = pending[window];
    for (int i = 0; i < queue.size(); ++i) {
        if (queue.at(i).isNull() || queue.at(i) == rect) {
            // Answers come in order: what was asked before this one was
            // answered too, or merged into it.
            queue.erase(queue.begin(), queue.begin() + i + 1);
            return false;
        }
    }
    return true;
}
