// The fast tone, local-contrast and vibrance row kernels against their per-pixel references.
#include "vexa/engine/QVColour.h"
#include "vexa/engine/QVToneKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Pixels a render meets: ordinary colours, saturated and over-white ones
// (which take the desaturating branch), near-black and black, negatives left
// by a wide-gamut conversion, and values far past the tables' range.
std::vector<float> variedPixels(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> rgb(static_cast<size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        float* p = &rgb[static_cast<size_t>(i) * 3];
        const float kind = unit(random);
        for (int c = 0; c < 3; ++c) {
            float v = unit(random);
            if (kind < 0.1f)
                v *= 1e-6f;
            else if (kind < 0.2f)
                v = v * 3.0f;
            else if (kind < 0.25f)
                v = v * 40.0f;
            else if (kind < 0.3f)
                v -= 0.1f;
            else if (kind < 0.35f)
                v = 0.0f;
            else if (kind < 0.6f)
                v = v * v * v;
            p[c] = v;
        }
    }
    return rgb;
}

std::vector<float> varied(int count, float low, float high, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(low, high);
    std::vector<float> out(static_cast<size_t>(count));
    for (float& v : out)
        v = value(random);
    return out;
}

// Like the operation's curves: a gamma, an S about the middle and a shoulder past white.
qvtone::Curve globalCurve(float gamma, float contrast)
{
    qvtone::Curve curve;
    curve.range = 2.0f;
    curve.table.resize(2049);
    for (int i = 0; i <= 2048; ++i) {
        const float x = 2.0f * i / 2048;
        float y = x < 1.0f ? std::pow(x, gamma) : 1.0f + (x - 1.0f) * gamma;
        if (y > 0.0f && y < 1.0f)
            y += contrast * 4.0f * (y - 0.5f) * y * (1.0f - y);
        if (y > 0.85f)
            y = 0.85f + (y - 0.85f) / (1.0f + (y - 0.85f) / 0.15f * 0.5f);
        curve.table[i] = y;
    }
    return curve;
}

qvtone::Curve localCurve()
{
    qvtone::Curve curve;
    curve.range = 2.0f;
    curve.table.resize(2049);
    for (int i = 0; i <= 2048; ++i) {
        const float b = std::min(1.3f, 2.0f * i / 2048);
        float offset = b < 0.5f ? 0.3f * b * (1.0f - b / 0.5f) * (1.0f - b / 0.5f) : 0.0f;
        if (b > 0.6f)
            offset -= 0.1f * std::min(1.0f, (b - 0.6f) / 0.4f * (b - 0.6f) / 0.4f);
        curve.table[i] = offset;
    }
    return curve;
}

// Within half a 16-bit output level in the encoded range, and a hundred-thousandth past it.
void expectClose(const std::vector<float>& fast, const std::vector<float>& reference)
{
    double worst = 0.0;
    size_t at = 0;
    for (size_t i = 0; i < fast.size(); ++i) {
        const float f = fast[i], r = reference[i];
        const double error = f >= 0.0f && f <= 1.0f && r >= 0.0f && r <= 1.0f
                                 ? std::fabs(qvcolour::linearToSrgb(f) - qvcolour::linearToSrgb(r)) * 65535.0 / 0.5
                                 : std::fabs(f - r) / std::max(1.0f, std::fabs(r)) / 1e-5;
        if (!(error <= worst)) {
            worst = error;
            at = i;
        }
    }
    EXPECT_LT(worst, 1.0) << "pixel " << at / 3 << " channel " << at % 3 << ": " << fast[at] << " against " << reference[at];
}

TEST(ToneKernels, FastToneMatchesTheReference)
{
    struct Case {
        float black, scale, gamma, contrast;
        bool local;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, 0.0f, false},  // the plain curve
        {0.0f, 1.0f, 1.0f, 0.25f, true},  // contrast with local recovery
        {0.03f, 1.4f, 1.3f, 0.1f, true},  // levels and a gamma, as for haze
        {0.05f, 2.5f, 1.6f, -0.4f, false}, // the strongest levels, contrast lowered
    };
    constexpr int kCount = 20011; // not a multiple of any vector width
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "black " << c.black << " scale " << c.scale << " gamma " << c.gamma << " local "
                                        << c.local);
        const qvtone::Curve global = globalCurve(c.gamma, c.contrast);
        const qvtone::Curve local = localCurve();
        const qvtone::Curve composed = qvkernel::decodedCurve(global);
        const qvkernel::ToneParams params{c.black, c.scale, &global, c.local ? &local : nullptr, &composed};
        const std::vector<float> blurred = varied(kCount, -0.1f, 2.5f, 7);
        std::vector<float> reference = variedPixels(kCount, 11);
        std::vector<float> fast = reference;
        qvkernel::toneReference(params, reference.data(), blurred.data(), kCount);
        std::vector<float> scratch(static_cast<size_t>(kCount) * 2);
        qvkernel::tone(params, fast.data(), blurred.data(), kCount, scratch.data());
        expectClose(fast, reference);
    }
}

TEST(ToneKernels, FastLocalContrastMatchesTheReference)
{
    constexpr int kCount = 20011;
    for (const float amount : {0.05f, 0.45f, 1.5f, 6.0f}) {
        SCOPED_TRACE(amount);
        const std::vector<float> detail = varied(kCount, -0.3f, 0.3f, 5);
        std::vector<float> reference = variedPixels(kCount, 13);
        std::vector<float> fast = reference;
        qvkernel::localContrastReference(amount, reference.data(), detail.data(), kCount);
        std::vector<float> scratch(static_cast<size_t>(kCount) * 2);
        qvkernel::localContrast(amount, fast.data(), detail.data(), kCount, scratch.data());
        // Same tables and arithmetic in another order: equal to the bit.
        EXPECT_EQ(fast, reference);
    }
}

TEST(ToneKernels, FastVibranceMatchesTheReference)
{
    constexpr int kCount = 20011;
    std::vector<float> pixels = variedPixels(kCount, 17);
    // Skin tones (red over green over blue, moderately saturated) across the hue ramp.
    for (int i = 0; i < kCount; i += 5) {
        float* p = &pixels[static_cast<size_t>(i) * 3];
        p[0] = 0.6f;
        p[1] = 0.35f + 0.004f * (i % 60);
        p[2] = 0.3f;
    }
    const struct {
        float vibrance, saturation;
    } cases[] = {{0.25f, 0.0f}, {1.0f, 0.3f}, {-0.5f, 0.0f}, {0.0f, -0.4f}, {0.6f, 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "vibrance " << c.vibrance << " saturation " << c.saturation);
        std::vector<float> reference = pixels;
        std::vector<float> fast = pixels;
        qvkernel::vibranceReference(c.vibrance, c.saturation, reference.data(), kCount);
        qvkernel::vibrance(c.vibrance, c.saturation, fast.data(), kCount);
        EXPECT_EQ(fast, reference);
    }
}

} // namespace
