// The eight built-in styles: their recipes, the packages made from them, and
// what every shipped package must satisfy (the package rules, real effects
// and parameters in range, an icon, and a look of its own). Style effects
// that read resources are also checked end to end through a processor,
// including broken resources.
//
// VANTOREL_WRITE_STYLES=1 rewrites resources/Styles from the recipes; icons
// are rendered by the engine from a procedural landscape made here.
#include "TestSupport.h"
#include "VexaFixtures.h"
#include "foundation/QVPropertyList.h"
#include "vexa/QVCoreInjectorService.h"
#include "vexa/QVIPEffectsProvider.h"
#include "vexa/QVPreset.h"
#include "vexa/QVZipArchiveHelper.h"
#include "vexa/engine/QVColour.h"
#include "vexa/ops/QVEffectOp.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <functional>

using namespace vexatest;

namespace {

// ---- recipes ---------------------------------------------------------------

QVariantMap param(double value) { return {{QStringLiteral("Value"), value}}; }
// The data travels beside the number. In these recipes type 1 goes with a map of curves, and type
// 4 with a string that must match a key in the style's resource map.
QVariantMap paramWithData(double value, int type, const QVariant& data)
{
    return {{QStringLiteral("Value"), value}, {QStringLiteral("OptionalDataType"), type}, {QStringLiteral("OptionalData"), data}};
}
QVariantMap effect(const char* id, const QVariantMap& parameters)
{
    return {{QStringLiteral("Identifier"), QLatin1String(id)}, {QStringLiteral("Parameters"), parameters}};
}
// The kind has to be one that the effects provider knows and that offers the listed effects, which
// the package test checks for the shipped styles.
QVariantMap layer(const char* kind, const QVariantList& effects, double amount = 1.0)
{
    return {{QStringLiteral("Identifier"), QLatin1String(kind)},
            {QStringLiteral("Amount"), amount},
            {QStringLiteral("BlendModeIdentifier"), QStringLiteral("Normal")},
            {QStringLiteral("Enabled"), true},
            {QStringLiteral("Effects"), effects}};
}
// Each list is flat and holds pairs of input and output, so 0.25, 0.2 lowers a quarter tone to
// 0.2. Empty colour channels are left out of the map instead of being written as empty curves.
QVariantMap curves(const QVariantList& rgb, const QVariantList& red = {}, const QVariantList& green = {}, const QVariantList& blue = {})
{
    QVariantMap map{{QStringLiteral("RGB"), rgb}};
    if (!red.isEmpty())
        map.insert(QStringLiteral("Red"), red);
    if (!green.isEmpty())
        map.insert(QStringLiteral("Green"), green);
    if (!blue.isEmpty())
        map.insert(QStringLiteral("Blue"), blue);
    return map;
}
// The curves are attached to the strength parameter, not stored as a parameter of their own.
QVariantMap curveEffect(const QVariantMap& c) { return effect("VEXAToneCurveEffect", {{QStringLiteral("Strength"), paramWithData(100, 1, c)}}); }
QVariantMap splitTone(double hHue, double hSat, double sHue, double sSat, double balance = 0)
{
    return effect("VEXASplitToneEffect", {{QStringLiteral("Highlights Hue"), param(hHue)}, {QStringLiteral("Highlights Saturation"), param(hSat)},
                                          {QStringLiteral("Shadows Hue"), param(sHue)}, {QStringLiteral("Shadows Saturation"), param(sSat)},
                                          {QStringLiteral("Balance"), param(balance)}});
}
QVariantMap vignette(double amount, double midpoint = 50, double feather = 60)
{
    return effect("VEXAVignetteEffect", {{QStringLiteral("Amount"), param(amount)}, {QStringLiteral("Midpoint"), param(midpoint)},
                                         {QStringLiteral("Feather"), param(feather)}});
}
QVariantMap grain(double amount, double size) { return effect("VEXAGrainEffect", {{QStringLiteral("Amount"), param(amount)}, {QStringLiteral("Size"), param(size)}}); }

// Builds the text of a .cube table by sampling f on an n by n by n grid. n must be at least 2,
// since the grid step divides by n - 1; 17 gives 4913 entries.
QByteArray cubeTable(int n, const std::function<void(double, double, double, double*)>& f)
{
    QByteArray text = "LUT_3D_SIZE " + QByteArray::number(n) + "\n";
    // Red has to be the innermost loop: the .cube format lists red as the fastest changing index,
    // and another order would swap channels.
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                double o[3];
                f(r / double(n - 1), g / double(n - 1), b / double(n - 1), o);
                // Colour formulas may overshoot; values are cut to the range 0 to 1 here so that
                // the recipes need not do it.
                for (double& v : o)
                    v = std::clamp(v, 0.0, 1.0);
                text += QByteArray::number(o[0], 'f', 6) + ' ' + QByteArray::number(o[1], 'f', 6) + ' ' + QByteArray::number(o[2], 'f', 6) + '\n';
            }
    return text;
}

