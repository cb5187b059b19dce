// Style effects: lookup tables, tone curves, split toning, vignette, grain,
// texture overlay and camera profiles. Invariants first (identity tables and
// zero amounts change nothing, affine tables are reproduced exactly), then
// what each effect is for, then hostile resources: every one is an error or
// a pass-through, never a crash.
#include "TestSupport.h"
#include "vexa/engine/QVColour.h"
#include "vexa/ops/style/QVCubeLUT.h"
#include "vexa/ops/style/QVDCPProfile.h"
#include "vexa/ops/style/QVResourceOp.h"
#include "vexa/ops/style/QVStyleOps.h"
#include "vexa/ops/style/QVToneCurve.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>
#include <vips/vips8>

#include <cmath>
#include <random>

namespace {

// The static is set on the first call, so one directory serves every test here and file names
// share one namespace: writing a name twice replaces the earlier file.
QString tempDir()
{
    static const QString dir = vantorel::test::makeTempDir(QStringLiteral("style"));
    return dir;
}

// Opening with WriteOnly truncates, so a reused name holds just the new bytes. The QFile
// destructor flushes and closes before the caller gets the path, which is why a loader can read
// the file at once. The check is an EXPECT because ASSERT cannot be used in a function that
// returns a value.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(tempDir()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Looks an effect up by its identifier. An unknown one records a test failure and yields the first
// registered effect, so the reference stays valid and the calling test can run on.
const QVEffectOp& op(const char* identifier)
{
    for (const QVEffectOp* candidate : QVStyleEffectOps()) {
        if (QLatin1String(candidate->identifier()) == QLatin1String(identifier))
            return *candidate;
    }
    ADD_FAILURE() << identifier;
    return *QVStyleEffectOps().front();
}

// A test image: a grid of colours from black to white, linear.
QVFloatImage palette(int width = 64, int height = 48)
{
    // Red follows x, green follows y, and blue is scattered by a modulus so that it is not tied to
    // either. With the default width, x = 10 and y = 5 give (70 + 15) % 64 = 21, so blue is 21/63,
    // a third, before decoding. Both sides must be at least 2, or the divisions by width - 1 and
    // height - 1 break down.
    QVFloatImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            image.rgb.push_back(qvcolour::srgbToLinear(static_cast<float>(x) / (width - 1)));
            image.rgb.push_back(qvcolour::srgbToLinear(static_cast<float>(y) / (height - 1)));
            image.rgb.push_back(qvcolour::srgbToLinear(static_cast<float>((x * 7 + y * 3) % width) / (width - 1)));
        }
    return image;
}

// Prepares (with optional data when the op takes it) and runs every row with its canvas position.
QVFloatImage run(const QVEffectOp& effect, const QVFloatImage& input, const std::vector<double>& values,
                 const QVariant& data = {})
{
    // Effects that read a resource take the data through their own three-argument prepare, found
    // by the cast. For the others the data argument is dropped.
    std::shared_ptr<const QVOpState> state;
    if (const auto* resource = dynamic_cast<const QVResourceOp*>(&effect))
        state = resource->prepare(input, values, data);
    else
        state = effect.prepare(input, values);
    // The effect writes in place, so it works on a copy and the caller can still compare with its
    // input.
    QVFloatImage out = input;
    for (int y = 0; y < out.height; ++y) {
        // Positions are pixel centres as fractions of the canvas. For a 64 x 48 image the first
        // row has y = 0.5/48, and x starts at 0.5/64 and advances by 1/64 per pixel.
        QVPixelRow row{out.row(y), out.width, (y + 0.5f) / out.height, 0.5f / out.width, 1.0f / out.width};
        effect.apply(*state, row);
    }
    return out;
}

// Builds the text of a cube table by sampling f at the nodes. n must be at least 2, since node k
// sits at k / (n - 1).
QByteArray cube(int n, const std::function<void(float, float, float, float*)>& f, int decimals = 6)
{
    QByteArray text = "# made by the test\nTITLE \"t\"\nLUT_3D_SIZE " + QByteArray::number(n) + "\n";
    // Red varies fastest and blue slowest, the row order of the cube format. Swapping the loops
    // would exchange the channels in tables that are not symmetric.
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                float o[3];
                f(static_cast<float>(r) / (n - 1), static_cast<float>(g) / (n - 1), static_cast<float>(b) / (n - 1), o);
                text += QByteArray::number(o[0], 'f', decimals) + ' ' + QByteArray::number(o[1], 'f', decimals) + ' '
                    + QByteArray::number(o[2], 'f', decimals) + '\n';
            }
    return text;
}

void identity(float r, float g, float b, float* o) { o[0] = r, o[1] = g, o[2] = b; }

