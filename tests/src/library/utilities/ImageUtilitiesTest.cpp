/*
 * Checks blending, blurring and darkening of images on small in-memory pictures, comparing sampled
 * pixels with values that can be worked out by hand. The mixing tests use 16-bit images so that
 * rounding to 8 bits cannot hide an error in the weights, while the blur and darkening tests need
 * only 8-bit ones. Each test builds its own images and no state is shared, so they can run in any
 * order.
 */
#include "library/utilities/ImageExtensions.h"

#include <gtest/gtest.h>

#include <QColorSpace>

namespace {

QImage filled(int w, int h, QColor colour, QImage::Format format = QImage::Format_RGBA8888)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

// Alpha is fixed at 65535, so the result is opaque and the colour samples are not changed by
// premultiplication.
QImage filled16(int w, int h, quint16 r, quint16 g, quint16 b)
{
    QImage image(w, h, QImage::Format_RGBA64);
    image.fill(QColor::fromRgba64(r, g, b, 65535));
    return image;
}

} // namespace

// The boost blend: processed.blendWith(original, 1 - amount).
TEST(ImageBlend, BoostAmountsGiveTheWeightedMix)
{
    // The channels move in different directions, so swapped weights show up. At amount 0.42 the
    // opacity is 0.58: red becomes 60000 * 0.42 = 25200 and green 20000 * 0.42 + 40000 * 0.58 =
    // 31600.
    const QImage processed = filled16(6, 4, 60000, 20000, 0);
    const QImage original = filled16(6, 4, 0, 40000, 65535);
    for (double amount : {0.0, 0.42, 1.0}) {
        const double opacity = 1.0 - amount;
        const QImage blend = blendWith(processed, original, opacity, 16);
        ASSERT_EQ(blend.size(), processed.size());
        const QRgba64 px = blend.pixelColor(3, 2).rgba64();
        auto mix = [&](double p, double o) { return p * (1.0 - opacity) + o * opacity; };
        // QPainter quantises opacity to 1/256 steps; that is the tolerance.
        const double tolerance = 65535.0 / 256.0;
        EXPECT_NEAR(px.red(), mix(60000, 0), tolerance) << amount;
        EXPECT_NEAR(px.green(), mix(20000, 40000), tolerance) << amount;
        EXPECT_NEAR(px.blue(), mix(0, 65535), tolerance) << amount;
        EXPECT_EQ(px.alpha(), 65535) << amount;
    }
}

TEST(ImageBlend, OpacityZeroIsTheReceiverExactlyInItsOwnDepth)
{
    // Red and green have unequal high and low bytes. A detour through 8 bits would widen back to
    // two equal bytes, such as 0x1212, and fail the exact comparison.
    const QImage processed = filled16(5, 5, 0x1234, 0xABCD, 0x0F0F);
    const QImage blend = blendWith(processed, filled16(5, 5, 0, 0, 0), 0.0);
    EXPECT_EQ(colorDepthOfImage(blend), 16u);
    const QRgba64 px = blend.pixelColor(2, 2).rgba64();
    EXPECT_EQ(px.red(), 0x1234);
    EXPECT_EQ(px.green(), 0xABCD);
    EXPECT_EQ(px.blue(), 0x0F0F);

    // Asked for 8 bits, the samples are quantised: the caller's choice holds.
    const QImage blend8 = blendWith(processed, filled16(5, 5, 0, 0, 0), 0.0, 8);
    EXPECT_EQ(colorDepthOfImage(blend8), 8u);
    // 0x1234 is 4660, and 4660 / 257 is about 18.1, so the 8-bit sample is 18.
    EXPECT_EQ(blend8.pixelColor(2, 2).red(), qRound(0x1234 / 257.0));
}

