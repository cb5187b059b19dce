// One-click enhancement sanity: photos the test damages move measurably back
// toward the original; a well-exposed photo is changed only a little; noise
// is not amplified. All with the shipped presets, as the application uses them.
#include "TestSupport.h"
#include "VexaFixtures.h"
#include "vexa/QVCoreInjectorService.h"
#include "vexa/QVPreset.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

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

// Lightness (0..1) at a fraction of the way through the sorted pixels.
double lightnessPercentile(const LinearImage& image, double at)
{
    std::vector<float> values(image.rgb.size() / 3);
    for (size_t i = 0; i < values.size(); ++i) {
        const float* p = &image.rgb[i * 3];
        values[i] = std::pow(std::max(0.0f, 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]), 1.0f / 2.2f);
    }
    const size_t k = std::min(values.size() - 1, static_cast<size_t>(at * values.size()));
    std::nth_element(values.begin(), values.begin() + k, values.end());
    return values[k];
}

void fillRect(LinearImage& image, int x0, int y0, int w, int h, float r, float g, float b)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            float* p = image.at(x, y);
            p[0] = r, p[1] = g, p[2] = b;
        }
}

// Exposure follows evidence, not a target: a bright photo with its whites
// in place and a dark one with its highlights in place are as intended.
TEST(Enhance, IntendedBrightnessIsKept)
{
    LinearImage bright = scaled(original(), 1.7f);
    for (float& v : bright.rgb)
        v = std::min(v, 0.93f); // bright, yet nothing clipped
    fillRect(bright, 20, 300, 80, 60, 0.92f, 0.92f, 0.92f);
    LinearImage lowKey = scaled(original(), 0.12f);
    fillRect(lowKey, 260, 180, 40, 30, 0.9f, 0.85f, 0.7f); // a lamp
    // Dusk or fog: nothing near white, the brightest pixels a stop short of it.
    const float brightest = *std::max_element(original().rgb.begin(), original().rgb.end());
    const LinearImage dusk = scaled(original(), 0.5f / brightest);
    for (bool autoColour : {false, true}) {
        const LinearImage brightResult = enhance(bright, autoColour ? "bright-auto" : "bright", autoColour);
        EXPECT_NEAR(meanLightness(brightResult), meanLightness(bright), 0.025) << "auto colour " << autoColour;
        const float* white = brightResult.at(60, 330);
        EXPECT_GT(std::min({white[0], white[1], white[2]}), 0.85f) << "the white patch stays white";
        const LinearImage lowKeyResult = enhance(lowKey, autoColour ? "low-key-auto" : "low-key", autoColour);
        EXPECT_LT(meanLightness(lowKeyResult), meanLightness(lowKey) + 0.03) << "auto colour " << autoColour;
        // The lamp (half a percent of the frame) may reach white; nothing else may.
        EXPECT_LT(clippedFraction(lowKeyResult), clippedFraction(lowKey) + 0.0055);
        const LinearImage duskResult = enhance(dusk, autoColour ? "dusk-auto" : "dusk", autoColour);
        EXPECT_LT(meanLightness(duskResult), meanLightness(dusk) + 0.05) << "auto colour " << autoColour;
    }
}

// Mean lightness of a rectangle.
double regionLightness(const LinearImage& image, int x0, int y0, int w, int h)
{
    double sum = 0.0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const float* p = image.at(x, y);
            sum += std::pow(std::max(0.0f, 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]), 1.0f / 2.2f);
        }
    return sum / (static_cast<double>(w) * h);
}

// The top third of a photo in coloured blocks: orange on the left and, when
// two hues are asked for, sky blue on the right (else orange throughout).
LinearImage withColouredTop(const LinearImage& photo, bool twoHues, float gain)
{
    LinearImage image = photo;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int y = 0; y < 140; y += 10)
        for (int x = 0; x < kWidth; x += 10) {
            const float level = (0.62f + 0.3f * unit(rng)) * gain;
            if (x < kWidth / 2 || !twoHues)
                fillRect(image, x, y, 10, 10, level, level * 0.45f, level * 0.08f);
            else
                fillRect(image, x, y, 10, 10, level * 0.3f, level * 0.5f, level);
        }
    for (float& v : image.rgb)
        v = std::min(v, 1.0f);
    return image;
}

