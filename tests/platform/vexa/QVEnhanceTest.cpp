// One-click enhancement sanity: photos the test damages move measurably back
// toward the original; a well-exposed photo is changed only a little; noise
// is not amplified. All with the shipped presets, as the application uses them.
#include "TestSupport.h"
#include "VexaFixtures.h"
#include "vexa/QVCoreInjectorService.h"
#include "vexa/QVPreset.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace vexatest;

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

LinearImage enhance(const LinearImage& input, const char* name, bool autoColour = true)
{
    static const QString dir = vantorel::test::makeTempDir(QStringLiteral("enhance"));
    const QString path = QDir(dir).filePath(QStringLiteral("%1.png").arg(QLatin1String(name)));
    EXPECT_TRUE(writeImage(path, input, 16));
    auto processor = QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>();
    QList<std::shared_ptr<QVPreset>> presets;
    if (autoColour)
        presets.append(shippedPreset(QStringLiteral("AutoColorTemperature")));
    presets.append(shippedPreset(QStringLiteral("Settings2")));
    installPresets(*processor, presets);
    return fromQImage(loadAndRender(*processor, path, QSizeF()));
}

double clippedFraction(const LinearImage& image)
{
    size_t clipped = 0;
    for (size_t i = 0; i < image.rgb.size(); i += 3)
        clipped += std::max({image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]}) >= 0.995f ? 1 : 0;
    return static_cast<double>(clipped) / (image.rgb.size() / 3);
}

const LinearImage& original()
{
    static const LinearImage scene = makeScene(kWidth, kHeight, 7);
    return scene;
}

struct DamageCase {
    const char* name;
    LinearImage (*damage)(const LinearImage&);
    double (*measure)(const LinearImage&); // the property the damage moved
    double minRecovered;                   // share of the damage the enhancement must undo
};

class Recovery : public ::testing::TestWithParam<DamageCase> {};

