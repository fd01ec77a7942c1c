#include "platform/StackingRepair.h"

namespace {
// How many windows of order, other than the pair and also in earlier, lie
// below (or above) position.
int othersBeside(const QVector<uint32_t> &order, int position, bool below, const QVector<uint32_t> &earlier,
                 uint32_t lower, uint32_t upper)
{
    int count = 0;
    const int from = below ? 0 : position + 1;
    const int to = below ? position : order.size();
    for (int i = from; i < to; ++i) {
        const uint32_t id = order.at(i);
        if (id != lower && id != upper && earlier.contains(id))
            ++count;
    }
    return count;
}
} // namespace

StackingRepair::Kind StackingRepair::choose(const QVector<uint32_t> &order, const QVector<uint32_t> &lastGoodOrder,
                                            uint32_t lower, uint32_t upper, bool lowerAsked)
{
    const int l = order.indexOf(lower);
    const int u = order.indexOf(upper);
    // Every window manager honours a raise; a lower it ignored is not asked
    // again. Without knowing which of the two moved, both are raised: the
    // title bar raised alone would leave a body that lies below other windows
    // there (GNOME's manager brings a workspace into view with both below a
    // window of its own).
    if (lowerAsked || lastGoodOrder.isEmpty())
        return RaiseBoth;
    // Which of the two moved past other windows since they lay together.
    const int good = lastGoodOrder.indexOf(lower);
    if (good < 0 || l < 0 || u < 0)
        return RaiseBoth;
    const int aboveBefore = othersBeside(lastGoodOrder, good + 1, false, order, lower, upper);
    const int belowBefore = othersBeside(lastGoodOrder, good, true, order, lower, upper);
    const auto above = [&](int at) { return othersBeside(order, at, false, lastGoodOrder, lower, upper); };
    const auto below = [&](int at) { return othersBeside(order, at, true, lastGoodOrder, lower, upper); };
    const bool lowerRaised = above(l) < aboveBefore;
    const bool lowerLowered = below(l) < belowBefore;
    const bool upperRaised = above(u) < aboveBefore;
    const bool upperLowered = below(u) < belowBefore;
    if (u < l)
        return upperLowered && !lowerRaised ? LowerLower : RaiseUpper;
    return lowerLowered && !upperRaised ? LowerBoth : RaiseBoth;
}