// Eases from 0 at e0 to 1 at e1 with flat ends and is constant outside. Halfway t is 0.5 and the
// result 0.25 * 2 = 0.5. The edges must differ, as their distance is the divisor.
double smooth(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A procedural paper grain: soft fibres on warm off-white.
QByteArray paperTexture()
{
    QImage image(512, 512, QImage::Format_RGB888);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            // The weights 0.5, 0.3 and 0.2 add up to 1, so n stays within -1 and 1 and v within
            // 186 and 214. No random numbers are used, so the pixels are the same on each run.
            const double n = std::sin(x * 0.11 + std::sin(y * 0.031) * 3) * 0.5 + std::sin(y * 0.23 + x * 0.017) * 0.3
                + std::sin((x + y) * 0.71) * 0.2;
            const int v = std::clamp(static_cast<int>(200 + 14 * n), 0, 255);
            // The offsets give the warm tint: a v of 200 becomes 212, 206, 194.
            image.setPixel(x, y, qRgb(std::min(255, v + 12), std::min(255, v + 6), v - 6));
        }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The file name serves for the archive, the folder inside it and the entry in the styles list. The
// char pointers are not owned and have to refer to string literals.
struct Recipe {
    const char* file; // package and list name
    const char* name;
    const char* uuid;
    QVariantList layers;
    std::vector<std::pair<QString, QByteArray>> resources; // name -> contents, stored under Contents/Resources/<name>
};

// The order here becomes the order of the styles list when the packages are written. Identifiers
// must differ between recipes, and each resource needs the base name that an effect refers to,
// such as noir.cube for "noir".
std::vector<Recipe> recipes()
{
    // Steepens the middle: a quarter drops to 0.2, three quarters rise to 0.8, and black, mid-grey
    // and white stay.
    const QVariantList sCurve{0.0, 0.0, 0.25, 0.2, 0.5, 0.5, 0.75, 0.8, 1.0, 1.0};
    return {
        {"GoldenHour", "Golden Hour", "8B1F0C52-3A4E-4F61-9C2D-7E5A10B2C301",
         {layer("VEXAStyleLayer", {curveEffect(curves({0.0, 0.02, 0.5, 0.54, 1.0, 1.0}, {0.0, 0.0, 0.5, 0.55, 1.0, 1.0}, {}, {0.0, 0.0, 0.5, 0.44, 1.0, 0.94})),
                                   splitTone(42, 38, 18, 22, 10), vignette(-22)})},
         {}},
        {"Nordic", "Nordic", "8B1F0C52-3A4E-4F61-9C2D-7E5A10B2C302",
         {layer("VEXAStyleLayer", {curveEffect(curves({0.0, 0.05, 0.5, 0.5, 1.0, 0.96}, {0.0, 0.0, 1.0, 0.94})), splitTone(200, 18, 214, 30, -10),
                                   vignette(-10, 60)}),
          layer("VEXAVibranceEffect", {effect("VEXAVibranceEffect", {{QStringLiteral("Vibrance"), param(-20)}, {QStringLiteral("Saturation"), param(-15)}})})},
         {}},
        {"FilmClassic", "Film Classic", "8B1F0C52-3A4E-4F61-9C2D-7E5A10B2C303",
         {layer("VEXAStyleLayer", {curveEffect(curves({0.0, 0.06, 0.25, 0.21, 0.5, 0.5, 0.75, 0.79, 1.0, 0.97})), splitTone(48, 14, 188, 16),
                                   grain(30, 30), vignette(-15)})},
         {}},
        {"Noir", "Noir", "8B1F0C52-3A4E-4F61-9C2D-7E5A10B2C304",
         {layer("VEXAStyleLayer", {effect("VEXALUTEffect", {{QStringLiteral("Strength"), paramWithData(100, 4, QStringLiteral("noir"))}}),
                                   grain(38, 25), vignette(-30, 45)})},
         {{QStringLiteral("noir.cube"), cubeTable(17, [](double r, double g, double b, double* o) {
               // Rec. 709 luma weights; they add up to 1, so white keeps a luma of 1.
               const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
               // Deep blacks and a bright shoulder.
               const double l = smooth(0.04, 0.96, y) * 0.96 + 0.02;
               // Equal channels make the result grey. The levels run from 0.02 to 0.98, with 0.5
               // staying at 0.5, so neither pure black nor pure white occurs.
               o[0] = o[1] = o[2] = l;
           })}}},
        {"Cinematic", "Cinematic", "8B1F0C52-3A4E-4F61-9C2D-7E5A10B2C305",
         {layer("VEXAStyleLayer", {effect("VEXALUTEffect", {{QStringLiteral("Strength"), paramWithData(85, 4, QStringLiteral("cinematic"))}}),
                                   vignette(-18)})},
         {{QStringLiteral("cinematic.cube"), cubeTable(17, [](double r, double g, double b, double* o) {
               const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
               // The two weights overlap only between 0.45 and 0.55. Black gets the full shadow
               // tint and none of the light tint, white the reverse.
               const double shadow = 1 - smooth(0.0, 0.55, y), light = smooth(0.45, 1.0, y);
               // Teal into the shadows, amber into the lights, a gentle S on lightness.
               const double s = y + 0.12 * std::sin((y - 0.5) * 3.14159) * 0.5;
               // The term s - y is the same in all three channels, so it changes lightness without
               // adding a tint; the other terms do the tinting. For white it is 0.06, giving 1.13,
               // 1.08 and 0.98, which cubeTable cuts to 1, 1 and 0.98. For black it is -0.06, and
               // only blue stays above zero, at 0.01.
               o[0] = r + (s - y) - 0.06 * shadow + 0.07 * light;
               o[1] = g + (s - y) + 0.02 * shadow + 0.02 * light;
               o[2] = b + (s - y) + 0.07 * shadow - 0.08 * light;
           })}}},
        {"FadedMatte", "Faded Matte", "8B1F0C52-3A4E-4F61-9C2D-7E5A10B2C306",
         {layer("VEXAStyleLayer", {curveEffect(curves({0.0, 0.13, 0.3, 0.33, 0.7, 0.72, 1.0, 0.91})), splitTone(35, 12, 210, 8)}),
          layer("VEXAVibranceEffect", {effect("VEXAVibranceEffect", {{QStringLiteral("Saturation"), param(-25)}, {QStringLiteral("Vibrance"), param(0)}})})},
         {}},
        {"VividPop", "Vivid Pop", "8B1F0C52-3A4E-4F61-9C2D-7E5A10B2C307",
         {layer("VEXAVibranceEffect", {effect("VEXAVibranceEffect", {{QStringLiteral("Vibrance"), param(45)}, {QStringLiteral("Saturation"), param(12)}})}),
          layer("VEXAStyleLayer", {curveEffect(curves(sCurve)), vignette(-8, 65)})},
         {}},
        {"VintagePaper", "Vintage Paper", "8B1F0C52-3A4E-4F61-9C2D-7E5A10B2C308",
         {layer("VEXAStyleLayer", {curveEffect(curves({0.0, 0.08, 0.5, 0.52, 1.0, 0.93})), splitTone(38, 45, 28, 40),
                                   effect("VEXATextureEffect", {{QStringLiteral("Amount"), paramWithData(45, 4, QStringLiteral("paper"))},
                                                                {QStringLiteral("Blend Mode"), param(4)}}),
                                   vignette(-35, 40), grain(20, 40)})},
         {{QStringLiteral("paper.png"), paperTexture()}}},
    };
}

// Produces the dictionary as it is stored in a package, with resource paths relative to the
// Contents folder. It cannot be rendered directly; the paths have to be made absolute first.
QVariantMap styleDictionary(const Recipe& recipe)
{
    QVariantMap resources;
    // The base name is the key that effects refer to: paper.png is entered as "paper" with the
    // path Resources/paper.png.
    for (const auto& [file, bytes] : recipe.resources)
        resources.insert(QFileInfo(file).completeBaseName(), QStringLiteral("Resources/") + file);
    return {{QVPreset::kUUIDKey, QLatin1String(recipe.uuid)},
            {QVPreset::kNameKey, QLatin1String(recipe.name)},
            {QVPreset::kGroupKey, QStringLiteral("Styles")},
            {QVPreset::kLayersKey, recipe.layers},
            {QVPreset::kResourcesKey, resources}};
}

// ---- building and rendering, the way the application does --------------------

// A processor with the style installed as the application installs it; the
// dictionary's resource paths are already absolute.
std::shared_ptr<QVVantorelImageProcessorProtocol> processorWithStyle(const QVariantMap& dict)
{
    // A new processor for each call keeps one style from carrying over into the next render.
    auto processor = QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>();
    // An empty dictionary installs nothing and so gives the plain picture that the styles are
    // compared with.
    if (!dict.isEmpty())
        installPresets(*processor, {QVPreset::initWithDic(dict)});
    return processor;
}

// A landscape at dusk: sky, sun, three ranges of hills, a lake that mirrors the sky.
QString landscape()
{
    // The static initialiser draws and writes the picture once per process; later calls return the
    // same path, so that all renders start from the same pixels.
    static const QString path = [] {
        LinearImage image;
        image.width = 480;
        image.height = 320;
        image.rgb.resize(480 * 320 * 3);
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                const double u = x / 479.0, v = y / 319.0;
                double rgb[3];
                // The blend towards the horizon colour is complete at 55 percent of the height and
                // stays there below.
                const double sky = std::min(1.0, v / 0.55);
                // A Gaussian spot around u = 0.68, v = 0.38. Blue receives half of it, which makes
                // the sun warm, and the sum may exceed 1 until it is clamped below.
                const double sun = std::exp(-(std::pow(u - 0.68, 2) + std::pow(v - 0.38, 2)) / 0.004);
                for (int k = 0; k < 3; ++k) {
                    const double top[3] = {0.10, 0.22, 0.55}, horizon[3] = {0.95, 0.62, 0.38};
                    rgb[k] = top[k] + (horizon[k] - top[k]) * sky + sun * (k == 2 ? 0.5 : 1.0);
                }
                // v grows downwards, so the third range, with the largest base line, lies lowest
                // in the picture.
                const double hills[3] = {0.50 + 0.05 * std::sin(u * 9 + 1), 0.58 + 0.04 * std::sin(u * 13 + 2), 0.66 + 0.03 * std::sin(u * 21)};
                const double greens[3][3] = {{0.30, 0.38, 0.45}, {0.20, 0.34, 0.18}, {0.12, 0.24, 0.08}};
                // Later ranges paint over earlier ones. A pixel at v = 0.75 is below all three
                // lines and ends with the colour of the third.
                for (int h = 0; h < 3; ++h)
                    if (v > hills[h])
                        for (int k = 0; k < 3; ++k)
                            rgb[k] = greens[h][k] * (1.0 - 0.3 * (v - hills[h]));
                if (v > 0.8) // the lake
                    for (int k = 0; k < 3; ++k)
                        rgb[k] = 0.6 * ((k == 2 ? 0.55 : k == 1 ? 0.4 : 0.35) + 0.1 * std::sin(u * 60 + v * 200) * (v - 0.8));
                // The colours above are chosen as sRGB values, while the image stores linear
                // light, so each one is clamped and then converted.
                for (int k = 0; k < 3; ++k)
                    image.at(x, y)[k] = static_cast<float>(qvcolour::srgbToLinear(static_cast<float>(std::clamp(rgb[k], 0.0, 1.0))));
            }
        const QString file = QDir(vantorel::test::makeTempDir(QStringLiteral("landscape"))).filePath(QStringLiteral("landscape.png"));
        // Sixteen bits keep the smooth sky gradient from being cut into 8-bit steps before a style
        // is applied.
        EXPECT_TRUE(writeImage(file, image, 16));
        return file;
    }();
    return path;
}

