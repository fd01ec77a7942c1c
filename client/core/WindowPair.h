#pragma once
// The title bar and the body as one window: the title bar lies over the
// body's top 74 pixels, as wide as the body. The window manager may move or
// resize either window by itself; its notices reach the windows mixed with
// the late answers to the client's own placements (the server answers each
// request in turn, so a drag leaves a trail of them). The pair keeps the
// rectangles the client asked for until they are answered, so that only what
// the window manager did is taken for its doing.
//
// A window manager may answer a placement a few pixels from where it was
// asked (one that applies a gravity or a border of its own): such an answer
// is still the answer, and the pair learns the offset, so that it asks where
// the window manager then puts the window where the client wants it.

#include <QList>
#include <QPoint>
#include <QRect>

class WindowPair
{
public:
    static const int kTitleBarHeight = 74;
    enum Window { TitleBar, Body };
    // What a geometry notice tells of a window.
    enum Notice {
        // Where the client wanted it: an answer, or the same notice told
        // again; or rounded to a size step where it lay.
        Answered,
        // An answer a few pixels off, the first for that rectangle: the
        // window is to be asked again for where it was wanted.
        PlacedOff,
        // Moved or resized by the window manager by itself.
        Moved
    };

    // The title bar over a body at bodyRect.
    static QRect titleBarRect(const QRect &bodyRect);
    // The body under a title bar the window manager put at titleBar: its
    // corner and width, with the body's own height.
    static QRect bodyUnder(const QRect &titleBar, int bodyHeight);

    // What to ask for so that the window manager puts the window at wanted.
    QRect toAsk(Window window, const QRect &wanted) const;
    // The client wants the window at wanted (an empty rect takes it off the
    // screen and is not answered); it asks for the rectangle returned.
    QRect requested(Window window, const QRect &wanted);
    // The client shows the window it placed at wanted while out of sight. A
    // window manager may put a window where it likes as it shows it: the
    // first notice elsewhere is an answer placed off, to be asked again once.
    void shown(Window window, const QRect &wanted);
    // The client asks for a change the window manager answers with a
    // rectangle of its own choosing (leaving its maximised state).
    void requestedAnyRect(Window window);
    // A notice that the window is at rect; for PlacedOff, wanted tells where
    // the client wanted it. scaled: the window's logical pixel is a
    // fraction of device pixels, and a window manager may round its size.
    Notice noticed(Window window, const QRect &rect, QRect *wanted = nullptr, bool scaled = false);
    // A request of the client's for the window is still to be answered.
    bool awaitsAnswer(Window window) const { return !pending[window].isEmpty(); }

private:
    struct Request
    {
        QRect wanted; // null: any answer
        QRect asked;
        bool again;   // asked again after an answer placed it off
        bool atShow;  // placed as the window was shown: any answer is this one's
    };
    void enqueue(Window window, const Request &request);
    // Takes the requests rect answers off the queue (with anyRect, also one
    // for any rectangle; scaled, also one rect rounds); whether there was one.
    bool answeredBy(Window window, const QRect &rect, bool anyRect, bool scaled);
    int nearestOff(Window window, const QRect &rect) const;

    // The requests not answered yet, oldest first.
    QList<Request> pending[2];
    QRect lastNotice[2];
    // How far from where it was asked the window manager puts each window.
    QPoint offset[2];
    // The rectangle whose answer came off, until it is asked again.
    QRect placedOffWanted[2];
};
