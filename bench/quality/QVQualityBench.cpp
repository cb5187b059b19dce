// The pieces of the quality benchmark that need the engine; run.sh drives them.
//
//   vantorel_quality_bench degrade SRC DIR NAME SIDE  NAME-<fault>.png for every fault, and NAME-original.png,
//                                                     at SIDE pixels on the longer side
//   vantorel_quality_bench enhance LIST [--auto-colour] [--faces] [--resources DIR]
//                                                     each line "in<TAB>out": the library's preset choice and a
//                                                     full-size render, one fresh processor per photo
//                                                     (DIR: presets to try instead of the shipped ones)
//   vantorel_quality_bench score LIST                 each line "reference<TAB>test": prints mean CIEDE2000
#include "library/presets/QVEffectsPresetManager.h"
#include "library/presets/QVPresetHelpers.h"
#include "vexa/QVCoreInjectorService.h"
#include "vexa/QVImageProcessorProtocol.h"
#include "vexa/QVVexaService.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <future>
#include <vector>

#ifndef VANTOREL_SOURCE_RESOURCES
// Stands in when the build names no resource directory; enhance() passes it on if --resources is
// absent.
#define VANTOREL_SOURCE_RESOURCES ""
#endif

namespace {

// Decodes an sRGB component in 0..1 to linear light, where exposure and white-balance changes are
// plain multiplications. Code 128 is 0.502 and decodes to about 0.216.
float toLinear(float v)
{
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// Inverse of toLinear, scaled and rounded to an 8-bit code.
int toCode(float v)
{
    // Clamping comes first because a fault can push a component past 1: linear 0.7 doubled is 1.4
    // and ends as 255, clipped as in an overexposed photo.
    v = std::clamp(v, 0.0f, 1.0f);
    const float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return static_cast<int>(std::lround(s * 255.0f));
}

// The name becomes part of the output file name; apply changes three linear-light floats (red,
// green, blue) in place. It is a plain function pointer, so the lambdas in the table must not
// capture anything.
struct Fault {
    const char* name;
    void (*apply)(float* rgb);
};

// White-balance multipliers keep the luminance of grey, as a camera's wrong
// preset would; haze is the usual airlight model.
const std::array<Fault, 6> kFaults{{
    {"untouched", [](float*) {}},
    {"under", [](float* p) { for (int c = 0; c < 3; ++c) p[c] *= std::exp2(-1.5f); }},
    {"over", [](float* p) { for (int c = 0; c < 3; ++c) p[c] *= 2.0f; }},
    {"warm", [](float* p) { p[0] *= 1.28f; p[1] *= 0.98f; p[2] *= 0.68f; }},
    {"cool", [](float* p) { p[0] *= 0.78f; p[1] *= 1.02f; p[2] *= 1.32f; }},
    {"flat", [](float* p) { for (int c = 0; c < 3; ++c) p[c] = 0.68f * p[c] + 0.32f * 0.2f; }},
}};

// Writes the reference and one damaged version per entry of kFaults. The damage is applied in
// linear light and encoded back: code 128 comes out as 78 under "under" and as 176 under "over".
int degrade(const QString& source, const QString& dir, const QString& name, int side)
{
    QImage image(source);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qUtf8Printable(source));
        return 1;
    }
    // Fixes the layout at three bytes per pixel without alpha, which the index steps of 3 below
    // rely on.
    image = image.convertToFormat(QImage::Format_RGB888);
    // Only shrinks: with SIDE 1000 a 4000x3000 photo becomes 1000x750, while a smaller one keeps
    // its size.
    if (std::max(image.width(), image.height()) > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Saved after the scaling so that the reference has the same size as the damaged files, which
    // score() requires.
    image.save(QDir(dir).filePath(name + QStringLiteral("-original.png")));
    // There are only 256 possible inputs, so the costly power function runs once per code instead
    // of once per component.
    std::array<float, 256> linear;
    for (int i = 0; i < 256; ++i)
        linear[i] = toLinear(i / 255.0f);
    for (const Fault& fault : kFaults) {
        QImage out(image.size(), QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y) {
            // Rows are fetched one by one because QImage pads them to a four-byte boundary; the
            // pixels are not one continuous run.
            const uchar* in = image.constScanLine(y);
            uchar* o = out.scanLine(y);
            for (int x = 0; x < image.width() * 3; x += 3) {
                float p[3] = {linear[in[x]], linear[in[x + 1]], linear[in[x + 2]]};
                fault.apply(p);
                for (int c = 0; c < 3; ++c)
                    o[x + c] = static_cast<uchar>(toCode(p[c]));
            }
        }
        out.save(QDir(dir).filePath(name + QLatin1Char('-') + QLatin1String(fault.name) + QStringLiteral(".png")));
    }
    return 0;
}

// Returns the lines that split into exactly two tab-separated fields. Other lines, blank ones
// included, are skipped, and a list that cannot be opened gives no pairs.
QList<QStringList> readPairs(const QString& list)
{
    QList<QStringList> pairs;
    QFile file(list);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return pairs;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QStringList fields = stream.readLine().split(QLatin1Char('\t'));
        if (fields.size() == 2)
            pairs.append(fields);
    }
    return pairs;
}