TEST(ImageBlend, OtherImageIsConvertedIntoTheReceiversColourSpace)
{
    QImage receiver = filled16(4, 4, 0, 0, 0);
    receiver.setColorSpace(QColorSpace(QColorSpace::SRgbLinear));
    QImage other = filled(4, 4, QColor(128, 128, 128));
    other.setColorSpace(QColorSpace(QColorSpace::SRgb));

    // At opacity 1.0 nothing of the receiver's black remains, so the pixel shows the colour
    // conversion alone.
    const QImage blend = blendWith(receiver, other, 1.0);
    EXPECT_EQ(blend.colorSpace(), QColorSpace(QColorSpace::SRgbLinear));
    // sRGB 128 is about 21.6 % in linear light; drawn unconverted it would be 50 %.
    const double linear = blend.pixelColor(1, 1).rgba64().red() / 65535.0;
    EXPECT_NEAR(linear, 0.216, 0.01);
}

TEST(ImageBlend, ReceiverWithoutColourSpaceIsTaggedSRGBAndRectIsHonoured)
{
    const QImage receiver = filled(8, 8, Qt::black);
    // A null second image contributes nothing even at full opacity; the receiver's pixels stay and
    // only the colour space tag is added.
    const QImage blend = blendWith(receiver, QImage(), 1.0, 8);
    EXPECT_EQ(blend.colorSpace(), QColorSpace(QColorSpace::SRgb));
    EXPECT_EQ(blend.pixelColor(4, 4), QColor(Qt::black));

    // The 2x2 image is stretched over the left half, x from 0 to 4. The samples at x = 1 and x = 6
    // keep clear of the boundary, where scaling could blend the colours.
    const QImage partial = drawImageInRect(receiver, filled(2, 2, Qt::white), QRectF(0, 0, 4, 8), 1.0, 8);
    EXPECT_EQ(partial.pixelColor(1, 4), QColor(Qt::white));
    EXPECT_EQ(partial.pixelColor(6, 4), QColor(Qt::black));
}

TEST(ImageBlur, KeepsExtentAndSpreadsWithoutLosingLight)
{
    QImage image = filled(100, 80, Qt::black);
    // The single bright pixel lies far enough from the borders that a blur of radius 3 loses no
    // noticeable light over them.
    image.setPixelColor(50, 40, Qt::white);
    const QImage blurred = blurredImageWithRadius(image, 3.0);
    ASSERT_EQ(blurred.size(), QSize(100, 80));
    EXPECT_LT(blurred.pixelColor(50, 40).red(), 255);
    EXPECT_GT(blurred.pixelColor(52, 40).redF(), 0.0);
    double total = 0.0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            total += blurred.pixelColor(x, y).redF();
    // One white pixel's light, give or take 8-bit rounding over the spread.
    EXPECT_NEAR(total, 1.0, 0.3);
}

TEST(ImageBlur, UniformImageStaysUniformUpToTheEdges)
{
    // The corners matter most: there the blur reaches outside the image, and counting that outside
    // as black or transparent would darken them.
    const QImage blurred = blurredImageWithRadius(filled(30, 20, QColor(200, 100, 50)), 3.0);
    for (QPoint p : {QPoint(0, 0), QPoint(29, 19), QPoint(15, 10)})
        EXPECT_EQ(blurred.pixelColor(p), QColor(200, 100, 50)) << p.x() << "," << p.y();
    EXPECT_EQ(blurredImageWithRadius(filled(3, 3, Qt::red), 0.0).pixelColor(1, 1), QColor(Qt::red));
    EXPECT_TRUE(blurredImageWithRadius(QImage(), 3.0).isNull());
}

TEST(ImageDark, LaysBlackAtSixtyPercentOverTheImage)
{
    const QImage dark = darkImage(filled(10, 6, Qt::white));
    ASSERT_EQ(dark.size(), QSize(10, 6));
    // White under 60 % black keeps 255 * 0.4 = 102.
    EXPECT_NEAR(dark.pixelColor(5, 3).red(), 102, 1);
    EXPECT_EQ(dark.pixelColor(5, 3).alpha(), 255);
    EXPECT_EQ(dark.pixelColor(0, 0), dark.pixelColor(9, 5));
}
