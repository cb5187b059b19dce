/*
 * Checks two ways of fitting a size into a box and two ways of centring a size on a rectangle. The
 * fitting tests are tables: each row gives a size, a box and the expected result, and the loop
 * adds bounds that hold across the ordinary rows. The two fits differ in rounding and in whether
 * they may enlarge, so similar rows can expect different numbers.
 */
#include "foundation/QVGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Layout's fit: fills the box in one dimension, enlarging when it must, and
// rounds up; a whole quotient stays whole.
TEST(QVGeometry, ScaleToFitFillsTheBoxAndRoundsUp)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The side that limits the fit takes the box's value and the other follows the proportions.
    // 4000x6000 in 396x264 is limited by the height, so the width is 4000 * 264 / 6000 = 176. An
    // unusable box returns the size as it was, while an unusable size returns 0x0.
    const struct {
        const char* name;
        QSizeF size, box, expected;
    } cases[] = {
        {"landscape into thumbnail", {6000, 4000}, {396, 264}, {396, 264}},
        {"portrait into thumbnail", {4000, 6000}, {396, 264}, {176, 264}},
        {"narrower than the box", {4000, 3000}, {396, 264}, {352, 264}},
        {"portrait into preview", {3000, 4000}, {2000, 2000}, {1500, 2000}},
        {"square into a wide box", {2000, 2000}, {396, 264}, {264, 264}},
        {"wider than the box, 131.87 rounded up", {1000, 333}, {396, 264}, {396, 132}},
        {"533.33 rounded up", {1500, 1000}, {800, 800}, {800, 534}},
        {"tall photo held by the height", {500, 1000}, {800, 800}, {400, 800}},
        {"small image is enlarged", {40, 30}, {400, 300}, {400, 300}},
        {"wide photo in a short box is held by the height", {1500, 1000}, {1000, 300}, {450, 300}},
        {"tall photo in a narrow box is held by the width", {500, 1000}, {200, 800}, {200, 400}},
        {"fractional box side rounded up", {1500, 1000}, {800.8, 800}, {801, 534}},
        // Divided as aspect first, these came out a pixel too wide (199, 8).
        {"whole quotient into a gallery cell", {1980, 1480}, {214, 148}, {198, 148}},
        {"whole quotient of a thin photo", {7, 100}, {100, 100}, {7, 100}},
        {"zero box keeps the size", {640, 480}, {0, 0}, {640, 480}},
        {"half-zero box keeps the size", {640, 480}, {396, 0}, {640, 480}},
        {"nan box keeps the size", {640, 480}, {nan, 264}, {640, 480}},
        {"zero size has nothing to fit", {0, 0}, {396, 264}, {0, 0}},
        {"zero height", {640, 0}, {396, 264}, {0, 0}},
        {"negative size", {-640, 480}, {396, 264}, {0, 0}},
        {"nan size", {nan, 480}, {396, 264}, {0, 0}},
        {"infinite size", {inf, 480}, {396, 264}, {0, 0}},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure message, which otherwise shows only the numbers.
        SCOPED_TRACE(c.name);
        const QSizeF fitted = scaleToFitRoundingUp(c.size, c.box);
        EXPECT_EQ(fitted, c.expected);
        // The bounds mean nothing where the box was ignored or the result is 0x0. The NaN box
        // needs its own check, because isEmpty() compares with <= 0, which is false for NaN.
        if (!c.box.isEmpty() && !c.expected.isEmpty() && std::isfinite(c.box.width())) {
            // The limit is the box side rounded up, not the side itself: a box 800.8 wide may give
            // 801.
            EXPECT_LE(fitted.width(), std::ceil(c.box.width()));
            EXPECT_LE(fitted.height(), std::ceil(c.box.height()));
        }
    }
}

// Decoding's fit: only ever shrinks, to the nearest whole pixel, never below one.
TEST(QVGeometry, ShrinkToFitNeverEnlargesAndRoundsToNearest)
{
    // 4000x3000 in 214x148 is limited by the height: 4000 * 148 / 3000 = 197.33, so 197. For the
    // thin photo the height would be 1 * 396 / 4000, about 0.1, which rounds to 0 and is raised to
    // 1.
    const struct {
        const char* name;
        QSize size, box, expected;
    } cases[] = {
        {"landscape into thumbnail", {6000, 4000}, {396, 264}, {396, 264}},
        {"portrait into thumbnail", {4000, 6000}, {396, 264}, {176, 264}},
        {"portrait into preview", {3000, 4000}, {2000, 2000}, {1500, 2000}},
        {"1333.33 rounded down", {3000, 2000}, {2000, 2000}, {2000, 1333}},
        {"197.33 rounded down", {4000, 3000}, {214, 148}, {197, 148}},
        {"never enlarged", {1000, 800}, {2000, 2000}, {1000, 800}},
        {"a thin photo keeps one pixel", {4000, 1}, {396, 264}, {396, 1}},
        {"zero box: full size", {6000, 4000}, {0, 0}, {6000, 4000}},
        {"half-zero box: full size", {6000, 4000}, {396, 0}, {6000, 4000}},
        {"negative box: full size", {6000, 4000}, {-1, 264}, {6000, 4000}},
        {"zero size", {0, 0}, {396, 264}, {0, 0}},
        {"zero width", {0, 400}, {396, 264}, {0, 0}},
        {"negative size", {-6000, 4000}, {396, 264}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize fitted = shrinkToFitRoundingToNearest(c.size, c.box);
        EXPECT_EQ(fitted, c.expected);
        // Rows with an empty size expect 0x0, and for the negative one 0 is larger than -6000, so
        // the bounds below would fail on a correct result.
        if (!c.size.isEmpty()) {
            EXPECT_LE(fitted.width(), c.size.width());
            EXPECT_LE(fitted.height(), c.size.height());
        }
    }
}

TEST(QVGeometry, OriginsCentreTheSize)
{
    const QRectF rect(10, 20, 101, 51);
    const QSizeF size(40, 20);
    // The centre of rect is (60.5, 45.5). Taking off half the size, 20 and 10, leaves (40.5,
    // 35.5), and the half pixels are kept.
    EXPECT_EQ(NSPointOriginKeepingOldCenterForSize(size, rect), QPointF(40.5, 35.5));
    // The same position, but brought to whole coordinates.
    EXPECT_EQ(NSPointOriginForSizeWithinRect(size, rect), QPointF(41, 36));
    // A resized frame at the unrounded origin keeps the old centre exactly.
    EXPECT_EQ(QRectF(NSPointOriginKeepingOldCenterForSize(size, rect), size).center(), rect.center());
    // Larger than the rect: the origin goes negative relative to it.
    EXPECT_EQ(NSPointOriginForSizeWithinRect(QSizeF(200, 100), QRectF(0, 0, 100, 50)), QPointF(-50, -25));
}