// The measured property of the enhanced photo lies at least minRecovered of
// the way back from the damaged value to the original one, and the picture
// as a whole is closer to the original than the damaged one was.
TEST_P(Recovery, MovesBackTowardTheOriginal)
{
    const DamageCase& c = GetParam();
    const LinearImage damaged = c.damage(original());
    const LinearImage result = enhance(damaged, c.name);
    ASSERT_EQ(result.rgb.size(), original().rgb.size());
    const double before = c.measure(damaged) - c.measure(original());
    const double after = c.measure(result) - c.measure(original());
    EXPECT_LT(std::fabs(after), std::fabs(before) * (1.0 - c.minRecovered))
        << c.name << ": original " << c.measure(original()) << ", damaged " << c.measure(damaged) << ", enhanced " << c.measure(result);
    EXPECT_LT(meanDifference(result, original()), meanDifference(damaged, original())) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, Recovery,
    ::testing::Values(
        DamageCase{"darkened", [](const LinearImage& i) { return scaled(i, 0.3f); }, &meanLightness, 0.5},
        DamageCase{"brightened", [](const LinearImage& i) { return scaled(i, 2.0f); }, &meanLightness, 0.3},
        DamageCase{"flattened", [](const LinearImage& i) { return flattened(i, 0.55f); }, &contrastSpread, 0.4},
        DamageCase{"warm-cast", [](const LinearImage& i) { return tinted(i, 1.25f, 1.0f, 0.72f); }, &castStrength, 0.5},
        DamageCase{"green-cast", [](const LinearImage& i) { return tinted(i, 0.85f, 1.1f, 0.85f); }, &castStrength, 0.5}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

TEST(Enhance, WellExposedPhotoChangesOnlyALittle)
{
    const LinearImage result = enhance(original(), "well-exposed");
    // Average change of a few 8-bit levels, and no new clipping.
    EXPECT_LT(meanDifference(result, original()), 6.0);
    EXPECT_LT(clippedFraction(result), clippedFraction(original()) + 0.005);
    EXPECT_NEAR(meanLightness(result), meanLightness(original()), 0.03);
}

TEST(Enhance, WithoutAutoColourTheCastStays)
{
    const LinearImage warm = tinted(original(), 1.25f, 1.0f, 0.72f);
    const LinearImage result = enhance(warm, "warm-no-auto-colour", false);
    EXPECT_GT(castStrength(result), 0.7 * castStrength(warm));
}

// Vibrance lifts muted colours but spares skin: in a dull photo a skin patch
// keeps its hue and gains much less saturation than a muted green patch.
TEST(Enhance, SkinStaysNatural)
{
    LinearImage dull = original();
    auto fill = [&](int x0, int y0, float r, float g, float b) {
        for (int y = y0; y < y0 + 60; ++y)
            for (int x = x0; x < x0 + 90; ++x) {
                float* p = dull.at(x, y);
                p[0] = r, p[1] = g, p[2] = b;
            }
    };
    // Make the whole photo dull so vibrance has work to do.
    for (size_t i = 0; i < dull.rgb.size(); i += 3) {
        const float y = 0.2126f * dull.rgb[i] + 0.7152f * dull.rgb[i + 1] + 0.0722f * dull.rgb[i + 2];
        for (int c = 0; c < 3; ++c)
            dull.rgb[i + c] = y + (dull.rgb[i + c] - y) * 0.6f;
    }
    // Two patches of the same saturation: skin, and a muted green.
    fill(60, 40, 0.50f, 0.34f, 0.25f);
    fill(420, 40, 0.25f, 0.40f, 0.20f);
    const LinearImage result = enhance(dull, "dull-with-skin");
    auto hsv = [](const LinearImage& image, int x, int y, double& hue, double& saturation) {
        double sum[3] = {0, 0, 0};
        for (int dy = 20; dy < 40; ++dy)
            for (int dx = 30; dx < 60; ++dx)
                for (int c = 0; c < 3; ++c)
                    sum[c] += std::pow(image.at(x + dx, y + dy)[c], 1.0 / 2.2);
        const double r = sum[0], g = sum[1], b = sum[2];
        const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
        saturation = mx > 0 ? (mx - mn) / mx : 0;
        hue = mx == mn ? 0 : (mx == r ? 60 * (g - b) / (mx - mn) : mx == g ? 120 + 60 * (b - r) / (mx - mn) : 240 + 60 * (r - g) / (mx - mn));
    };
    double skinHue0, skinSat0, skinHue1, skinSat1, greenHue0, greenSat0, greenHue1, greenSat1;
    hsv(dull, 60, 40, skinHue0, skinSat0);
    hsv(result, 60, 40, skinHue1, skinSat1);
    hsv(dull, 420, 40, greenHue0, greenSat0);
    hsv(result, 420, 40, greenHue1, greenSat1);
    EXPECT_NEAR(skinHue1, skinHue0, 4.0);
    EXPECT_LT(skinSat1 / skinSat0, 1.12);
    EXPECT_GT(greenSat1 / greenSat0 - 1.0, 2.0 * (skinSat1 / skinSat0 - 1.0))
        << "skin " << skinSat0 << " -> " << skinSat1 << ", green " << greenSat0 << " -> " << greenSat1;
}

// A flat grey photo with sensor-like noise: the enhancement must not make the
// noise stronger (the local contrast works above the pixel scale).
TEST(Enhance, NoiseIsNotAmplified)
{
    LinearImage noisy = original();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Deterministic hash noise of about 2% around mid-grey.
            const unsigned h = (x * 73856093u) ^ (y * 19349663u);
            const float n = ((h % 1000) / 1000.0f - 0.5f) * 0.04f;
            float* p = noisy.at(x, y);
            p[0] = p[1] = p[2] = 0.18f * (1.0f + n);
        }
    }
    auto noiseOf = [](const LinearImage& image) {
        double sum = 0.0, sum2 = 0.0;
        const size_t n = image.rgb.size() / 3;
        for (size_t i = 0; i < n; ++i) {
            const double v = image.rgb[i * 3 + 1];
            sum += v;
            sum2 += v * v;
        }
        const double mean = sum / n;
        return std::sqrt(std::max(0.0, sum2 / n - mean * mean)) / mean;
    };
    const LinearImage result = enhance(noisy, "noisy-grey");
    EXPECT_LT(noiseOf(result), noiseOf(noisy) * 1.25);
}

} // namespace