double maxDifference(const QVFloatImage& a, const QVFloatImage& b)
{
    double worst = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        worst = std::max(worst, std::fabs(double(a.rgb[i]) - b.rgb[i]));
    return worst;
}

} // namespace

TEST(CubeLUT, IdentityTablesLeaveTheImageExactlyAsItWas)
{
    const QVFloatImage image = palette();
    // The node steps are 1, 1/16 and 1/32. Each multiple of them prints exactly in six decimals
    // (1/32 is 0.03125), so no rounding in the text spoils the identity. The comparison below is
    // exact float equality.
    for (int n : {2, 17, 33}) {
        const QString path = writeFile(QStringLiteral("identity-%1.cube").arg(n), cube(n, identity));
        ASSERT_TRUE(QVCubeLUT::load(path).has_value());
        EXPECT_TRUE(QVCubeLUT::load(path)->isIdentity());
        EXPECT_EQ(run(op("VEXALUTEffect"), image, {1.0}, path).rgb, image.rgb) << n;
    }
}

// Trilinear interpolation reproduces a table that is affine in each channel
// at every input, not only at the nodes; through the op, the colour is the
// mapped encoded value decoded again.
TEST(CubeLUT, AffineTablesAreAppliedExactly)
{
    // Each output reads a different input channel, so a mix-up of the axes cannot go unnoticed:
    // (0.2, 0.6, 0.9) must give (0.8, 0.9, 0.55). With nine nodes the table values are multiples
    // of 1/16 and survive the seven-decimal text exactly.
    auto swapInvert = [](float r, float g, float b, float* o) { o[0] = 1 - r, o[1] = b, o[2] = 0.25f + 0.5f * g; };
    const auto lut = QVCubeLUT::parse(cube(9, swapInvert, 7));
    ASSERT_TRUE(lut.has_value());
    EXPECT_FALSE(lut->isIdentity());
    // The fixed seed keeps the inputs the same from run to run, so a failure can be repeated.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 1000; ++i) {
        const float in[3] = {unit(rng), unit(rng), unit(rng)};
        float out[3];
        lut->apply(in, out);
        EXPECT_NEAR(out[0], 1 - in[0], 2e-6);
        EXPECT_NEAR(out[1], in[2], 2e-6);
        EXPECT_NEAR(out[2], 0.25f + 0.5f * in[1], 2e-6);
    }
    const QString path = writeFile(QStringLiteral("swap.cube"), cube(9, swapInvert, 7));
    const QVFloatImage image = palette();
    const QVFloatImage mapped = run(op("VEXALUTEffect"), image, {1.0}, path);
    // Steps pixel by pixel, three floats each. The table maps encoded values, so the expected
    // result is built by encoding the input, mapping it and decoding again.
    for (size_t i = 0; i < image.rgb.size(); i += 3) {
        const float e[3] = {qvcolour::linearToSrgb(image.rgb[i]), qvcolour::linearToSrgb(image.rgb[i + 1]),
                            qvcolour::linearToSrgb(image.rgb[i + 2])};
        EXPECT_NEAR(mapped.rgb[i], qvcolour::srgbToLinear(1 - e[0]), 1e-5);
        EXPECT_NEAR(mapped.rgb[i + 1], qvcolour::srgbToLinear(e[2]), 1e-5);
    }
    // Half strength lies halfway in linear light.
    const QVFloatImage half = run(op("VEXALUTEffect"), image, {0.5}, path);
    // Index 3 is the red of the second pixel, encoded 1/63 before and 62/63 after the inversion.
    // Averaged in linear light that is about 0.48, while averaging the encoded values would decode
    // to about 0.21, so the two ways of blending cannot be confused.
    EXPECT_NEAR(half.rgb[3], 0.5f * (image.rgb[3] + mapped.rgb[3]), 1e-6);
}

TEST(CubeLUT, DomainScalesTheInput)
{
    QByteArray text = "DOMAIN_MIN 0 0 0\nDOMAIN_MAX 2 2 2\nLUT_3D_SIZE 2\n";
    // The three low bits of i are the red, green and blue corner, red fastest: i = 5 writes "1 0
    // 1". The nodes alone look like an identity, but over a domain of 0 to 2 the table halves its
    // input, so isIdentity has to take the domain into account.
    for (int i = 0; i < 8; ++i)
        text += QByteArray::number(i & 1) + ' ' + QByteArray::number((i >> 1) & 1) + ' ' + QByteArray::number((i >> 2) & 1) + '\n';
    const auto lut = QVCubeLUT::parse(text);
    ASSERT_TRUE(lut.has_value());
    EXPECT_FALSE(lut->isIdentity());
    // Inputs are divided by the domain's span of 2: 1.0 becomes 0.5, 0.5 becomes 0.25, and 2.0
    // lands on the last node and gives 1.0.
    const float in[3] = {1.0f, 0.5f, 2.0f};
    float out[3];
    lut->apply(in, out);
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
    EXPECT_NEAR(out[1], 0.25f, 1e-6);
    EXPECT_NEAR(out[2], 1.0f, 1e-6);
}