QImage renderStyle(const QVariantMap& dict, const QSizeF& fit = QSizeF())
{
    auto processor = processorWithStyle(dict);
    return loadAndRender(*processor, landscape(), fit);
}

// ---- packages ----------------------------------------------------------------

bool addFile(zip_t* archive, const QString& name, const QByteArray& bytes)
{
    // libzip reads the buffer only when the archive is closed, by which time the caller's bytes
    // may be gone, hence the copy. At least one byte is requested so that empty contents still get
    // a real allocation.
    void* copy = std::malloc(static_cast<size_t>(std::max<qsizetype>(1, bytes.size())));
    std::memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
    // The final 1 hands the copy to the source, which frees it when it is no longer needed.
    zip_source_t* source = zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
    const zip_int64_t index = source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        // The archive takes over the source only if adding succeeds, so on failure it is released
        // here.
        zip_source_free(source);
        return false;
    }
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 1735689600, 0); // fixed, so packages are reproducible
    return true;
}

// Writes <dir>/<file>.vstyle holding the folder <file>.vstyle with Contents/preset.vstyle, icon.png and resources.
bool writePackage(const Recipe& recipe, const QString& dir)
{
    const QString scratch = vantorel::test::makeTempDir(QStringLiteral("style-resources"));
    // Two dictionaries are in play. This one gets absolute paths to scratch files, because the
    // icon is rendered before a package exists; the stored one, made again further down, keeps
    // relative paths.
    QVariantMap absolute = styleDictionary(recipe);
    QVariantMap resources;
    for (const auto& [file, bytes] : recipe.resources) {
        const QString path = QDir(scratch).filePath(file);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return false;
        resources.insert(QFileInfo(file).completeBaseName(), path);
    }
    absolute.insert(QVPreset::kResourcesKey, resources);
    // The icon is the landscape rendered with the style itself. The 240 by 160 box has the
    // proportions of the 480 by 320 source.
    const QImage rendered = renderStyle(absolute, QSizeF(240, 160));
    if (rendered.isNull())
        return false;
    QByteArray icon;
    QBuffer buffer(&icon);
    buffer.open(QIODevice::WriteOnly);
    rendered.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG");
    // Rendering and encoding are finished before the old package is removed, so a failure up to
    // this point leaves it in place.
    const std::optional<QByteArray> preset = QVPropertyList::toData(styleDictionary(recipe), QVPropertyList::Format::XML);
    if (!preset)
        return false;

    const QString package = QLatin1String(recipe.file) + QStringLiteral(".vstyle");
    const QString path = QDir(dir).filePath(package);
    QFile::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    // The folder entries come first. The chain stops at the first failure, and the loop over the
    // resources adds nothing more once ok is false.
    bool ok = zip_dir_add(archive, (package + QStringLiteral("/")).toUtf8().constData(), ZIP_FL_ENC_UTF_8) >= 0
        && zip_dir_add(archive, (package + QStringLiteral("/Contents/")).toUtf8().constData(), ZIP_FL_ENC_UTF_8) >= 0
        && addFile(archive, package + QStringLiteral("/Contents/preset.vstyle"), *preset)
        && addFile(archive, package + QStringLiteral("/Contents/icon.png"), icon);
    for (const auto& [file, bytes] : recipe.resources)
        ok = ok && addFile(archive, package + QStringLiteral("/Contents/Resources/") + file, bytes);
    if (!ok) {
        // Drops the pending archive without writing it to disk.
        zip_discard(archive);
        return false;
    }
    // The archive is written on close, so the earlier successes count only if this call returns 0.
    return zip_close(archive) == 0;
}

