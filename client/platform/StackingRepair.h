#pragma once
// Which repair puts a pair of windows back together, the lower one directly
// below the upper one, from the order they lie in now and the last order in
// which they lay together: the window that moved past other windows since
// takes the other along (a raise of either raises both, a lower of either
// lowers both). Without knowing which one moved, both are raised.

#include <QVector>

#include <cstdint>

class StackingRepair
{
public:
    enum Kind { RaiseUpper, LowerLower, RaiseBoth, LowerBoth };

    // order and lastGoodOrder: the windows bottom first; lowerAsked: a lower
    // was asked for since the pair lay together and it is still apart (a
    // window manager that ignores lowers gets raises from then on).
    static Kind choose(const QVector<uint32_t> &order, const QVector<uint32_t> &lastGoodOrder, uint32_t lower,
                       uint32_t upper, bool lowerAsked);
};
