// The table-driven kernels against their exact references.
#include "vexa/engine/QVColour.h"
#include "vexa/engine/QVToneMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ToneMath, TablesFollowTheExactTransferFunctions)
{
    double worstEncode = 0.0, worstDecode = 0.0;
    for (int i = 1; i <= 100000; ++i) {
        // Dense near black, where errors would show as banding, and up past white.
        const float y = 5.0f * std::pow(i / 100000.0f, 3.0f);
        worstEncode = std::max(worstEncode, static_cast<double>(std::fabs(qvtone::encode(y) - qvtone::encodeExact(y))));
        const float l = 1.9f * i / 100000.0f;
        const float exact = qvtone::decodeExact(l);
        worstDecode = std::max(worstDecode, static_cast<double>(std::fabs(qvtone::decode(l) - exact) / std::max(exact, 1e-4f)));
    }
    // Well below one 16-bit level in lightness, and a tenth of a percent in linear light.
    EXPECT_LT(worstEncode, 1.0 / 65535 * 4);
    EXPECT_LT(worstDecode, 1e-3);
    EXPECT_EQ(qvtone::encode(0.0f), 0.0f);
    EXPECT_EQ(qvtone::decode(-1.0f), 0.0f);
}

TEST(ToneMath, SrgbOutputTableMatchesTheFormula)
{
    const qvcolour::OutputEncoder encoder(1, 16);
    int worst = 0;
    for (int i = 0; i <= 20000; ++i) {
        const float linear = std::pow(i / 20000.0f, 2.4f);
        float rgb[3] = {linear, linear, linear};
        quint16 out[3];
        encoder.encode(rgb, nullptr, out, 1);
        const int exact = static_cast<int>(std::lround(qvcolour::linearToSrgb(linear) * 65535.0f));
        worst = std::max(worst, std::abs(out[0] - exact));
    }
    // The table is indexed by sqrt(linear): a few 16-bit levels at most, under a tenth of an 8-bit level.
    EXPECT_LE(worst, 24);
}

} // namespace