QString stylesDir() { return QDir(vantorel::test::resourcesDir()).filePath(QStringLiteral("Styles")); }

// A missing or unreadable list gives an empty result, which the count of eight in the package test
// then reports.
QStringList shippedStyleNames()
{
    const auto list = QVPropertyList::readDictionaryFile(QDir(stylesDir()).filePath(QStringLiteral("Styles.plist")));
    return list ? list->value(QStringLiteral("StylesList")).toStringList() : QStringList();
}

// Unpacks a shipped package and reads it as the styles catalogue does:
// "Contents/preset.vstyle" of the folder named like the package, resources made absolute.
std::optional<QVariantMap> unpackStyle(const QString& name, QString* icon)
{
    const QString dest = vantorel::test::makeTempDir(QStringLiteral("unpacked"));
    const QString package = name + QStringLiteral(".vstyle");
    QVError error;
    // Each call unpacks into a new temporary folder, so files of one style cannot stand in for
    // files missing from another.
    if (!QVZipArchiveHelper::unzipFileAtPath(QDir(stylesDir()).filePath(package), dest, &error))
        return std::nullopt;
    // The archive is expected to contain a folder with its own name: Nordic.vstyle holds
    // Nordic.vstyle/Contents.
    const QString contents = QDir(dest).filePath(package + QStringLiteral("/Contents"));
    auto dict = QVPropertyList::readDictionaryFile(QDir(contents).filePath(QStringLiteral("preset.vstyle")));
    if (!dict)
        return std::nullopt;
    QVariantMap resources;
    const QVariantMap relative = dict->value(QVPreset::kResourcesKey).toMap();
    // Turns an entry such as Resources/noir.cube into a full path, which the processor needs
    // because it is not told where the package was unpacked.
    for (auto it = relative.cbegin(); it != relative.cend(); ++it)
        resources.insert(it.key(), QDir(contents).filePath(it.value().toString()));
    if (!resources.isEmpty())
        dict->insert(QVPreset::kResourcesKey, resources);
    *icon = QDir(contents).filePath(QStringLiteral("icon.png"));
    return dict;
}