// What a first start does for a photo: the library's presets (lens correction,
// then the enhancement chosen by type and faces), a full-size load and render.
int enhance(const QString& list, bool autoColour, bool faces, const QString& resources)
{
    QVEffectsPresetManager presets(QStringLiteral("Presets"), QStringLiteral("AdditionalPresets"),
                                   resources.isEmpty() ? QString::fromUtf8(VANTOREL_SOURCE_RESOURCES) : resources);
    const QVEffectsPresetOptions options{autoColour, faces, false};
    for (const QStringList& pair : readPairs(list)) {
        auto processor = QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>();
        // The promise turns the callback into a blocking call, whether the callback runs at once
        // or on another thread. The lambda refers to this local, so the wait below must stay in
        // the same scope, and the callback may fire only once, since a second set_value throws.
        std::promise<QImage> loaded;
        processor->loadImageAtURL(pair[0], QSizeF(), [&](const QImage& image) { loaded.set_value(image); });
        if (loaded.get_future().get().isNull()) {
            std::fprintf(stderr, "cannot load %s\n", qUtf8Printable(pair[0]));
            return 1;
        }
        // The processor is asked about faces only when --faces was given, and only after the photo
        // has loaded.
        const bool withFaces = faces && processor->hasFaces();
        QList<std::shared_ptr<QVPreset>> chosen;
        // A null copy means there is no lens preset to add, and the list then starts with the
        // effects presets.
        if (auto lens = QVPresetHelpers::copyOfPreset(presets.lensCorrectionPreset()))
            chosen.append(lens);
        chosen.append(presets.effectsPresetsForImagePath(pair[0], withFaces, options, nullptr));
        QVPresetHelpers::installLayersCreatedWithPresets(chosen, false, *processor);
        processor->setExportMode(true);
        std::promise<QImage> rendered;
        // Covers the canvas as it measures once the presets are installed, so the size must not be
        // read earlier.
        processor->processImageRect(QRectF(QPointF(0, 0), processor->canvasSize()), QSizeF(),
                                    [&](const QImage& image) { rendered.set_value(image); });
        // Converting a null image gives a null image, so a failed render is still caught by the
        // test below.
        const QImage result = rendered.get_future().get().convertToFormat(QImage::Format_RGB888);
        // The first failure ends the run; photos before it keep their output files and their
        // printed lines.
        if (result.isNull() || !result.save(pair[1])) {
            std::fprintf(stderr, "cannot render %s\n", qUtf8Printable(pair[0]));
            return 1;
        }
        // The second column tells which choice was made, not what the photo holds: without --faces
        // it reads "no-faces" even for a portrait.
        std::printf("%s\t%s\n", qUtf8Printable(pair[0]), withFaces ? "faces" : "no-faces");
    }
    return 0;
}

// CIELAB colour: l runs from 0 for black to 100 for white, and a and b are both near 0 for greys.
struct Lab {
    double l, a, b;
};

