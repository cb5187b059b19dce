// Lens correction: a lens with strong barrel distortion in lensfun's database
// distorts a photo of straight lines (lensfun's own model, run forwards); the
// photo names camera and lens in its EXIF; correction makes the lines
// measurably straighter. Unknown lenses and photos without metadata are left
// exactly as they are.
#include "TestSupport.h"
#include "vexa/ops/QVSpatialOp.h"
#include "vexa/ops/lens/QVLensDatabase.h"
#include "vexa/ops/lens/QVLensSpec.h"

#include <QDir>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <lensfun/lensfun.h>
#include <vips/vips8>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;
const char* const kMaker = "Canon";
const char* const kCamera = "Canon EOS 650D";
const char* const kLens = "Canon EF-S 10-22mm f/3.5-4.5 USM"; // ptlens at 10 mm: strong barrel
constexpr double kFocal = 10.0;

// Light grey with dark horizontal lines two pixels thick.
QVFloatImage lines()
{
    QVFloatImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.rgb.assign(static_cast<size_t>(kWidth) * kHeight * 3, 0.6f);
    for (double share : {0.12, 0.5, 0.88}) {
        const int y0 = static_cast<int>(share * kHeight);
        for (int y = y0; y < y0 + 2; ++y)
            std::fill_n(image.row(y), kWidth * 3, 0.05f);
    }
    return image;
}

QVLensSpec canonSpec(const char* lens = kLens)
{
    QVLensSpec spec;
    spec.cameraMaker = QString::fromLatin1(kMaker);
    spec.cameraModel = QString::fromLatin1(kCamera);
    spec.lensModel = QString::fromLatin1(lens);
    spec.focalLength = kFocal;
    spec.aperture = 8.0;
    return spec;
}

// Makes the image look as if the lens had taken it (lensfun's reverse transform).
QVFloatImage distort(const QVFloatImage& straight)
{
    const QVLensDatabase::Match match = QVLensDatabase::shared().find(canonSpec());
    EXPECT_TRUE(match);
    QVFloatImage out = straight;
    lfModifier modifier(match.lens, match.cropFactor, straight.width, straight.height);
    modifier.Initialize(match.lens, LF_PF_F32, kFocal, 8.0f, 1000.0f, 1.0f, LF_RECTILINEAR, LF_MODIFY_DISTORTION, true);
    std::vector<float> coords(static_cast<size_t>(straight.width) * 2);
    for (int y = 0; y < straight.height; ++y) {
        modifier.ApplyGeometryDistortion(0, y, straight.width, 1, coords.data());
        for (int x = 0; x < straight.width; ++x) {
            const int sx = std::clamp(static_cast<int>(std::lround(coords[x * 2])), 0, straight.width - 1);
            const int sy = std::clamp(static_cast<int>(std::lround(coords[x * 2 + 1])), 0, straight.height - 1);
            std::copy_n(straight.row(sy) + sx * 3, 3, out.row(y) + x * 3);
        }
    }
    return out;
}

// How far the top line bows: the spread of its darkness centroid across the
// middle 90% of the columns, in pixels. A straight line gives about zero.
double bow(const QVFloatImage& image)
{
    double lowest = 1e9, highest = -1e9;
    for (int x = image.width / 20; x < image.width * 19 / 20; ++x) {
        double weight = 0, sum = 0;
        for (int y = 0; y < image.height / 3; ++y) {
            const double dark = std::max(0.0, 0.5 - image.row(y)[x * 3 + 1]);
            weight += dark;
            sum += dark * y;
        }
        if (weight <= 0)
            continue;
        lowest = std::min(lowest, sum / weight);
        highest = std::max(highest, sum / weight);
    }
    return highest - lowest;
}

const QVSpatialOp& lensOp()
{
    const QVSpatialOp* op = QVFindSpatialOp(QStringLiteral("VEXALensCorrectionEffect"));
    EXPECT_NE(op, nullptr);
    return *op;
}

const std::vector<double> kAll{1.0, 1.0, 1.0};