double meanLevelDifference(const QImage& a, const QImage& b) { return meanDifference(fromQImage(a), fromQImage(b)); }

} // namespace

TEST(BuiltInStyles, RegenerateWhenAsked)
{
    // Tests only that the variable exists; its value is not looked at. Without it the test is
    // skipped and the source tree stays untouched.
    if (!qEnvironmentVariableIsSet("VANTOREL_WRITE_STYLES"))
        GTEST_SKIP() << "set VANTOREL_WRITE_STYLES=1 to rewrite resources/Styles";
    // Writes into the source tree, whereas the other tests read the styles from the resources
    // folder of the test environment.
    const QString dir = QDir(vantorel::test::sourceDir()).filePath(QStringLiteral("resources/Styles"));
    QStringList names;
    for (const Recipe& recipe : recipes()) {
        ASSERT_TRUE(writePackage(recipe, dir)) << recipe.file;
        names << QLatin1String(recipe.file);
    }
    // The list comes last: if a package fails, the assertion in the loop ends the test and the old
    // list remains.
    ASSERT_TRUE(QVPropertyList::writeFile(QDir(dir).filePath(QStringLiteral("Styles.plist")),
                                          QVariantMap{{QStringLiteral("StylesList"), names}}, QVPropertyList::Format::XML));
}