// Goes from sRGB codes over linear light and XYZ to Lab. Each sum is divided by its value for D65
// white, so codes 255, 255, 255 give x, y and z of 1 and a result of about (100, 0, 0).
Lab toLab(const uchar* p, const std::array<float, 256>& linear)
{
    const double r = linear[p[0]], g = linear[p[1]], b = linear[p[2]];
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    // The cube root is too steep near black, so a straight line replaces it below 216/24389, about
    // 0.0089. Both branches give 6/29 at that point, and f(0) is 16/116, which makes l 0 for
    // black.
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// CIEDE2000 difference with all three parametric factors at 1. Equal colours give 0; two pure
// greys with l of 50 and 60 give 10 / 1.056, about 9.47, because only the lightness term is left.
double deltaE2000(const Lab& p, const Lab& q)
{
    constexpr double kPi = 3.14159265358979323846;
    auto deg = [](double r) { return r * 180.0 / kPi; };
    auto rad = [](double d) { return d * kPi / 180.0; };
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
    const double cm = (c1 + c2) / 2.0;
    const double cm7 = std::pow(cm, 7.0);
    // Stretches the a axis for colours near grey: g is 0.5 at zero chroma, 0.146 at a mean chroma
    // of 25, and approaches 0 for vivid colours. The constant 25^7 keeps the divisor above zero.
    const double g = 0.5 * (1.0 - std::sqrt(cm7 / (cm7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * p.a, a2 = (1.0 + g) * q.a;
    const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    // Hue angle in degrees from 0 to 360; atan2 gives -90 for a = 0, b = -1, which becomes 270.
    // Grey has no hue and is given 0, which the mean hue below depends on.
    auto hue = [&](double b, double a) {
        if (a == 0.0 && b == 0.0)
            return 0.0;
        const double h = deg(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    const double dl = q.l - p.l, dc = c2p - c1p;
    double dh = 0.0;
    // If either colour is grey the hue difference has no meaning and stays 0.
    if (c1p * c2p != 0.0) {
        dh = h2 - h1;
        // Takes the short way round the circle: from 350 to 10 degrees the plain difference is
        // -340, corrected to 20.
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2.0));
    const double lm = (p.l + q.l) / 2.0, cmp = (c1p + c2p) / 2.0;
    // With a grey among the two, the sum is already right: the grey adds 0 and the other colour's
    // hue remains.
    double hm = h1 + h2;
    if (c1p * c2p != 0.0) {
        // A plain average would land on the far side of the circle when the hues lie either side
        // of 0: 350 and 20 give (370 - 360) / 2 = 5, not 185.
        if (std::fabs(h1 - h2) > 180.0)
            hm = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
        else
            hm = (h1 + h2) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(rad(hm - 30.0)) + 0.24 * std::cos(rad(2.0 * hm))
        + 0.32 * std::cos(rad(3.0 * hm + 6.0)) - 0.20 * std::cos(rad(4.0 * hm - 63.0));
    // A bell curve around hue 275, in the blues, where it reaches 30 degrees. At hue 200 it has
    // fallen to about 0.004, so the rotation term rt hardly matters there.
    const double dTheta = 30.0 * std::exp(-((hm - 275.0) / 25.0) * ((hm - 275.0) / 25.0));
    const double cmp7 = std::pow(cmp, 7.0);
    const double rc = 2.0 * std::sqrt(cmp7 / (cmp7 + std::pow(25.0, 7.0)));
    // Equals 1 at a mean lightness of 50 and grows towards both ends, to about 1.75 at 100, so the
    // same step counts for less near black and white.
    const double sl = 1.0 + 0.015 * (lm - 50.0) * (lm - 50.0) / std::sqrt(20.0 + (lm - 50.0) * (lm - 50.0));
    const double sc = 1.0 + 0.045 * cmp;
    const double sh = 1.0 + 0.015 * cmp * t;
    const double rt = -std::sin(rad(2.0 * dTheta)) * rc;
    const double x = dl / sl, y = dc / sc, z = dH / sh;
    // The root stays real although rt can be negative: rc is below 2 and the sine at most 0.866,
    // so rt * y * z cannot outweigh y * y + z * z.
    return std::sqrt(x * x + y * y + z * z + rt * y * z);
}

// Prints one mean per pair and stops at the first pair that cannot be compared.
int score(const QString& list)
{
    std::array<float, 256> linear;
    for (int i = 0; i < 256; ++i)
        linear[i] = toLinear(i / 255.0f);
    for (const QStringList& pair : readPairs(list)) {
        const QImage a = QImage(pair[0]).convertToFormat(QImage::Format_RGB888);
        const QImage b = QImage(pair[1]).convertToFormat(QImage::Format_RGB888);
        // One null test is enough: if only the second image failed to load, its size is empty and
        // differs from the first one's.
        if (a.isNull() || a.size() != b.size()) {
            std::fprintf(stderr, "cannot compare %s and %s\n", qUtf8Printable(pair[0]), qUtf8Printable(pair[1]));
            return 1;
        }
        // Every other pixel of every other row: the mean moves by far less than the figures' precision.
        double sum = 0.0;
        size_t count = 0;
        for (int y = 0; y < a.height(); y += 2) {
            const uchar* p = a.constScanLine(y);
            const uchar* q = b.constScanLine(y);
            // Six bytes are two pixels. A 5x5 image is sampled at columns and rows 0, 2 and 4,
            // which makes 9 samples.
            for (int x = 0; x < a.width() * 3; x += 6, ++count)
                sum += deltaE2000(toLab(p + x, linear), toLab(q + x, linear));
        }
        std::printf("%s\t%.4f\n", qUtf8Printable(pair[1]), sum / std::max<size_t>(1, count));
    }
    return 0;
}

} // namespace

// Exits with 2 for a command line it cannot use; otherwise the task's own result is the exit code,
// 1 for a failure and 0 for success.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s degrade SRC DIR NAME SIDE | enhance LIST [--auto-colour] [--faces] [--resources DIR] | score LIST\n",
                     argv[0]);
        return 2;
    }
    QVVexaService::vexaInitWithResourcePath(QString());
    const QString task = QString::fromUtf8(argv[1]);
    if (task == QLatin1String("degrade") && argc >= 6)
        return degrade(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]), std::atoi(argv[5]));
    if (task == QLatin1String("enhance")) {
        bool autoColour = false, faces = false;
        QString resources;
        // Options start after LIST at index 3 and may come in any order; unknown ones are ignored.
        // --resources takes the next argument as it stands, and counts for nothing when it comes
        // last.
        for (int i = 3; i < argc; ++i) {
            autoColour |= std::string_view(argv[i]) == "--auto-colour";
            faces |= std::string_view(argv[i]) == "--faces";
            if (std::string_view(argv[i]) == "--resources" && i + 1 < argc)
                resources = QString::fromUtf8(argv[++i]);
        }
        return enhance(QString::fromUtf8(argv[2]), autoColour, faces, resources);
    }
    if (task == QLatin1String("score"))
        return score(QString::fromUtf8(argv[2]));
    std::fprintf(stderr, "unknown task %s\n", argv[1]);
    return 2;
}