TEST(CubeLUT, MalformedTablesAreErrors)
{
    // A complete identity table of size 2, red fastest. The cases below build on it, so that the
    // defect named is what gets a table refused.
    const QByteArray rows8 = "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
    // mid(6) drops the first row, "0 0 0" and its newline, so the bad row takes its place and the
    // row count stays at eight. For the missing row, the search starts before the final newline
    // and so finds the end of row seven. The binary case passes its length explicitly, because a
    // plain C string would end at the embedded zero byte.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"empty", ""},
        {"no size", rows8},
        {"size one", "LUT_3D_SIZE 1\n0 0 0\n"},
        {"size too large", "LUT_3D_SIZE 100000\n"},
        {"size not a number", "LUT_3D_SIZE x\n" + rows8},
        {"size twice", "LUT_3D_SIZE 2\nLUT_3D_SIZE 2\n" + rows8},
        {"one-dimensional", "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n"},
        {"rows missing", "LUT_3D_SIZE 2\n" + rows8.left(rows8.lastIndexOf('\n', rows8.size() - 2) + 1)},
        {"rows too many", "LUT_3D_SIZE 2\n" + rows8 + "0 0 0\n"},
        {"two numbers", "LUT_3D_SIZE 2\n0 0\n" + rows8.mid(6)},
        {"four numbers", "LUT_3D_SIZE 2\n0 0 0 0\n" + rows8.mid(6)},
        {"not a number", "LUT_3D_SIZE 2\nnan 0 0\n" + rows8.mid(6)},
        {"infinite", "LUT_3D_SIZE 2\n1e999 0 0\n" + rows8.mid(6)},
        {"words", "LUT_3D_SIZE 2\nred green blue\n" + rows8.mid(6)},
        {"domain reversed", "DOMAIN_MIN 1 1 1\nDOMAIN_MAX 0 0 0\nLUT_3D_SIZE 2\n" + rows8},
        {"domain after data", "LUT_3D_SIZE 2\n" + rows8 + "DOMAIN_MIN 0 0 0\n"},
        {"binary", QByteArray("LUT_3D_SIZE 2\n0 0\0 0\n", 20) + rows8},
    };
    for (const auto& [name, text] : cases) {
        // Failure has two parts: no table, and a message that is not empty.
        QString error;
        EXPECT_FALSE(QVCubeLUT::parse(text, &error).has_value()) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
}

TEST(CubeLUT, RandomBytesAndBrokenFilesNeverCrash)
{
    std::mt19937 rng(11);
    const QByteArray good = cube(3, identity);
    for (int i = 0; i < 300; ++i) {
        QByteArray mutated = good;
        // Overwrites up to four bytes, then cuts the text at a random length. The + 1 in the
        // modulus lets the result be anything from empty to full length.
        for (int k = 0; k < 4; ++k)
            mutated[static_cast<int>(rng() % mutated.size())] = static_cast<char>(rng() % 256);
        mutated.truncate(static_cast<int>(rng() % (mutated.size() + 1)));
        // The result is ignored because a mutation can leave a valid table, for instance when one
        // digit replaces another.
        QVCubeLUT::parse(mutated); // an error or a table, nothing else
    }
    // Through the op: missing and broken files pass the pixels through.
    const QVFloatImage image = palette();
    for (const QString& path : {QStringLiteral("/nonexistent.cube"), writeFile(QStringLiteral("broken.cube"), "LUT_3D_SIZE 2\n1 2\n")})
        EXPECT_EQ(run(op("VEXALUTEffect"), image, {1.0}, path).rgb, image.rgb) << qPrintable(path);
    EXPECT_EQ(run(op("VEXALUTEffect"), image, {1.0}, QVariant()).rgb, image.rgb);
    // The type-5 form of the optional data names the file too.
    const QString swap = writeFile(QStringLiteral("invert.cube"), cube(2, [](float r, float g, float b, float* o) { o[0] = 1 - r, o[1] = 1 - g, o[2] = 1 - b; }));
    // The path can arrive inside a dictionary as well as a plain string. A file that was not found
    // would pass the image through, so the inequality below shows that the key was read and the
    // inverting table applied.
    const QVariantMap dict{{QStringLiteral("QVParameterOptionalDataPathKey"), swap}};
    EXPECT_NE(run(op("VEXALUTEffect"), image, {1.0}, dict).rgb, image.rgb);
}