TEST(BuiltInStyles, EveryListedPackageFollowsThePackageRules)
{
    const QStringList names = shippedStyleNames();
    ASSERT_EQ(names.size(), 8);
    QStringList uuids;
    for (const QString& name : names) {
        QString icon;
        const auto dict = unpackStyle(name, &icon);
        // Fatal, because the dictionary is dereferenced right after it.
        ASSERT_TRUE(dict.has_value()) << qPrintable(name);
        const auto preset = QVPreset::initWithDic(*dict);
        ASSERT_TRUE(preset) << qPrintable(name);
        EXPECT_FALSE(preset->name().isEmpty());
        EXPECT_NE(preset->groupIdentifier(), QStringLiteral("Settings"));
        EXPECT_NE(preset->groupIdentifier(), QStringLiteral("LensCorrection"));
        // Checked before the identifier is added, so that a style is not compared with itself.
        EXPECT_FALSE(uuids.contains(preset->uuid())) << qPrintable(name);
        uuids << preset->uuid();
        // Decodes the icon rather than merely looking for the file, so a damaged picture fails as
        // well.
        EXPECT_FALSE(QImage(icon).isNull()) << qPrintable(name);
        // Every effect and parameter is real and in range; every resource lies in the package.
        for (const QVariant& layerItem : dict->value(QVPreset::kLayersKey).toList()) {
            const QString kind = layerItem.toMap().value(QStringLiteral("Identifier")).toString();
            // What an effect may be depends on its layer: the provider returns the effects allowed
            // for this kind, and an unknown kind is expected to give none.
            const QStringList ops = QVIPEffectsProvider::sharedEffectsProvider().effectIdentifiersForLayer(kind);
            EXPECT_FALSE(ops.isEmpty()) << qPrintable(kind);
            for (const QVariant& effectItem : layerItem.toMap().value(QStringLiteral("Effects")).toList()) {
                const QString id = effectItem.toMap().value(QStringLiteral("Identifier")).toString();
                EXPECT_TRUE(ops.contains(id)) << qPrintable(name) << " " << qPrintable(id);
                const QVEffectOp* op = QVFindEffectOp(id);
                // Being listed for the layer is not enough; the effect must also have an
                // implementation, whose parameters are read below.
                ASSERT_TRUE(op) << qPrintable(id);
                const QVariantMap parameters = effectItem.toMap().value(QStringLiteral("Parameters")).toMap();
                for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
                    // Kept in a local because begin and end have to come from the same container,
                    // and spec refers into it afterwards.
                    const auto specs = op->parameters();
                    const auto spec = std::find_if(specs.begin(), specs.end(), [&](const QVParamSpec& s) { return it.key() == QLatin1String(s.identifier); });
                    // Has to be fatal: the end iterator must not be dereferenced for the limits
                    // below.
                    ASSERT_NE(spec, specs.end()) << qPrintable(id) << " " << qPrintable(it.key());
                    // A parameter without a "Value" entry reads as 0 and is then held against the
                    // limits like any other. Attached data is not examined here.
                    const double value = it.value().toMap().value(QStringLiteral("Value")).toDouble();
                    EXPECT_GE(value, spec->minimum);
                    EXPECT_LE(value, spec->maximum);
                }
            }
        }
        // The paths were made absolute while unpacking, so this looks at the extracted files.
        for (const QVariant& path : dict->value(QVPreset::kResourcesKey).toMap())
            EXPECT_TRUE(QFileInfo(path.toString()).isFile()) << qPrintable(path.toString());
    }
}

