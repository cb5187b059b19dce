#include "foundation/QVGeometry.h"

#include <gtest/gtest.h>

#include <limits>

TEST(QVGeometry, FitKeepsTheAspectAndStaysWithinTheScaledBounds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        QSizeF bounds;
        double aspect, wf, hf;
        QSizeF expected;
    } cases[] = {
        {"wide content, 533.33 rounded up", {1000, 800}, 1.5, 0.8, 1, {800, 534}},
        {"tall content", {1000, 800}, 0.5, 0.8, 1, {400, 800}},
        // A wide photo in a short box is limited by the height, not the width.
        {"wide content limited by height", {1000, 300}, 1.5, 1, 1, {450, 300}},
        {"tall content limited by width", {200, 800}, 0.5, 1, 1, {200, 400}},
        {"square", {500, 500}, 1, 1, 1, {500, 500}},
        {"zero bounds", {0, 0}, 1.5, 1, 1, {0, 0}},
        {"zero width", {0, 800}, 1.5, 1, 1, {0, 0}},
        {"zero aspect", {1000, 800}, 0, 1, 1, {0, 0}},
        {"negative aspect", {1000, 800}, -1, 1, 1, {0, 0}},
        {"nan aspect", {1000, 800}, nan, 1, 1, {0, 0}},
        {"infinite aspect", {1000, 800}, inf, 1, 1, {0, 0}},
        {"zero factor", {1000, 800}, 1.5, 0, 1, {0, 0}},
        {"nan factor", {1000, 800}, 1.5, nan, 1, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSizeF fitted = NSSizeFitIntoSize(c.bounds, c.aspect, c.wf, c.hf);
        EXPECT_EQ(fitted, c.expected);
        EXPECT_LE(fitted.width(), std::ceil(c.bounds.width() * (std::isfinite(c.wf) ? c.wf : 0)));
        EXPECT_LE(fitted.height(), std::ceil(c.bounds.height() * (std::isfinite(c.hf) ? c.hf : 0)));
    }
}

TEST(QVGeometry, OriginsCentreTheSize)
{
    const QRectF rect(10, 20, 101, 51);
    const QSizeF size(40, 20);
    EXPECT_EQ(NSPointOriginKeepingOldCenterForSize(size, rect), QPointF(40.5, 35.5));
    EXPECT_EQ(NSPointOriginForSizeWithinRect(size, rect), QPointF(41, 36));
    // A resized frame at the unrounded origin keeps the old centre exactly.
    EXPECT_EQ(QRectF(NSPointOriginKeepingOldCenterForSize(size, rect), size).center(), rect.center());
    // Larger than the rect: the origin goes negative relative to it.
    EXPECT_EQ(NSPointOriginForSizeWithinRect(QSizeF(200, 100), QRectF(0, 0, 100, 50)), QPointF(-50, -25));
}