TEST(ToneCurve, PassesThroughItsPointsAndNeverOvershoots)
{
    // The steep rise to 0.4 followed by a nearly flat stretch from 0.55 to 0.6 is where an
    // ordinary cubic spline could swing past its points. The y values never fall, so the curve
    // must not fall either.
    const std::vector<double> points{0.0, 0.0, 0.25, 0.4, 0.5, 0.55, 0.75, 0.6, 1.0, 1.0};
    const auto curve = QVToneCurve::fromPoints(points);
    ASSERT_TRUE(curve.has_value());
    for (size_t i = 0; i < points.size(); i += 2)
        EXPECT_NEAR(curve->evaluate(points[i]), points[i + 1], 1e-12);
    // Starting below the range lets the first sample pass. The 1e-12 slack in the loop allows for
    // rounding only, not for a real dip.
    double previous = -1;
    for (int i = 0; i <= 1000; ++i) {
        const double y = curve->evaluate(i / 1000.0);
        EXPECT_GE(y, previous - 1e-12) << i;
        previous = y;
    }
    EXPECT_TRUE(QVToneCurve::fromPoints({0, 0, 1, 1})->isIdentity());
}

TEST(ToneCurve, CurvesPerChannelAndTheMasterCurve)
{
    const QVFloatImage image = palette();
    // The two curves do not commute, which fixes their order: the master curve runs first, then
    // the channel's. For an encoded blue of 0.4 the expected value is 0.5 * (1 - 0.4) = 0.3, while
    // the reverse order would give 1 - 0.2 = 0.8.
    const QVariantMap curves{{QStringLiteral("RGB"), QVariantList{0.0, 1.0, 1.0, 0.0}}, // invert
                             {QStringLiteral("Blue"), QVariantList{0.0, 0.0, 1.0, 0.5}}};
    const QVFloatImage out = run(op("VEXAToneCurveEffect"), image, {1.0}, curves);
    // Samples every 17th pixel. As 17 shares no factor with the width of 64, the samples wander
    // over all columns instead of repeating a few.
    for (size_t i = 0; i < image.rgb.size(); i += 3 * 17) {
        const float r = qvcolour::linearToSrgb(image.rgb[i]), b = qvcolour::linearToSrgb(image.rgb[i + 2]);
        EXPECT_NEAR(qvcolour::linearToSrgb(out.rgb[i]), 1 - r, 2e-3);
        EXPECT_NEAR(qvcolour::linearToSrgb(out.rgb[i + 2]), 0.5f * (1 - b), 2e-3);
    }
    // An identity set changes nothing at all.
    EXPECT_EQ(run(op("VEXAToneCurveEffect"), image, {1.0}, QVariantMap{{QStringLiteral("RGB"), QVariantList{0, 0, 1, 1}}}).rgb, image.rgb);
}

TEST(ToneCurve, MalformedCurvesAreErrorsAndChangeNothing)
{
    // The inclusive bound makes kMaxPoints + 1 points. Their x values rise from 0 to 1 and y stays
    // in range, so the count is the only thing wrong.
    QVariantList many;
    for (int i = 0; i <= QVToneCurve::kMaxPoints; ++i)
        many << i / double(QVToneCurve::kMaxPoints) << 0.5;
    // A list must hold x, y pairs with x strictly rising and both in 0..1. The "words" case holds
    // the string "0", which QVariant could convert to a number, yet it must be refused.
    const std::vector<std::pair<const char*, QVariant>> cases{
        {"not a dictionary", QVariantList{0, 0, 1, 1}},
        {"odd count", QVariantMap{{QStringLiteral("RGB"), QVariantList{0, 0, 1}}}},
        {"one point", QVariantMap{{QStringLiteral("Red"), QVariantList{0.5, 0.5}}}},
        {"x falling", QVariantMap{{QStringLiteral("Green"), QVariantList{0, 0, 0.6, 0.5, 0.4, 0.7, 1, 1}}}},
        {"x repeated", QVariantMap{{QStringLiteral("RGB"), QVariantList{0, 0, 0.5, 0.2, 0.5, 0.8, 1, 1}}}},
        {"outside 0..1", QVariantMap{{QStringLiteral("RGB"), QVariantList{0, 0, 1, 1.5}}}},
        {"not a number", QVariantMap{{QStringLiteral("RGB"), QVariantList{0, 0, std::nan(""), 0.5, 1, 1}}}},
        {"words", QVariantMap{{QStringLiteral("RGB"), QVariantList{QStringLiteral("0"), 0, 1, 1}}}},
        {"too many points", QVariantMap{{QStringLiteral("RGB"), many}}},
    };
    const QVFloatImage image = palette();
    // Each case is checked twice: the parser reports an error with a message, and the effect given
    // the same data returns the pixels bit for bit.
    for (const auto& [name, data] : cases) {
        QString error;
        EXPECT_FALSE(QVToneCurveSet::fromVariant(data, &error).has_value()) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
        EXPECT_EQ(run(op("VEXAToneCurveEffect"), image, {1.0}, data).rgb, image.rgb) << name;
    }
}

