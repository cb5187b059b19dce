// Decoding across formats, depths, orientations and profiles, through the
// processor's load and the header-only size query, plus files that must be
// refused without a crash.
#include "VexaFixtures.h"
#include "TestSupport.h"
#include "vexa/QVCoreInjectorService.h"
#include "vexa/QVImageUtils.h"
#include "vexa/engine/QVColour.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <future>

#include <vips/vips8>

using namespace vexatest;

namespace {

struct LoadResult {
    QImage image;
    QSizeF canvas;
    std::optional<QVError> error;
};

LoadResult load(const QString& path, QSizeF fit)
{
    auto processor = QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>();
    std::promise<QImage> promise;
    processor->loadImageAtURL(path, fit, [&](const QImage& image) { promise.set_value(image); });
    LoadResult result;
    result.image = promise.get_future().get();
    result.canvas = processor->canvasSize();
    result.error = processor->lastError();
    return result;
}

QString fixturePath(const QString& name)
{
    static const QString dir = vantorel::test::makeTempDir(QStringLiteral("decode"));
    return QDir(dir).filePath(name);
}

struct DecodeCase {
    const char* name;
    int bits;
    int orientation;
    int colorspace; // embedded profile: 0 none, else the engine's numbering
};

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

// The scene is 300 x 200 with a bright patch near the top right; after the
// orientation is applied the photo must look like the scene, whatever the tag.
TEST_P(DecodeTable, LoadsUprightAtTheReportedSize)
{
    const DecodeCase& c = GetParam();
    const LinearImage scene = makeScene(300, 200);
    // Store the pixels so that applying the orientation gives the scene back.
    LinearImage stored = scene;
    auto transformFor = [&](int orientation) {
        LinearImage out;
        const bool swap = orientation >= 5;
        out.width = swap ? scene.height : scene.width;
        out.height = swap ? scene.width : scene.height;
        out.rgb.resize(scene.rgb.size());
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                // Inverse of the EXIF display transform: where does stored (x, y) show?
                int sx = x, sy = y;
                switch (orientation) {
                case 3: sx = scene.width - 1 - x, sy = scene.height - 1 - y; break;
                case 6: sx = scene.width - 1 - y, sy = x; break;
                case 8: sx = y, sy = scene.height - 1 - x; break;
                default: break;
                }
                std::copy_n(scene.at(sx, sy), 3, out.at(x, y));
            }
        }
        return out;
    };
    stored = transformFor(c.orientation);
    QByteArray icc;
    LinearImage written = stored;
    if (c.colorspace == 2) {
        // Adobe RGB pixels of the same colours: converted back they must match.
        icc = qvcolour::iccProfile(2);
    }
    const QString path = fixturePath(QString::fromLatin1(c.name));
    ASSERT_TRUE(writeImage(path, written, c.bits, c.orientation, icc)) << c.name;

    EXPECT_EQ(QVImageUtils::sizeForImageWithPath(path), QSizeF(300, 200)) << c.name;
    EXPECT_TRUE(QVImageUtils::canOpenImageAtURL(path));

    const LoadResult full = load(path, QSizeF());
    ASSERT_FALSE(full.image.isNull()) << c.name;
    EXPECT_EQ(full.canvas, QSizeF(300, 200));
    EXPECT_EQ(full.image.size(), QSize(300, 200));
    EXPECT_EQ(full.image.format(), c.bits == 16 ? QImage::Format_RGBA64 : QImage::Format_RGB888);
    const LinearImage decoded = fromQImage(full.image);
    if (c.colorspace == 0) {
        // Lossy formats and 8-bit rounding: a few levels on average.
        EXPECT_LT(meanDifference(decoded, scene), 3.0) << c.name;
    } else {
        // The profile was attached to sRGB numbers, so they are read as Adobe RGB:
        // colours get more saturated, but the picture is still upright.
        EXPECT_LT(meanDifference(decoded, scene), 25.0) << c.name;
        EXPECT_GT(meanDifference(decoded, scene), 0.5) << "profile ignored: " << c.name;
    }
    // Upright: the bright patch is near the top right.
    EXPECT_GT(decoded.at(232, 26)[0], 0.5f) << c.name;

    const LoadResult fitted = load(path, QSizeF(150, 150));
    EXPECT_EQ(fitted.image.size(), QSize(150, 100)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeTable,
                         ::testing::Values(DecodeCase{"plain.jpg", 8, 1, 0}, DecodeCase{"rot180.jpg", 8, 3, 0},
                                           DecodeCase{"rot90cw.jpg", 8, 6, 0}, DecodeCase{"rot90ccw.jpg", 8, 8, 0},
                                           DecodeCase{"plain.png", 8, 1, 0}, DecodeCase{"sixteen.png", 16, 1, 0},
                                           DecodeCase{"plain.tif", 8, 1, 0}, DecodeCase{"sixteen.tif", 16, 1, 0},
                                           DecodeCase{"rot90cw-sixteen.tif", 16, 6, 0},
                                           DecodeCase{"adobe-sixteen.tif", 16, 1, 2}, DecodeCase{"plain.webp", 8, 1, 0}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(Decode, HeifWhenTheLoaderIsAvailable)
{
    const QString path = fixturePath(QStringLiteral("photo.heic"));
    if (!writeImage(path, makeScene(300, 200), 8))
        GTEST_SKIP() << "no HEIF encoder in this libvips";
    const LoadResult result = load(path, QSizeF());
    ASSERT_FALSE(result.image.isNull());
    EXPECT_EQ(result.image.size(), QSize(300, 200));
}

TEST(Decode, RawThroughLibRawHonoursOrientationAndHalfSize)
{
    const LinearImage scene = makeScene(240, 160);
    const QString upright = fixturePath(QStringLiteral("upright.dng"));
    ASSERT_TRUE(writeLinearDng(upright, scene, 1));
    EXPECT_TRUE(QVImageUtils::isRawImage(upright));
    EXPECT_EQ(QVImageUtils::sizeForImageWithPath(upright), QSizeF(240, 160));
    const LoadResult full = load(upright, QSizeF());
    ASSERT_FALSE(full.image.isNull()) << (full.error ? qPrintable(full.error->localizedDescription()) : "");
    EXPECT_EQ(full.image.size(), QSize(240, 160));
    EXPECT_EQ(full.image.format(), QImage::Format_RGBA64);
    const LinearImage decoded = fromQImage(full.image);
    // Sky above ground: the top rows are brighter than the bottom ones.
    EXPECT_GT(meanLightness(decoded), 0.2);
    EXPECT_GT(decoded.at(120, 10)[1], decoded.at(120, 150)[1]);

    const QString turned = fixturePath(QStringLiteral("turned.dng"));
    ASSERT_TRUE(writeLinearDng(turned, scene, 6));
    EXPECT_EQ(QVImageUtils::sizeForImageWithPath(turned), QSizeF(160, 240));
    const LoadResult turnedFull = load(turned, QSizeF());
    EXPECT_EQ(turnedFull.image.size(), QSize(160, 240));
    EXPECT_EQ(turnedFull.canvas, QSizeF(160, 240));

    // A preview at most half the size takes LibRaw's half-size decode.
    const LoadResult half = load(upright, QSizeF(100, 100));
    EXPECT_EQ(half.image.size(), QSize(100, 67));
    EXPECT_EQ(half.canvas, QSizeF(240, 160));
}

TEST(Decode, ThumbnailsHaveTheAskedLongerSide)
{
    const QString landscape = fixturePath(QStringLiteral("thumb-landscape.jpg"));
    const QString portrait = fixturePath(QStringLiteral("thumb-portrait.jpg"));
    ASSERT_TRUE(writeImage(landscape, makeScene(1200, 800)));
    ASSERT_TRUE(writeImage(portrait, makeScene(1200, 800), 8, 6));
    EXPECT_EQ(QVImageUtils::thumbnailJPEGFromImageAtPath(landscape, 396).size(), QSize(396, 264));
    EXPECT_EQ(QVImageUtils::thumbnailJPEGFromImageAtPath(portrait, 396).size(), QSize(264, 396));
    EXPECT_TRUE(QVImageUtils::thumbnailJPEGFromImageAtPath(fixturePath(QStringLiteral("missing.jpg")), 396).isNull());
}

// A photo whose EXIF thumbnail is red while the photo is not: a thumbnail
// request no larger than the embedded one comes from it; a larger one decodes.
TEST(Decode, ThumbnailsUseALargeEnoughEmbeddedPreview)
{
    const QString photoPath = fixturePath(QStringLiteral("with-exif-thumbnail.jpg"));
    const QString thumbPath = fixturePath(QStringLiteral("red-thumbnail.jpg"));
    ASSERT_TRUE(writeImage(photoPath, makeScene(1200, 800)));
    LinearImage red;
    red.width = 400;
    red.height = 267;
    red.rgb.resize(static_cast<size_t>(red.width) * red.height * 3);
    for (size_t i = 0; i < red.rgb.size(); i += 3) {
        red.rgb[i] = 0.8f;
        red.rgb[i + 1] = red.rgb[i + 2] = 0.02f;
    }
    ASSERT_TRUE(writeImage(thumbPath, red));
    {
        auto image = Exiv2::ImageFactory::open(photoPath.toStdString());
        image->readMetadata();
        Exiv2::ExifThumb thumb(image->exifData());
        thumb.setJpegThumbnail(thumbPath.toStdString());
        image->writeMetadata();
    }
    const LinearImage embedded = fromQImage(QVImageUtils::thumbnailJPEGFromImageAtPath(photoPath, 396));
    ASSERT_EQ(embedded.width, 396);
    EXPECT_GT(embedded.at(200, 130)[0], 10 * embedded.at(200, 130)[1]);
    const LinearImage decoded = fromQImage(QVImageUtils::thumbnailJPEGFromImageAtPath(photoPath, 600));
    ASSERT_EQ(decoded.width, 600);
    EXPECT_LT(decoded.at(300, 50)[0], 2 * decoded.at(300, 50)[1]); // the sky, not the red thumbnail
}

// Grey, grey with alpha, RGB with alpha and CMYK files come out as RGB of the
// same brightness (CMYK through libvips' built-in CMYK profile).
TEST(Decode, OtherChannelLayouts)
{
    const LinearImage scene = makeScene(120, 80);
    const QString source = fixturePath(QStringLiteral("layouts-source.png"));
    ASSERT_TRUE(writeImage(source, scene));
    const double lightness = meanLightness(fromQImage(load(source, QSizeF()).image));
    vips::VImage rgb = vips::VImage::new_from_file(source.toUtf8().constData());
    struct Row {
        const char* name;
        vips::VImage image;
        double tolerance;
    } rows[] = {
        {"grey.jpg", rgb.colourspace(VIPS_INTERPRETATION_B_W), 0.03},
        {"grey-alpha.png", rgb.colourspace(VIPS_INTERPRETATION_B_W).bandjoin_const({255}), 0.03},
        {"rgb-alpha.png", rgb.bandjoin_const({255}), 0.01},
        {"cmyk.jpg", rgb.icc_export(vips::VImage::option()->set("output_profile", "cmyk")), 0.08},
    };
    for (Row& row : rows) {
        const QString path = fixturePath(QString::fromLatin1(row.name));
        row.image.write_to_file(path.toUtf8().constData());
        const LoadResult result = load(path, QSizeF());
        ASSERT_FALSE(result.image.isNull()) << row.name;
        EXPECT_EQ(result.image.size(), QSize(120, 80)) << row.name;
        EXPECT_NEAR(meanLightness(fromQImage(result.image)), lightness, row.tolerance) << row.name;
    }
}

// Files that must give an error, never a crash or a huge allocation.
TEST(Decode, BadFilesAreRefused)
{
    const QString empty = fixturePath(QStringLiteral("zero-byte.jpg"));
    QFile(empty).open(QIODevice::WriteOnly);

    const QString good = fixturePath(QStringLiteral("source.jpg"));
    ASSERT_TRUE(writeImage(good, makeScene(600, 400)));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();
    const QString truncated = fixturePath(QStringLiteral("truncated-jpeg.jpg"));
    {
        QFile out(truncated);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(bytes.size() / 2));
    }
    const QString text = fixturePath(QStringLiteral("text-named-as.jpg"));
    {
        QFile out(text);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("this is not a photo\n");
    }
    // A PNG header declaring 100000 x 100000 pixels and no data.
    const QString bomb = fixturePath(QStringLiteral("decompression-bomb.png"));
    {
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        const QByteArray ihdr = QByteArray::fromHex("0000000d49484452000186a0000186a00802000000");
        png += ihdr + QByteArray::fromHex("00000000"); // bad CRC does not matter: refused on size first
        QFile out(bomb);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(png);
    }
    const QString rawBomb = fixturePath(QStringLiteral("not-really.dng"));
    {
        QFile out(rawBomb);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("II*\0garbage", 11);
    }

    for (const QString& path : {empty, truncated, text, bomb, rawBomb, fixturePath(QStringLiteral("absent.jpg"))}) {
        const LoadResult result = load(path, QSizeF());
        EXPECT_TRUE(result.image.isNull()) << qPrintable(path);
        ASSERT_TRUE(result.error.has_value()) << qPrintable(path);
        EXPECT_FALSE(result.error->localizedDescription().isEmpty());
        EXPECT_EQ(result.canvas, QSizeF()) << qPrintable(path);
    }
    EXPECT_FALSE(QVImageUtils::canOpenImageAtURL(empty));
    EXPECT_FALSE(QVImageUtils::canOpenImageAtURL(text));
    EXPECT_FALSE(QVImageUtils::canOpenImageAtURL(bomb));
    EXPECT_EQ(QVImageUtils::sizeForImageWithPath(bomb), QSizeF(0, 0));

    // A PNG that is named .jpg is read by its content.
    const QString misnamed = fixturePath(QStringLiteral("png-named-as.jpg"));
    ASSERT_TRUE(writeImage(fixturePath(QStringLiteral("real.png")), makeScene(60, 40)));
    QFile::copy(fixturePath(QStringLiteral("real.png")), misnamed);
    EXPECT_EQ(load(misnamed, QSizeF()).image.size(), QSize(60, 40));
}

} // namespace