// An over-exposure that clips coloured areas of several hues in one channel
// each (an orange wall in red, a blue sky in blue) while the median stays
// ordinary is darkened back; the same photo exposed right keeps its
// brightness, and so does a well-exposed photo whose one saturated subject
// clips in one channel (a cast, or flowers at full colour).
TEST(Enhance, ColourClippedOverExposureIsDarkened)
{
    const LinearImage photo = withColouredTop(scaled(original(), 0.7f), true, 1.0f);
    const LinearImage over = scaled(photo, 2.0f);
    // The ground below, away from the clipped colours.
    const int gx = 0, gy = 200, gw = kWidth, gh = 200;
    ASSERT_GT(regionLightness(over, gx, gy, gw, gh) - regionLightness(photo, gx, gy, gw, gh), 0.08);
    const LinearImage saturated = withColouredTop(scaled(original(), 0.7f), false, 1.6f);
    for (bool autoColour : {false, true}) {
        const LinearImage result = enhance(over, autoColour ? "colour-clipped-auto" : "colour-clipped", autoColour);
        const double damage = regionLightness(over, gx, gy, gw, gh) - regionLightness(photo, gx, gy, gw, gh);
        const double left = regionLightness(result, gx, gy, gw, gh) - regionLightness(photo, gx, gy, gw, gh);
        EXPECT_LT(left, 0.5 * damage) << "auto colour " << autoColour << ": original " << regionLightness(photo, gx, gy, gw, gh)
                                      << ", over-exposed " << regionLightness(over, gx, gy, gw, gh) << ", enhanced "
                                      << regionLightness(result, gx, gy, gw, gh);
        EXPECT_GT(left, -0.5 * damage) << "auto colour " << autoColour << ": darkened far past the original";
        const LinearImage kept = enhance(photo, autoColour ? "colour-bright-auto" : "colour-bright", autoColour);
        EXPECT_NEAR(regionLightness(kept, gx, gy, gw, gh), regionLightness(photo, gx, gy, gw, gh), 0.03) << "auto colour " << autoColour;
        const LinearImage keptSaturated = enhance(saturated, autoColour ? "one-hue-clipped-auto" : "one-hue-clipped", autoColour);
        EXPECT_NEAR(regionLightness(keptSaturated, gx, gy, gw, gh), regionLightness(saturated, gx, gy, gw, gh), 0.03)
            << "auto colour " << autoColour;
    }
}

// A hazy photo gets a black point back, without its mid-tones brightened.
TEST(Enhance, FlatPhotoGetsABlackPoint)
{
    LinearImage hazy = original();
    for (float& v : hazy.rgb)
        v = 0.68f * v + 0.064f;
    const LinearImage result = enhance(hazy, "hazy", false);
    EXPECT_GT(lightnessPercentile(hazy, 0.01), 0.25);
    EXPECT_LT(lightnessPercentile(result, 0.01), lightnessPercentile(original(), 0.01) + 0.08);
    EXPECT_LT(lightnessPercentile(result, 0.5), lightnessPercentile(hazy, 0.5) + 0.02);
    EXPECT_LT(clippedFraction(result), clippedFraction(original()) + 0.005);
}

// The shipped presets remove most of a clear cast on their own; a scene whose
// colour is the subject (autumn foliage, no neutral in it) keeps its warmth.
TEST(Enhance, CastsAreReducedButSceneColourStays)
{
    const LinearImage warm = tinted(original(), 1.25f, 1.0f, 0.72f);
    for (bool autoColour : {false, true}) {
        const LinearImage result = enhance(warm, autoColour ? "warm-auto" : "warm", autoColour);
        EXPECT_LT(castStrength(result), (autoColour ? 0.4 : 0.6) * castStrength(warm)) << "auto colour " << autoColour;
    }
    // A nearly grey scene (fog, concrete, an overcast beach) under the wrong
    // light: almost every pixel agrees on the cast, the clearest case there is.
    LinearImage grey = original();
    for (size_t i = 0; i < grey.rgb.size(); i += 3) {
        const float y = 0.2126f * grey.rgb[i] + 0.7152f * grey.rgb[i + 1] + 0.0722f * grey.rgb[i + 2];
        for (int c = 0; c < 3; ++c)
            grey.rgb[i + c] = y + (grey.rgb[i + c] - y) * 0.15f;
    }
    for (const auto& [name, r, b] : {std::tuple{"grey-warm", 1.28f, 0.68f}, std::tuple{"grey-cool", 0.78f, 1.32f}}) {
        const LinearImage cast = tinted(grey, r, 1.0f, b);
        const LinearImage result = enhance(cast, name, false);
        EXPECT_LT(castStrength(result), 0.6 * castStrength(cast)) << name;
    }
    LinearImage foliage(original());
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int y = 0; y < kHeight; y += 10)
        for (int x = 0; x < kWidth; x += 10) {
            // Leaves from red through orange to yellow, light and shade.
            const float hue = unit(rng), level = 0.08f + 0.4f * unit(rng);
            fillRect(foliage, x, y, 10, 10, level, level * (0.35f + 0.5f * hue), level * 0.08f);
        }
    for (bool autoColour : {false, true}) {
        const LinearImage result = enhance(foliage, autoColour ? "foliage-auto" : "foliage", autoColour);
        EXPECT_GT(castStrength(result), (autoColour ? 0.6 : 0.8) * castStrength(foliage)) << "auto colour " << autoColour;
    }
}