// Zero amounts are the identity for every effect with values only.
TEST(StyleEffects, ZeroAmountsChangeNothing)
{
    const QVFloatImage image = palette();
    // Split toning appears twice because it has two ways to do nothing: both tint strengths at
    // zero with the last value at 1, and both strengths at 0.8 with the last value at 0.
    const std::vector<std::pair<const char*, std::vector<double>>> cases{
        {"VEXASplitToneEffect", {45, 0.0, 220, 0.0, 0.0, 1.0}},
        {"VEXASplitToneEffect", {45, 0.8, 220, 0.8, 0.0, 0.0}},
        {"VEXAVignetteEffect", {0.0, 0.5, 0.5}},
        {"VEXAGrainEffect", {0.0, 0.5}},
        {"VEXATextureEffect", {0.0, 3}},
        {"VEXACameraProfileEffect", {0.0}},
    };
    for (const auto& [name, values] : cases)
        EXPECT_EQ(run(op(name), image, values).rgb, image.rgb) << name;
}

TEST(StyleEffects, SplitToningWarmsHighlightsCoolsShadowsAndKeepsLuminance)
{
    QVFloatImage greys;
    greys.width = 2;
    greys.height = 1;
    const float dark = qvcolour::srgbToLinear(0.15f), bright = qvcolour::srgbToLinear(0.85f);
    greys.rgb = {dark, dark, dark, bright, bright, bright};
    const QVFloatImage out = run(op("VEXASplitToneEffect"), greys, {40, 0.6, 220, 0.6, 0.0, 1.0});
    // d is the dark pixel and b the bright one. They are compared by channel ratios, so the test
    // asks for the direction of the tint and a minimum strength, not for exact colours.
    const float* d = &out.rgb[0];
    const float* b = &out.rgb[3];
    EXPECT_GT(d[2], d[0] * 1.1f) << "shadows turn blue";
    EXPECT_GT(b[0], b[2] * 1.05f) << "highlights turn orange";
    // The Rec. 709 luminance weights add up to 1, so an untouched grey has a luminance equal to
    // its channel value. That is why the toned pixels can be compared with dark and bright
    // directly, within 0.1 percent.
    auto y = [](const float* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; };
    EXPECT_NEAR(y(d), dark, dark * 1e-3);
    EXPECT_NEAR(y(b), bright, bright * 1e-3);
}

TEST(StyleEffects, VignetteDarkensTheCornersNotTheCentre)
{
    QVFloatImage flat;
    // Odd sides put a pixel centre exactly in the middle of the canvas: column 50 is at 50.5/101
    // and row 30 at 30.5/61, both 0.5.
    flat.width = 101;
    flat.height = 61;
    flat.rgb.assign(static_cast<size_t>(101) * 61 * 3, 0.2f);
    const QVFloatImage dark = run(op("VEXAVignetteEffect"), flat, {-1.0, 0.5, 0.5});
    EXPECT_FLOAT_EQ(dark.row(30)[50 * 3], 0.2f);
    // Two stops down would be a quarter, 0.05. The limit of 0.07 leaves room for the corner
    // pixel's centre lying just inside the corner.
    EXPECT_LT(dark.row(0)[0], 0.2f * 0.35f); // close to the two stops of a full vignette
    const QVFloatImage light = run(op("VEXAVignetteEffect"), flat, {1.0, 0.5, 0.5});
    // The opposite corner must more than double, to above 0.5. Two full stops up would be 0.8.
    EXPECT_GT(light.row(60)[100 * 3], 0.2f * 2.5f);
}

