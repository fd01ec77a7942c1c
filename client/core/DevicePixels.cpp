#include "core/DevicePixels.h"

#include <QPointF>
#include <QtMath>

QPoint DevicePixels::point(const QPoint &logical) const
{
    const QPointF scaled = QPointF(logical - origin) * ratio;
    return origin + scaled.toPoint();
}

int DevicePixels::length(int logical) const
{
    return qRound(logical * ratio);
}

QSize DevicePixels::size(const QSize &logical) const
{
    return QSize(length(logical.width()), length(logical.height()));
}

QRect DevicePixels::rect(const QRect &logical) const
{
    return QRect(point(logical.topLeft()), size(logical.size()));
}