// Each style changes the picture clearly, and no two look alike.
TEST(BuiltInStyles, EachStyleIsADistinctLook)
{
    // Rendered without a style as the common reference for the first threshold.
    const QImage plain = renderStyle({});
    std::vector<std::pair<QString, QImage>> looks;
    for (const QString& name : shippedStyleNames()) {
        QString icon;
        const auto dict = unpackStyle(name, &icon);
        ASSERT_TRUE(dict.has_value());
        const QImage look = renderStyle(*dict);
        ASSERT_FALSE(look.isNull());
        EXPECT_GT(meanLevelDifference(look, plain), 4.0) << qPrintable(name);
        // Compares with the styles seen so far, so each pair is checked once; eight styles make 28
        // comparisons. The look is added afterwards, since against itself the difference would be
        // 0.
        for (const auto& [other, otherLook] : looks)
            EXPECT_GT(meanLevelDifference(look, otherLook), 3.0) << qPrintable(name) << " vs " << qPrintable(other);
        looks.emplace_back(name, look);
    }
}

// Style resources through the processor: a LUT applies, broken ones leave the photo alone.
TEST(BuiltInStyles, ResourcesReachTheRenderAndBrokenOnesChangeNothing)
{
    const QString dir = vantorel::test::makeTempDir(QStringLiteral("style-resources"));
    // Returns the path so that a file can be written and used within one expression.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // A minimal style: one LUT effect at full strength, whose data "t" names the single resource.
    // Only the path varies between the cases.
    auto lutStyle = [](const QString& path) {
        return QVariantMap{{QVPreset::kLayersKey, QVariantList{layer("VEXAStyleLayer", {effect("VEXALUTEffect", {{QStringLiteral("Strength"), paramWithData(100, 4, QStringLiteral("t"))}})})}},
                           {QVPreset::kResourcesKey, QVariantMap{{QStringLiteral("t"), path}}}};
    };
    const QImage plain = renderStyle({});
    // Inversion is linear in each channel, so the eight corner entries of a 2-point table describe
    // it completely.
    const QImage inverted = renderStyle(lutStyle(write(QStringLiteral("invert.cube"), cubeTable(2, [](double r, double g, double b, double* o) {
        o[0] = 1 - r, o[1] = 1 - g, o[2] = 1 - b;
    }))));
    // The sizes must agree before the same pixel is compared in both images.
    ASSERT_EQ(inverted.size(), plain.size());
    // This pixel lies in the sky, well away from the sun and the hills, where the colour changes
    // slowly.
    const QColor a = plain.pixelColor(240, 40), b = inverted.pixelColor(240, 40);
    // The sum of 255 holds for the encoded 8-bit levels, which shows that the table works on those
    // and not on linear light. The tolerance of 2 covers rounding.
    EXPECT_NEAR(a.red() + b.red(), 255, 2);
    EXPECT_NEAR(a.blue() + b.blue(), 255, 2);
    // An identity table has to reproduce the plain render exactly, so passing through the table
    // must not cost even one level.
    EXPECT_EQ(renderStyle(lutStyle(write(QStringLiteral("identity.cube"), cubeTable(9, [](double r, double g, double b, double* o) {
                  o[0] = r, o[1] = g, o[2] = b;
              })))),
              plain);
    // Three ways to fail: a header that announces 9 * 9 * 9 = 729 entries followed by a single
    // one, bytes that are not text, and a path without a file. Each must give exactly the plain
    // picture, not a partly applied table or an empty image.
    for (const QString& broken : {write(QStringLiteral("broken.cube"), "LUT_3D_SIZE 9\n0 0 0\n"), write(QStringLiteral("binary.cube"), QByteArray(4096, '\xff')),
                                  QStringLiteral("/nonexistent/table.cube")})
        EXPECT_EQ(renderStyle(lutStyle(broken)), plain) << qPrintable(broken);
}
