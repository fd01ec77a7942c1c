#pragma once
// How long the title bar and the body wait for a window manager, each wait
// named for what it waits for. A window manager answers a request in steps,
// or not at all; these are the times the client gives it. The logic, the
// windows and the stacking keeper read them from here alone.

#include <QtGlobal>

namespace PairTimings {
// The window manager restacks the pair one window after the other (after a
// lower asked of it, or as the pair comes into view on a workspace): until
// this has passed, the pair lying apart is no reason for a repair.
const int kRestackInStepsMs = 300;
// A repair the window manager ignored sends no notice: the order is read
// again after this long all the same.
const int kIgnoredRepairMs = 300;
// The keyboard a window manager gives to or takes from the pair while a
// question is open goes to the question this long later, once it is through
// with the pair (it may be minimising it).
const int kQuestionFocusMs = 300;
// The body's maximised state is judged again this long after it changed: a
// window manager may drop it for a moment and give it back.
const int kBodyStateSettleMs = 300;
// A window manager reads a state asked of it within this long (a busy one
// late), or ignores the request.
const qint64 kStateAnswerMs = 2000;
// A window manager that maximises in steps (the height, then the width)
// gives the state that says so within this long of the first step.
const int kTitleBarResizeSettleMs = 300;
// A window manager carries out a minimise within this long, or refuses it.
const int kMinimiseAnswerMs = 2000;
// The pair has settled once no move, resize, maximise or restore was told
// of for this long: its place is saved then.
const int kPairSettledMs = 500;
// The body stays at a rectangle this long before it is its own: a window
// manager's maximise or full screen moves and sizes it in steps first.
const qint64 kBodyPlaceSettleMs = 400;
} // namespace PairTimings