// A JPEG of the image whose EXIF names the given camera and lens (empty: no EXIF).
QString writePhoto(const QVFloatImage& image, const QString& name, const char* lens)
{
    static const bool started = VIPS_INIT("lens-tests") == 0;
    EXPECT_TRUE(started);
    std::vector<unsigned char> bytes(image.rgb.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(std::clamp(std::pow(image.rgb[i], 1 / 2.2f), 0.0f, 1.0f) * 255 + 0.5f);
    static const QString dir = vantorel::test::makeTempDir(QStringLiteral("lens"));
    const QString path = QDir(dir).filePath(name);
    vips::VImage::new_from_memory(bytes.data(), bytes.size(), image.width, image.height, 3, VIPS_FORMAT_UCHAR)
        .jpegsave(path.toUtf8().constData(), vips::VImage::option()->set("strip", true));
    if (lens) {
        auto photo = Exiv2::ImageFactory::open(path.toStdString());
        photo->readMetadata();
        Exiv2::ExifData& exif = photo->exifData();
        exif["Exif.Image.Make"] = kMaker;
        exif["Exif.Image.Model"] = kCamera;
        exif["Exif.Photo.LensModel"] = lens;
        exif["Exif.Photo.FocalLength"] = Exiv2::URational(10, 1);
        exif["Exif.Photo.FNumber"] = Exiv2::URational(8, 1);
        photo->writeMetadata();
    }
    return path;
}

} // namespace

TEST(LensSpec, ReadsCameraAndLensFromTheExif)
{
    const auto spec = QVLensSpec::fromFile(writePhoto(lines(), QStringLiteral("tagged.jpg"), kLens));
    ASSERT_TRUE(spec.has_value());
    EXPECT_EQ(spec->cameraMaker, QLatin1String(kMaker));
    EXPECT_EQ(spec->cameraModel, QLatin1String(kCamera));
    EXPECT_EQ(spec->lensModel, QLatin1String(kLens));
    EXPECT_DOUBLE_EQ(spec->focalLength, 10.0);
    EXPECT_DOUBLE_EQ(spec->aperture, 8.0);
    EXPECT_TRUE(spec->isUsable());
}

TEST(LensSpec, PhotosWithoutMetadataOrFilesThatAreNoPhotos)
{
    const auto untagged = QVLensSpec::fromFile(writePhoto(lines(), QStringLiteral("untagged.jpg"), nullptr));
    EXPECT_FALSE(untagged && untagged->isUsable());
    EXPECT_FALSE(QVLensSpec::fromFile(QStringLiteral("/nonexistent/photo.jpg")).has_value());
    const QString junk = QDir(vantorel::test::makeTempDir(QStringLiteral("junk"))).filePath(QStringLiteral("junk.jpg"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    static const char kJunk[] = "\xff\xd8\xff\xe1\x00\x10" "Exif\0\0MM\0*\0\0\0\x08garbage";
    file.write(kJunk, sizeof kJunk - 1);
    file.close();
    EXPECT_FALSE(QVLensSpec::fromFile(junk).has_value() && QVLensSpec::fromFile(junk)->isUsable());
}

TEST(LensCorrection, StraightensLinesTheLensBent)
{
    const QVFloatImage straight = lines();
    const QVFloatImage distorted = distort(straight);
    const auto spec = QVLensSpec::fromFile(writePhoto(distorted, QStringLiteral("distorted.jpg"), kLens));
    ASSERT_TRUE(spec && spec->isUsable());
    QVSpatialContext context;
    context.lens = std::make_shared<QVLensSpec>(*spec);
    QVFloatImage corrected = distorted;
    lensOp().apply(corrected, {1.0, 0.0, 0.0}, context);
    const double before = bow(distorted), after = bow(corrected);
    EXPECT_LT(bow(straight), 1.0);
    EXPECT_GT(before, 4.0) << "the fixture must be visibly bent";
    EXPECT_LT(after, before * 0.25) << "bow " << before << " px -> " << after << " px";
}

// Rendering a crop of the canvas corrects it the same way as the whole frame does.
TEST(LensCorrection, CropOfTheCanvasMatchesTheWholeFrame)
{
    constexpr int kTop = 83;
    const QVFloatImage distorted = distort(lines());
    QVSpatialContext whole;
    whole.lens = std::make_shared<QVLensSpec>(canonSpec());
    QVFloatImage full = distorted;
    lensOp().apply(full, kAll, whole);
    QVSpatialContext part = whole;
    part.canvasRect = QRectF(0.5, kTop / double(kHeight), 0.5, 0.5); // rows off the correction grid
    QVFloatImage quarter;
    quarter.width = kWidth / 2;
    quarter.height = kHeight / 2;
    for (int y = 0; y < quarter.height; ++y)
        quarter.rgb.insert(quarter.rgb.end(), distorted.row(y + kTop) + kWidth / 2 * 3, distorted.row(y + kTop) + kWidth * 3);
    lensOp().apply(quarter, kAll, part);
    // Away from the crop's own edges (where sampling clamps), the two agree to
    // lensfun's single-precision coordinates: across the lines' sharp edges
    // (0.55 per pixel) 0.01 is a fiftieth of a pixel.
    double worst = 0;
    for (int y = 40; y < quarter.height - 40; ++y)
        for (int x = 40; x < quarter.width - 40; ++x)
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::fabs(double(quarter.row(y)[x * 3 + k]) - full.row(y + kTop)[(x + kWidth / 2) * 3 + k]));
    EXPECT_LT(worst, 0.01);
}

// Lateral chromatic aberration: the lens images red and blue at slightly
// different scales than green. A white line near the edge, given the lens's
// colour fringes, has its channels lined up again after correction.
TEST(LensCorrection, ChannelsLineUpAgainAfterChromaticAberration)
{
    QVFloatImage line;
    line.width = kWidth;
    line.height = kHeight;
    line.rgb.assign(static_cast<size_t>(kWidth) * kHeight * 3, 0.02f);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 1150; x < 1153; ++x)
            std::fill_n(line.row(y) + x * 3, 3, 0.9f);
    const QVLensDatabase::Match match = QVLensDatabase::shared().find(canonSpec());
    ASSERT_TRUE(match);
    QVFloatImage fringed = line;
    {
        lfModifier modifier(match.lens, match.cropFactor, kWidth, kHeight);
        modifier.Initialize(match.lens, LF_PF_F32, kFocal, 8.0f, 1000.0f, 1.0f, LF_RECTILINEAR, LF_MODIFY_TCA, true);
        std::vector<float> coords(static_cast<size_t>(kWidth) * 6);
        for (int y = 0; y < kHeight; ++y) {
            modifier.ApplySubpixelDistortion(0, y, kWidth, 1, coords.data());
            for (int x = 0; x < kWidth; ++x)
                for (int k = 0; k < 3; ++k) {
                    // Linear interpolation along the row is enough: the shift is horizontal at mid-height.
                    const float sx = std::clamp(coords[x * 6 + k * 2], 0.0f, kWidth - 1.001f);
                    const int x0 = static_cast<int>(sx);
                    const float f = sx - x0;
                    fringed.row(y)[x * 3 + k] = line.row(y)[x0 * 3 + k] * (1 - f) + line.row(y)[(x0 + 1) * 3 + k] * f;
                }
        }
    }
    // Horizontal centroid of one channel of the middle row around the line.
    auto centroid = [](const QVFloatImage& image, int channel) {
        double weight = 0, sum = 0;
        for (int x = 1120; x < 1185; ++x) {
            const double v = std::max(0.0, image.row(kHeight / 2)[x * 3 + channel] - 0.02);
            weight += v;
            sum += v * x;
        }
        return sum / weight;
    };
    QVSpatialContext context;
    context.lens = std::make_shared<QVLensSpec>(canonSpec());
    QVFloatImage corrected = fringed;
    lensOp().apply(corrected, {0.0, 0.0, 1.0}, context);
    const double before = std::fabs(centroid(fringed, 0) - centroid(fringed, 1));
    const double after = std::fabs(centroid(corrected, 0) - centroid(corrected, 1));
    EXPECT_GT(before, 0.1) << "the fixture must show a fringe";
    EXPECT_LT(after, before * 0.25) << "red against green " << before << " px -> " << after << " px";
}

