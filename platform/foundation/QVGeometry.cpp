#include "foundation/QVGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool positiveFinite(double v) { return std::isfinite(v) && v > 0; }

// Rounds up, ignoring the floating-point noise of a division that should have
// been exact, so a side never grows past its limit by one.
double roundUp(double v) { return std::ceil(v - 1e-9); }

} // namespace

QSizeF NSSizeFitIntoSize(QSizeF bounds, double aspect, double widthFactor, double heightFactor)
{
    const double maxWidth = bounds.width() * widthFactor;
    const double maxHeight = bounds.height() * heightFactor;
    if (!positiveFinite(aspect) || !positiveFinite(maxWidth) || !positiveFinite(maxHeight))
        return QSizeF(0, 0);
    // Scale by the smaller of the two fits so both sides stay within the limits.
    const double width = std::min(maxWidth, maxHeight * aspect);
    const double height = std::min(maxHeight, width / aspect);
    return QSizeF(roundUp(width), roundUp(height));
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
