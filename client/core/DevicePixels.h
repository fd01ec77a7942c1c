#pragma once
// Qt's logical pixels against the device pixels an X server counts on a
// scaled screen. A screen's origin is the same in both (the screen itself is
// not moved by its scale); whatever lies beyond it is scaled by the screen's
// ratio, rounded as Qt rounds its own conversion.

#include <QPoint>
#include <QRect>
#include <QSize>

class DevicePixels
{
public:
    DevicePixels(const QPoint &screenOrigin, qreal ratio)
        : origin(screenOrigin)
        , ratio(ratio)
    {
    }

    QPoint point(const QPoint &logical) const;
    // A length or a size carries no origin.
    int length(int logical) const;
    QSize size(const QSize &logical) const;
    QRect rect(const QRect &logical) const;

private:
    QPoint origin;
    qreal ratio = 1;
};