// Warm-cool balance of a band of rows: mean log(red/blue) in linear light.
double warmth(const LinearImage& image, int y0, int y1)
{
    double sum = 0.0;
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.width; ++x, ++n) {
            const float* p = image.at(x, y);
            sum += std::log(std::max(p[0], 1e-4f) / std::max(p[2], 1e-4f));
        }
    return sum / std::max<size_t>(1, n);
}

// A warm cast turns a pale blue sky grey, and a grey sky is what a neutral
// looks like: the cast must still come off, judged by the ground below.
TEST(Enhance, WarmCastUnderABlueSkyIsRemoved)
{
    LinearImage scene = original();
    const int horizon = kHeight * 2 / 5;
    for (int y = 0; y < horizon; ++y) {
        const float t = static_cast<float>(y) / horizon; // paler toward the horizon
        fillRect(scene, 0, y, kWidth, 1, 0.42f + 0.2f * t, 0.55f + 0.15f * t, 0.85f + 0.03f * t);
    }
    const LinearImage warm = tinted(scene, 1.28f, 0.98f, 0.68f);
    const double damage = warmth(warm, horizon, kHeight) - warmth(scene, horizon, kHeight);
    ASSERT_GT(damage, 0.5);
    for (bool autoColour : {false, true}) {
        const LinearImage result = enhance(warm, autoColour ? "warm-sky-auto" : "warm-sky", autoColour);
        const double left = warmth(result, horizon, kHeight) - warmth(scene, horizon, kHeight);
        EXPECT_LT(std::fabs(left), (autoColour ? 0.4 : 0.6) * damage)
            << "auto colour " << autoColour << ": cast " << damage << ", left " << left;
        // The sky comes back blue, not merely less grey.
        EXPECT_LT(warmth(result, 0, horizon), warmth(warm, 0, horizon) - 0.5 * damage) << "auto colour " << autoColour;
    }
}

// A white lamp clipped under a warm cast has lost its colour along with its
// top channel: removing the cast must leave it white, not turn it cyan.
TEST(Enhance, ClippedWhiteStaysNeutralWhenACastIsRemoved)
{
    LinearImage warm = tinted(original(), 1.25f, 1.0f, 0.72f);
    fillRect(warm, 250, 40, 100, 80, 1.0f, 1.0f, 1.0f);
    auto lampTint = [](const LinearImage& image) { // largest channel gap inside the lamp, in 8-bit levels
        double gap = 0.0;
        for (int y = 60; y < 100; ++y)
            for (int x = 270; x < 330; ++x) {
                const float* p = image.at(x, y);
                const float mx = std::max({p[0], p[1], p[2]}), mn = std::min({p[0], p[1], p[2]});
                gap = std::max(gap, 255.0 * (std::pow(mx, 1.0 / 2.2) - std::pow(mn, 1.0 / 2.2)));
            }
        return gap;
    };
    for (bool autoColour : {false, true}) {
        const LinearImage result = enhance(warm, autoColour ? "warm-lamp-auto" : "warm-lamp", autoColour);
        EXPECT_LT(castStrength(result), 0.6 * castStrength(warm)) << "auto colour " << autoColour;
        EXPECT_LT(lampTint(result), 4.0) << "auto colour " << autoColour;
    }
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
