#pragma once
// The title bar and the body as one window: the title bar lies over the
// body's top 74 pixels, as wide as the body. The window manager may move or
// resize either window by itself; its notices reach the windows mixed with
// the late answers to the client's own placements (the server answers each
// request in turn, so a drag leaves a trail of them). The pair keeps the
// rectangles the client asked for until they are answered, so that only what
// the window manager did is taken for its doing.

#include <QList>
#include <QRect>

class WindowPair
{
public:
    static const int kTitleBarHeight = 74;
    enum Window { TitleBar, Body };

    // The title bar over a body at bodyRect.
    static QRect titleBarRect(const QRect &bodyRect);
    // The body under a title bar the window manager put at titleBar: its
    // corner and width, with the body's own height.
    static QRect bodyUnder(const QRect &titleBar, int bodyHeight);

    // The client asks for the window to be at rect (an empty rect takes it
    // off the screen and is not answered).
    void requested(Window window, const QRect &rect);
    // The client asks for a change the window manager answers with a
    // rectangle of its own choosing (leaving its maximised state).
    void requestedAnyRect(Window window);
    // A notice that the window is at rect. False for an answer to the
    // client's own requests (and for the same notice told twice, as a resize
    // and as a move); true when the window manager moved it by itself.
    bool isOutsideChange(Window window, const QRect &rect);

private:
    void enqueue(Window window, const QRect &rect);

    // The requests not answered yet, oldest first; a null rectangle stands
    // for any answer.
    QList<QRect> pending[2];
    QRect lastNotice[2];
};
