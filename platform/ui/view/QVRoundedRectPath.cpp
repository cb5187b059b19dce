/*
 * Builds a closed outline clockwise from the top left, cutting the requested radii down until they
 * fit the rectangle; an empty rectangle gives an empty path.
 */
#include "ui/view/QVRoundedRectPath.h"

#include <algorithm>
#include <cmath>

namespace {
// Infinite radii count as 0 too, which keeps the scaling below free of NaN.
double sane(double r) { return std::isfinite(r) && r > 0 ? r : 0; }
} // namespace

QPainterPath QVRoundedRectPath(const QRectF& rect, const QVSCornerRadii& radii, quint64 corners)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    if (r.isEmpty())
        return path;
    double tl = (corners & QVRectCorner::TopLeft) ? sane(radii.topLeft) : 0;
    double tr = (corners & QVRectCorner::TopRight) ? sane(radii.topRight) : 0;
    double br = (corners & QVRectCorner::BottomRight) ? sane(radii.bottomRight) : 0;
    double bl = (corners & QVRectCorner::BottomLeft) ? sane(radii.bottomLeft) : 0;
    // Scale all radii down together when two of them would overlap on an edge.
    const double w = r.width(), h = r.height();
    // One factor for all four keeps their proportions. A 100 by 40 rect with radii of 30 needs 60
    // on its left edge, so f is 40/60 and each radius becomes 20.
    double f = 1;
    for (auto [a, b, edge] : {std::tuple{tl, tr, w}, std::tuple{bl, br, w}, std::tuple{tl, bl, h}, std::tuple{tr, br, h}})
        if (a + b > edge)
            f = std::min(f, edge / (a + b));
    tl *= f, tr *= f, br *= f, bl *= f;

    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // Angles count anticlockwise from three o'clock, so 90 with a sweep of -90 runs clockwise from
    // top to right.
    if (tr > 0)
        path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}