TEST(LensCorrection, VignettingBrightensTheCorners)
{
    QVFloatImage flat;
    flat.width = 600;
    flat.height = 400;
    flat.rgb.assign(static_cast<size_t>(600) * 400 * 3, 0.3f);
    QVSpatialContext context;
    auto spec = canonSpec();
    spec.aperture = 3.5; // wide open: the entry's strongest fall-off
    context.lens = std::make_shared<QVLensSpec>(spec);
    lensOp().apply(flat, {0.0, 1.0, 0.0}, context);
    EXPECT_GT(flat.row(2)[2 * 3 + 1], flat.row(200)[300 * 3 + 1] * 1.2f);
}

struct UnchangedCase {
    const char* name;
    std::optional<QVLensSpec> spec;
    std::vector<double> values;
};

TEST(LensCorrection, UnknownLensesAndNothingAskedLeaveThePixelsAlone)
{
    QVLensSpec noFocal = canonSpec();
    noFocal.focalLength = 0;
    const std::vector<UnchangedCase> cases{
        {"unknown lens", canonSpec("Zorvath Hyperprime 17.5mm f/0.7"), kAll},
        {"no focal length", noFocal, kAll},
        {"no metadata", std::nullopt, kAll},
        {"every correction off", canonSpec(), {0.0, 0.0, 0.0}},
    };
    const QVFloatImage original = distort(lines());
    for (const UnchangedCase& c : cases) {
        QVSpatialContext context;
        if (c.spec)
            context.lens = std::make_shared<QVLensSpec>(*c.spec);
        QVFloatImage image = original;
        lensOp().apply(image, c.values, context);
        EXPECT_EQ(image.rgb, original.rgb) << c.name;
    }
}