TEST(StyleEffects, GrainIsDeterministicAndFixedToTheCanvas)
{
    QVFloatImage grey;
    grey.width = 200;
    grey.height = 100;
    grey.rgb.assign(static_cast<size_t>(200) * 100 * 3, qvcolour::srgbToLinear(0.5f));
    // Each run prepares its own state, so equal results mean that nothing random or remembered
    // differs between two preparations.
    const QVFloatImage a = run(op("VEXAGrainEffect"), grey, {0.6, 0.2});
    const QVFloatImage b = run(op("VEXAGrainEffect"), grey, {0.6, 0.2});
    EXPECT_EQ(a.rgb, b.rgb);
    double sum = 0, spread = 0;
    // Reads the red of each pixel and measures its deviation from 0.5 in encoded values. The mean
    // must stay near zero while the root mean square shows that there is grain at all.
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        const double e = qvcolour::linearToSrgb(a.rgb[i]) - 0.5;
        sum += e;
        spread += e * e;
    }
    const double n = a.rgb.size() / 3.0;
    EXPECT_NEAR(sum / n, 0.0, 0.01) << "grain must not shift the tone";
    EXPECT_GT(std::sqrt(spread / n), 0.01) << "grain must be visible";
    // The right half rendered on its own shows the same grain as the whole frame there.
    QVFloatImage half;
    half.width = 100;
    half.height = 100;
    half.rgb.assign(static_cast<size_t>(100) * 100 * 3, qvcolour::srgbToLinear(0.5f));
    // The state comes from the whole frame, as it did for image a, so the only thing that differs
    // is which part of the canvas the rows cover.
    const auto state = op("VEXAGrainEffect").prepare(grey, {0.6, 0.2});
    for (int y = 0; y < 100; ++y) {
        // The row starts at 0.5 + 0.5/200, the centre of column 100 in the 200-pixel frame, and
        // keeps that frame's step of 1/200. A step of 1/100, taken from the half's own width,
        // would stretch the positions and the grain would not match.
        QVPixelRow row{half.row(y), 100, (y + 0.5f) / 100, 0.5f + 0.5f / 200, 1.0f / 200};
        op("VEXAGrainEffect").apply(*state, row);
        for (int x = 0; x < 100; ++x)
            ASSERT_NEAR(half.row(y)[x * 3], a.row(y)[(x + 100) * 3], 1e-4); // float rounding of the positions
    }
}

