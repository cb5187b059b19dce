#include "foundation/QVGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool positiveFinite(double v) { return std::isfinite(v) && v > 0; }

// Rounds up, ignoring the floating-point noise of a division that should have
// been exact, so a side never grows past its limit by one.
double roundUp(double v) { return std::ceil(v - 1e-9); }

} // namespace

QSizeF scaleToFitRoundingUp(QSizeF size, QSizeF box)
{
    const double w = size.width();
    const double h = size.height();
    if (!positiveFinite(w) || !positiveFinite(h))
        return QSizeF(0, 0);
    const double bw = box.width();
    const double bh = box.height();
    if (!positiveFinite(bw) || !positiveFinite(bh))
        return size;
    // Cross-multiplied so whole sizes give exact quotients: w / h > bw / bh.
    if (w * bh > bw * h)
        return QSizeF(roundUp(bw), roundUp(h * bw / w));
    return QSizeF(roundUp(w * bh / h), roundUp(bh));
}

QSize shrinkToFitRoundingToNearest(QSize size, QSize box)
{
    if (size.isEmpty())
        return QSize(0, 0);
    if (box.width() <= 0 || box.height() <= 0)
        return size;
    const double scale = std::min({1.0, static_cast<double>(box.width()) / size.width(),
                                   static_cast<double>(box.height()) / size.height()});
    return QSize(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                 std::max(1, static_cast<int>(std::lround(size.height() * scale))));
}

QPointF NSPointOriginForSizeWithinRect(QSizeF size, QRectF rect)
{
    const QPointF origin = NSPointOriginKeepingOldCenterForSize(size, rect);
    return QPointF(std::ceil(origin.x()), std::ceil(origin.y()));
}

QPointF NSPointOriginKeepingOldCenterForSize(QSizeF size, QRectF rect)
{
    return QPointF(rect.x() + rect.width() / 2 - size.width() / 2, rect.y() + rect.height() / 2 - size.height() / 2);
}