TEST(StyleEffects, TextureOverlayBlendsAndBrokenTexturesPassThrough)
{
    // libvips is started once per process, and the static keeps the outcome.
    static const bool started = VIPS_INIT("style-tests") == 0;
    ASSERT_TRUE(started);
    const QVFloatImage image = palette();
    // A mid-grey texture in Overlay changes nothing visible; white in Multiply nothing at all.
    std::vector<unsigned char> white(32 * 16 * 3, 255);
    // The image made from memory refers to the vector without copying it, so the vector has to
    // live until pngsave has finished. The texture is uniform, so the way it is fitted to the 64 x
    // 48 image cannot affect the result.
    const QString whitePath = QDir(tempDir()).filePath(QStringLiteral("white.png"));
    vips::VImage::new_from_memory(white.data(), white.size(), 32, 16, 3, VIPS_FORMAT_UCHAR).pngsave(whitePath.toUtf8().constData());
    EXPECT_LT(maxDifference(run(op("VEXATextureEffect"), image, {1.0, 1}, whitePath), image), 1e-6);
    // Black in Normal at half amount halves the light.
    std::vector<unsigned char> black(32 * 16 * 3, 0);
    const QString blackPath = QDir(tempDir()).filePath(QStringLiteral("black.png"));
    vips::VImage::new_from_memory(black.data(), black.size(), 32, 16, 3, VIPS_FORMAT_UCHAR).pngsave(blackPath.toUtf8().constData());
    const QVFloatImage halved = run(op("VEXATextureEffect"), image, {0.5, 0}, blackPath);
    // Pixel 40 of the first row has an encoded red of 40/63. It is well away from zero, so halving
    // it is a real change.
    EXPECT_NEAR(halved.rgb[3 * 40], image.rgb[3 * 40] * 0.5f, 1e-6);

    QByteArray png;
    {
        // The block closes the file as soon as its bytes are read. They are the source for the
        // truncated copy below.
        QFile file(whitePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        png = file.readAll();
    }
    const std::vector<std::pair<const char*, QString>> broken{
        {"missing", QStringLiteral("/nonexistent/texture.png")},
        {"truncated-png", writeFile(QStringLiteral("truncated.png"), png.left(png.size() / 2))},
        {"text-named-png", writeFile(QStringLiteral("text.png"), "not an image at all")},
        {"empty", writeFile(QStringLiteral("empty.png"), {})},
        // A format outside the trusted loaders, under a trusted name.
        {"portable-pixmap-named-png", writeFile(QStringLiteral("pixmap.png"), "P3\n2 2\n255\n0 0 0 0 0 0 0 0 0 0 0 0\n")},
    };
    for (const auto& [name, path] : broken)
        EXPECT_EQ(run(op("VEXATextureEffect"), image, {1.0, 3}, path).rgb, image.rgb) << name;

    // A name that ends like load options is the file's own name, read as it stands.
    QByteArray blackPng;
    {
        QFile file(blackPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        blackPng = file.readAll();
    }
    // libvips takes a bracketed tail of a file name as load options, so loading by this name would
    // look for "dark.png", which this test does not write. A failed load would pass the pixels
    // through, so the halved value below shows that the bracketed file itself was read.
    const QString bracketed = writeFile(QStringLiteral("dark.png[shrink=2]"), blackPng);
    const QVFloatImage bracketHalved = run(op("VEXATextureEffect"), image, {0.5, 0}, bracketed);
    EXPECT_NEAR(bracketHalved.rgb[3 * 40], image.rgb[3 * 40] * 0.5f, 1e-6);
}

namespace {

// A little-endian DCP ("IIRC") with the given entries; values longer than
// four bytes go after the directory.
struct DcpTag {
    // One directory entry. makeDcp writes type and count as given and does not check them against
    // value, so a test can describe data wrongly on purpose.
    quint16 tag;
    quint16 type;
    QByteArray value; // raw bytes, little-endian
    // Counts elements, not bytes: 36 for the map's 144 bytes of floats.
    quint32 count;
};

// Copies each float's bits into an integer so that the byte order can be set. The output is
// little-endian whatever the host.
QByteArray floats(const std::vector<float>& values)
{
    QByteArray out;
    for (float v : values) {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        char b[4];
        qToLittleEndian(bits, b);
        out.append(b, 4);
    }
    return out;
}

QByteArray longs(const std::vector<quint32>& values)
{
    QByteArray out;
    for (quint32 v : values) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    return out;
}

// The layout is an 8-byte header, the directory, then the long values back to back. The header's
// second word is 8, the offset of the directory that follows it.
QByteArray makeDcp(const std::vector<DcpTag>& tags)
{
    QByteArray out = "IIRC" + longs({8});
    // Two bytes for the entry count, 12 for each entry and 4 for the closing offset. Four tags
    // give 54, so their data begins at byte 62.
    const quint32 dirSize = 2 + 12 * static_cast<quint32>(tags.size()) + 4;
    QByteArray directory, data;
    char b2[2];
    qToLittleEndian<quint16>(static_cast<quint16>(tags.size()), b2);
    directory.append(b2, 2);
    for (const DcpTag& t : tags) {
        qToLittleEndian(t.tag, b2);
        directory.append(b2, 2);
        qToLittleEndian(t.type, b2);
        directory.append(b2, 2);
        directory += longs({t.count});
        // Values of up to four bytes sit in the entry itself, padded with zeros. Longer ones leave
        // an offset there.
        if (t.value.size() <= 4) {
            directory += t.value.leftJustified(4, '\0');
        } else {
            // Offsets count from the start of the file and must be taken before the value is
            // appended. Nothing is padded, so a five-byte name at 62 puts the next value at 67,
            // and a reader has to cope with odd offsets.
            directory += longs({8 + dirSize + static_cast<quint32>(data.size())});
            data += t.value;
        }
    }
    return out + directory + longs({0}) + data;
}

// A hue/saturation map of 6 hues x 2 saturations x 1 value, every entry the same.
DcpTag mapData(float hueShift, float satScale, float valScale, quint16 tag = 50938)
{
    // 6 x 2 x 1 makes 12 entries of three floats, 36 in all. This has to agree with kDims, or the
    // profile is refused.
    std::vector<float> v;
    for (int i = 0; i < 12; ++i)
        v.insert(v.end(), {hueShift, satScale, valScale});
    return {tag, 11, floats(v), 36};
}
const DcpTag kDims{50937, 4, longs({6, 2, 1}), 3};
// The five bytes include the terminating zero, which must not show up in the parsed name. They are
// also one too many to fit in the entry.
const DcpTag kName{50936, 2, QByteArray("Test\0", 5), 5};

QVFloatImage colours()
{
    QVFloatImage image;
    image.width = 4;
    image.height = 1;
    // A reddish, a greenish and a bluish pixel, then a neutral grey of 0.18 whose channels are at
    // indices 9 to 11.
    image.rgb = {0.6f, 0.1f, 0.05f, 0.05f, 0.4f, 0.1f, 0.1f, 0.1f, 0.5f, 0.18f, 0.18f, 0.18f};
    return image;
}

} // namespace

TEST(CameraProfile, NeutralProfileChangesNothingAndTheMapsDoTheirWork)
{
    const QVFloatImage image = colours();
    const QString neutral = writeFile(QStringLiteral("neutral.dcp"), makeDcp({kName, kDims, mapData(0, 1, 1),
                                                                               {50940, 11, floats({0, 0, 1, 1}), 4}}));
    const auto profile = QVDCPProfile::load(neutral);
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->profileName(), QStringLiteral("Test"));
    EXPECT_LT(maxDifference(run(op("VEXACameraProfileEffect"), image, {1.0}, neutral), image), 2e-5);

    // Saturation scale 0 gives greys; the grey input stays grey.
    const QString grey = writeFile(QStringLiteral("grey.dcp"), makeDcp({kDims, mapData(0, 0, 1)}));
    const QVFloatImage greyed = run(op("VEXACameraProfileEffect"), image, {1.0}, grey);
    for (size_t i = 0; i < greyed.rgb.size(); i += 3) {
        EXPECT_NEAR(greyed.rgb[i], greyed.rgb[i + 1], 2e-4);
        EXPECT_NEAR(greyed.rgb[i + 1], greyed.rgb[i + 2], 2e-4);
    }
    // A tone curve below the diagonal darkens mid-grey.
    const QString darker = writeFile(QStringLiteral("curve.dcp"), makeDcp({{50940, 11, floats({0, 0, 0.5f, 0.25f, 1, 1}), 6}}));
    const QVFloatImage darkened = run(op("VEXACameraProfileEffect"), image, {1.0}, darker);
    EXPECT_LT(darkened.rgb[9], image.rgb[9] * 0.8f);

    // A curve whose last point lies short of white holds its last value above it.
    const auto shortCurve = QVDCPProfile::parse(makeDcp({{50940, 11, floats({0, 0, 0.5f, 0.8f}), 4}}));
    ASSERT_TRUE(shortCurve.has_value());
    float white[3] = {1.0f, 1.0f, 1.0f};
    shortCurve->apply(white);
    for (float c : white) {
        EXPECT_GT(c, 0.5f);
        EXPECT_LT(c, 0.85f);
    }
}

TEST(CameraProfile, HostileProfilesAreErrorsNeverCrashes)
{
    const QByteArray good = makeDcp({kName, kDims, mapData(0, 1, 1), {50940, 11, floats({0, 0, 1, 1}), 4}});
    // The field lies at byte 42: 8 for the header, 2 for the count, 24 for two entries and 8 into
    // the third. The value written is 16 below the signed 32-bit limit, so adding the data's 144
    // bytes would overflow a signed 32-bit sum.
    QByteArray offsetOutside = good;
    // The map data entry's offset (third entry, value field) pointed far past the end.
    std::memcpy(offsetOutside.data() + 8 + 2 + 12 * 2 + 8, longs({0x7ffffff0}).constData(), 4);
    QByteArray hugeDirectory = good;
    // Bytes 8 and 9 hold the entry count. 65535 entries would need 786420 bytes, in a file of 239.
    hugeDirectory[8] = '\xff';
    hugeDirectory[9] = '\xff';
    // The cut at 30 bytes falls inside the second directory entry, and the shorter cut removes
    // part of the curve, which is stored last. Dimensions of 6 x 3 x 1 call for 54 floats where 36
    // are given. The map of integers has the right byte length, so only its type gives it away.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"empty", {}},
        {"wrong magic", "IIXX" + good.mid(4)},
        {"plain text", "this is not a camera profile"},
        {"directory outside", "IIRC" + longs({100000})},
        {"directory cut short", good.left(30)},
        {"data cut short", good.left(good.size() - 10)},
        {"offset outside", offsetOutside},
        {"huge directory", hugeDirectory},
        {"map without dims", makeDcp({mapData(0, 1, 1)})},
        {"dims zero", makeDcp({{50937, 4, longs({0, 2, 1}), 3}, mapData(0, 1, 1)})},
        {"dims huge", makeDcp({{50937, 4, longs({100000, 100000, 100000}), 3}, mapData(0, 1, 1)})},
        {"data count mismatch", makeDcp({{50937, 4, longs({6, 3, 1}), 3}, mapData(0, 1, 1)})},
        {"map not floats", makeDcp({kDims, {50938, 4, longs(std::vector<quint32>(36, 1)), 36}})},
        {"nan in map", makeDcp({kDims, mapData(std::nanf(""), 1, 1)})},
        {"curve falling", makeDcp({{50940, 11, floats({0, 0, 0.6f, 0.5f, 0.4f, 0.7f, 1, 1}), 8}})},
        {"curve outside", makeDcp({{50940, 11, floats({0, 0, 1, 2}), 4}})},
        {"curve odd", makeDcp({{50940, 11, floats({0, 0, 1}), 3}})},
    };
    const QVFloatImage image = colours();
    for (const auto& [name, bytes] : cases) {
        QString error;
        EXPECT_FALSE(QVDCPProfile::parse(bytes, &error).has_value()) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
        // The one file name is reused. That works because run has finished with the file before
        // the next case overwrites it.
        const QString path = writeFile(QStringLiteral("hostile.dcp"), bytes);
        EXPECT_EQ(run(op("VEXACameraProfileEffect"), image, {1.0}, path).rgb, image.rgb) << name;
    }
    std::mt19937 rng(3);
    for (int i = 0; i < 500; ++i) {
        QByteArray mutated = good;
        for (int k = 0; k < 3; ++k)
            mutated[static_cast<int>(rng() % mutated.size())] = static_cast<char>(rng() % 256);
        // Some mutations still parse, for example one that only alters a stored number. Such a
        // profile must also survive being applied, and the resulting colour is not checked.
        if (auto profile = QVDCPProfile::parse(mutated)) {
            float px[3] = {0.3f, 0.2f, 0.1f};
            profile->apply(px);
        }
    }
}
