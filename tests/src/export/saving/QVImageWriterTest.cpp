/*
 * Checks the path from a photo's metadata to a finished file. Properties are read from the source,
 * merged with those of the new image, adjusted by the format settings, turned into write options
 * and handed to the writer, and the saver wraps these steps with its rules for existing files. The
 * writer tests read real files back, while the merge and format tests compare property maps
 * without touching the disk. Failures come back as an optional error, so an empty result means
 * success. The vips header precedes the Qt headers so that Qt's keyword macros, such as signals
 * and slots, cannot alter it.
 */
#include <vips/vips8>

#include "export/batch/QVBatchSettingsFormat.h"
#include "export/saving/QVExportManagerHelper.h"
#include "export/saving/QVImageExportOptions.h"
#include "export/saving/QVImagePropertyKeys.h"
#include "export/saving/QVImageProperties.h"
#include "export/saving/QVImageSaver.h"
#include "export/saving/QVImageWriter.h"
#include "vexa/engine/QVColour.h"

#include "PhotoFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/mount.h>

namespace P = QVImageProperty;

namespace {

class WriterTest : public ::testing::Test {
protected:
    QDir dir{vantorel::test::makeTempDir("writer")};
    // This initialiser uses dir, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    QString source = dir.filePath("camera.jpg");

    void SetUp() override
    {
        fixtures::writePhoto(source, 64, 48);
        fixtures::addCameraMetadata(source, 300);
    }
    // Builds options the way an export does, from the properties of a 64x48 image combined with
    // those of the camera file. Tests then change single fields, so whatever they leave alone
    // still carries the camera's metadata.
    QVImageWriteOptions optionsFor(const QString& type) const
    {
        QVImageWriteOptions options = QVImageWriter::optionsFromProperties(
            type, QVExportManagerHelper::imagePropertiesForImage(fixtures::gradient(64, 48), source));
        return options;
    }
};

TEST_F(WriterTest, WrittenFilesReadBackWithTheirTypeDepthCompressionAndProfile)
{
    const QByteArray adobe = qvcolour::iccProfile(2);
    // The last three columns are what must be read back, and they differ from the request where a
    // format has no such setting. The JPEG row asks for depth 16 and compression 5 but expects 8
    // bits and 0; the 16-bit PNG keeps its depth yet also reports compression 0.
    const struct {
        const char* name;
        QString type;
        int depth;
        int compression;
        QString loader;
        int bits;
        int tiffCompression;
    } cases[] = {
        {"jpeg", "public.jpeg", 16, 5, "jpegload", 8, 0},
        {"jp2", "public.jpeg-2000", 8, 5, "jp2kload", 8, 0},
        {"tiff-lzw-8", "public.tiff", 8, 5, "tiffload", 8, 5},
        {"tiff-none-16", "public.tiff", 16, 1, "tiffload", 16, 1},
        {"tiff-packbits-16", "public.tiff", 16, 32773, "tiffload", 16, 32773},
        {"png-16", "public.png", 16, 5, "pngload", 16, 0},
        {"png-8", "public.png", 8, 5, "pngload", 8, 0},
    };
    for (const auto& c : cases) {
        QVImageWriteOptions options = optionsFor(c.type);
        options.depth = c.depth;
        options.tiffCompression = c.compression;
        options.iccProfile = adobe;
        // The neutral extension .out gives no hint of the format, so the writer has to follow the
        // type in the options.
        const QString out = dir.filePath(QString(c.name) + ".out");
        // A 16-bit request also gets a 16-bit gradient, so the JPEG row covers the reduction from
        // 16 to 8 bits as well.
        ASSERT_FALSE(QVImageWriter::writeImage(fixtures::gradient(64, 48, c.depth == 16), out, options)) << c.name;
        const fixtures::ReadBack back = fixtures::readBack(out);
        ASSERT_TRUE(back.ok) << c.name;
        // vips adds suffixes to loader names depending on where the data comes from, so just the
        // beginning is compared.
        EXPECT_TRUE(back.loader.startsWith(c.loader)) << c.name << " " << back.loader.toStdString();
        EXPECT_EQ(back.bits, c.bits) << c.name;
        EXPECT_EQ(back.bands, 3) << c.name;
        EXPECT_EQ(back.tiffCompression, c.tiffCompression) << c.name;
        EXPECT_EQ(back.icc, adobe) << c.name;
        EXPECT_EQ(back.width, 64) << c.name;
    }
}

// Values that describe the pixels must follow the new image, while those that describe the shot
// must survive. The same source therefore yields a new orientation and size, but keeps its make,
// date, position, rating and 300 dpi.
TEST_F(WriterTest, MetadataMatchesThePixels)
{
    for (const QString type : {"public.jpeg", "public.tiff", "public.png"}) {
        const QString out = dir.filePath("meta." + QVExportManagerHelper::outputExtensionForType(type));
        ASSERT_FALSE(QVImageWriter::writeImage(fixtures::gradient(64, 48), out, optionsFor(type)));
        const fixtures::ReadBack back = fixtures::readBack(out);
        const QVariantMap& m = back.exif;
        SCOPED_TRACE(type.toStdString());
        // The camera metadata carries orientation 6. Leaving it in place would make viewers turn
        // pixels that are already upright.
        EXPECT_EQ(m.value("Exif.Image.Orientation").toString(), "1");
        EXPECT_EQ(m.value("Exif.Photo.PixelXDimension").toString(), "64");
        EXPECT_EQ(m.value("Exif.Photo.PixelYDimension").toString(), "48");
        EXPECT_EQ(m.value("Exif.Image.Make").toString(), "Testcam");
        EXPECT_EQ(m.value("Exif.Photo.DateTimeOriginal").toString(), "2021:05:04 10:11:12");
        EXPECT_EQ(m.value("Exif.GPSInfo.GPSLatitudeRef").toString(), "N");
        EXPECT_EQ(m.value("Xmp.xmp.Rating").toString(), "4");
        // XMP repeats some of the Exif values, and a reader may prefer either, so both copies have
        // to agree.
        EXPECT_EQ(m.value("Xmp.tiff.Orientation").toString(), "1");
        EXPECT_EQ(m.value("Xmp.exif.PixelXDimension").toString(), "64");
        // A thumbnail carried over from the source could show a picture that no longer matches the
        // pixels.
        EXPECT_FALSE(back.hasThumbnail);
        EXPECT_NEAR(back.xdpi, 300, 0.5);
        // The IPTC city is checked for JPEG alone; the other two types make no promise about it
        // here.
        if (type == "public.jpeg") {
            EXPECT_EQ(m.value("Iptc.Application2.City").toString(), "Paris");
        }
    }
}

// Three failures in turn: no image, a missing folder and a target that must not be replaced. The
// first has its own code, 1000; the write errors carry the system's errno in userInfo, which lets
// a caller tell ENOENT from EEXIST.
TEST_F(WriterTest, ErrorsLeaveNothingBehind)
{
    const QVImageWriteOptions options = optionsFor("public.jpeg");
    const auto nullImage = QVImageWriter::writeImage(QImage(), dir.filePath("a.jpg"), options);
    ASSERT_TRUE(nullImage);
    EXPECT_EQ(nullImage->domain, "com.quorbel.image");
    EXPECT_EQ(nullImage->code, 1000);
    EXPECT_EQ(nullImage->localizedDescription(), "Failed to create image source");

    // The folder gone does not exist and the writer is expected to report that, not to create it.
    const auto vanished = QVImageWriter::writeImage(fixtures::gradient(8, 8), dir.filePath("gone/a.jpg"), options);
    ASSERT_TRUE(vanished);
    EXPECT_EQ(vanished->code, 1001);
    EXPECT_EQ(vanished->userInfo.value("errno").toInt(), ENOENT);

    // A copy is changed, so the options used above stay as they were.
    QVImageWriteOptions keep = options;
    keep.replaceExisting = false;
    QFile existing(dir.filePath("kept.jpg"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    const auto refused = QVImageWriter::writeImage(fixtures::gradient(8, 8), existing.fileName(), keep);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->userInfo.value("errno").toInt(), EEXIST);
    // The content is read again because an error alone would not prove that the old file was left
    // untouched.
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "mine");
    // No private file left beside the targets.
    EXPECT_EQ(dir.entryList(QDir::Hidden | QDir::Files).filter(QRegularExpression("^\\.")).size(), 0);
}

TEST_F(WriterTest, AFullDiskIsAFailureAndLeavesNoPartialFile)
{
    const QString mountPoint = dir.filePath("small");
    QDir().mkpath(mountPoint);
    // Mounting needs privileges that a normal test run may lack, so the test is skipped in that
    // case instead of failing.
    if (mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    // At 800x600 with three channels the pixels take 1,440,000 bytes at 8 bits and twice that at
    // 16. With compression 1, which stores them uncompressed, they cannot fit in the 65,536 bytes
    // of the mount, so the write has to fail partway.
    const auto error = QVImageWriter::writeImage(fixtures::gradient(800, 600), mountPoint + "/big.tif",
                                                 [&] {
                                                     QVImageWriteOptions o = optionsFor("public.tiff");
                                                     o.tiffCompression = 1;
                                                     o.depth = 16;
                                                     return o;
                                                 }());
    // These checks are EXPECT and not ASSERT so that a failure still reaches umount below; a
    // return here would leave the folder mounted.
    EXPECT_TRUE(error);
    EXPECT_TRUE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden).isEmpty());
    umount(QFile::encodeName(mountPoint).constData());
}

// The two levels have opposite rules. At the top the written value wins, so orientation 1 beats 6;
// inside a group the source wins, so PixelXDimension becomes 20 and not 10. Neither map names a
// DPI, so the merged DPI of 300 comes from the source's TIFF XResolution.
TEST(MergeTest, PrecedenceAndTheDPIRule)
{
    const QVariantMap written{{P::Orientation, 1},
                              {P::PixelWidth, 10},
                              {P::Exif, QVariantMap{{"ExposureTime", 0.5}, {"PixelXDimension", 10}}},
                              {P::TIFF, QVariantMap{{"Orientation", 1}}}};
    const QVariantMap original{{P::Orientation, 6},
                               {P::PixelWidth, 20},
                               {"Only", "source"},
                               {P::Exif, QVariantMap{{"PixelXDimension", 20}, {"FNumber", 2.8}}},
                               {P::TIFF, QVariantMap{{"Make", "Cam"}, {"XResolution", 300}}},
                               {P::GPS, QVariantMap{{"GPSLatitudeRef", "N"}}}};
    const QVariantMap merged = QVExportManagerHelper::mergeProperties(written, original, false);
    const struct {
        const char* what;
        QVariant got;
        QVariant expected;
    } rows[] = {
        {"top level: written wins", merged.value(P::Orientation), 1},
        {"top level only in source stays", merged.value("Only"), "source"},
        {"group union: written's own", merged.value(P::Exif).toMap().value("ExposureTime"), 0.5},
        {"group union: source wins", merged.value(P::Exif).toMap().value("PixelXDimension"), 20},
        {"group union: source's own", merged.value(P::Exif).toMap().value("FNumber"), 2.8},
        {"group only in source is kept whole", merged.value(P::GPS).toMap().value("GPSLatitudeRef"), "N"},
        {"DPI from TIFF resolution", merged.value(P::DPIWidth), 300},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.expected) << r.what;
    // With nothing written the result is empty, even though the source map has plenty to offer.
    EXPECT_TRUE(QVExportManagerHelper::mergeProperties({}, original, false).isEmpty());
}

// A raw source gets 240 whether or not it names a resolution. For other sources a TIFF resolution
// of 300 becomes the DPI, an existing DPI of 180 stays when there is no TIFF resolution, and with
// neither the key is absent.
TEST(MergeTest, DPICases)
{
    const QVariantMap written{{P::PixelWidth, 10}};
    const struct {
        const char* name;
        QVariantMap original;
        bool raw;
        // An invalid QVariant stands for a missing key, since that is what QMap::value returns for
        // one.
        QVariant dpi;
    } cases[] = {
        {"raw ignores its resolution", {{P::TIFF, QVariantMap{{"XResolution", 300}}}}, true, 240},
        {"raw without resolution", {}, true, 240},
        {"300 dpi kept", {{P::TIFF, QVariantMap{{"XResolution", 300}}}}, false, 300},
        {"no resolution adds none", {}, false, QVariant()},
        {"own DPI without TIFF resolution stays", {{P::DPIWidth, 180}}, false, 180},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVExportManagerHelper::mergeProperties(written, c.original, c.raw).value(P::DPIWidth), c.dpi) << c.name;
}

// For TIFF, the format's own options decide compression and depth, and the type is matched without
// regard to case. Without those options both values are absent from the result, although the
// merged map came in with depth 8. Other types ignore the TIFF options: PackBits and 16 are
// offered, yet the result says 5 and 8.
TEST(FormatOptionsTest, TIFFGetsItsCompressionAndDepthOtherTypesLZW)
{
    const QVariantMap merged{{P::Depth, 8}, {P::TIFF, QVariantMap{{"Make", "Cam"}}}};
    auto tiffOptions = std::make_shared<QVBatchTiffImageProperties>();
    tiffOptions->setCompressionType(QVBatchTitledValue{"PackBits", 32773});
    tiffOptions->setDepth(QVBatchTitledValue{"16 Bits", 16});
    const struct {
        QString type;
        bool withTiff;
        QVariant compression;
        QVariant depth;
    } cases[] = {
        {"public.tiff", true, 32773, 16},
        {"PUBLIC.TIFF", true, 32773, 16},
        {"public.tiff", false, QVariant(), QVariant()},
        {"public.jpeg", true, 5, 8},
        {"public.png", true, 5, 8},
    };
    for (const auto& c : cases) {
        QVBatchSettingsFormat format;
        format.setExportType(c.type);
        format.setQuality(0.6);
        if (c.withTiff)
            format.setTiffImageProperties(tiffOptions);
        const QVariantMap result = QVExportManagerHelper::applyFormatOptions(merged, format);
        EXPECT_EQ(result.value(P::TIFF).toMap().value("Compression"), c.compression) << c.type.toStdString();
        EXPECT_EQ(result.value(P::Depth), c.depth) << c.type.toStdString();
        // Compression is added to the TIFF group without replacing it, so entries such as the make
        // must still be there.
        EXPECT_EQ(result.value(P::TIFF).toMap().value("Make"), "Cam");
        // The expected quality is read from the format rather than repeated as 0.6, so the check
        // follows whatever the setter stored.
        EXPECT_DOUBLE_EQ(result.value(P::LossyCompressionQuality).toDouble(), format.quality());
    }
}

// The source gets 200 dpi with its pixels and no camera metadata, so there is no Exif resolution
// to take the value from. It is checked twice: in the collected properties and in the file saved
// from them.
TEST(FormatOptionsTest, AJFIFOnlyResolutionIsKept)
{
    const QDir dir(vantorel::test::makeTempDir());
    const QString source = dir.filePath("jfif.jpg");
    fixtures::writePhoto(source, 32, 32, 200);
    QVBatchSettingsFormat format;
    format.setExportType("public.jpeg");
    format.setQuality(0.9);
    const QVariantMap properties = QVExportManagerHelper::imagePropertiesForImage(fixtures::gradient(32, 32), source, format);
    EXPECT_NEAR(properties.value(P::DPIWidth).toDouble(), 200, 0.01);
    const QString out = dir.filePath("out.jpg");
    ASSERT_FALSE(QVImageSaver::saveImage(fixtures::gradient(32, 32), source, out, "public.jpeg", true, &format, {}));
    EXPECT_NEAR(fixtures::readBack(out).xdpi, 200, 0.5);
}

// A type without an entry comes back unchanged, as the last row shows, so callers get a usable
// text even for unknown types.
TEST(ExtensionTest, Table)
{
    const struct {
        QString type;
        QString extension;
    } cases[] = {{"public.jpeg-2000", "jp2"}, {"com.adobe.photoshop-image", "psd"}, {"public.jpeg", "jpeg"},
                 {"public.tiff", "tiff"},     {"public.png", "png"},                 {"org.example.unknown", "org.example.unknown"}};
    for (const auto& c : cases)
        EXPECT_EQ(QVExportManagerHelper::outputExtensionForType(c.type), c.extension) << c.type.toStdString();
}

// Compression 5 is present although the default type is JPEG, which matches the value that
// applyFormatOptions gives to types other than TIFF.
TEST(ExportOptionsTest, Defaults)
{
    const QVImageExportOptions options = QVImageExportOptions::defaultOptions();
    EXPECT_EQ(options.type(), "public.jpeg");
    EXPECT_EQ(options.depth(), 8u);
    EXPECT_DOUBLE_EQ(options.paramsDic().value(P::LossyCompressionQuality).toDouble(), 0.85);
    EXPECT_EQ(options.paramsDic().value(P::TIFF).toMap().value("Compression"), 5);
    EXPECT_TRUE(options.description().contains("depth: 8, type: public.jpeg"));
}

// The existing file holds one byte, so its size tells the outcome: 1 means it was left alone, and
// more means a photo replaced it.
TEST(SaverTest, CollisionsAndOverwrite)
{
    const QDir dir(vantorel::test::makeTempDir());
    const QString source = dir.filePath("src.jpg");
    fixtures::writePhoto(source, 16, 16);
    const QString target = dir.filePath("out.jpeg");
    // A new QFileInfo is made per call because the class caches what it has read, and a kept one
    // could report the old size after a save.
    auto sizeOf = [](const QString& p) { return QFileInfo(p).size(); };
    QFile placeholder(target);
    ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
    placeholder.write("x");
    placeholder.close();

    // Not overwriting and no block: the file stays.
    const auto kept = QVImageSaver::saveImage(fixtures::gradient(16, 16), source, target, "public.jpeg", false, nullptr, {});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->code, 1001);
    EXPECT_EQ(sizeOf(target), 1);
    // The block's other name is written; the existing file stays.
    QString written;
    // The last argument receives the path that was really used, which a caller cannot know
    // beforehand when the block picks another name.
    EXPECT_FALSE(QVImageSaver::saveImage(fixtures::gradient(16, 16), source, target, "public.jpeg", false, nullptr,
                                         [&](const QString&) { return dir.filePath("out_2.jpeg"); }, {}, &written));
    EXPECT_EQ(written, dir.filePath("out_2.jpeg"));
    EXPECT_EQ(sizeOf(target), 1);
    // The block answering the same path replaces it; so does overwrite.
    EXPECT_FALSE(QVImageSaver::saveImage(fixtures::gradient(16, 16), source, target, "public.jpeg", false, nullptr,
                                         [](const QString& p) { return p; }));
    EXPECT_GT(sizeOf(target), 1);
    // A null image is refused with the same code 1000 that the writer gives, and not with the code
    // 1001 of a collision.
    EXPECT_EQ(QVImageSaver::saveImage(QImage(), source, target, "public.jpeg")->code, 1000);
}

TEST(SourcePropertiesTest, ReadsSizesDepthResolutionAndGroups)
{
    const QDir dir(vantorel::test::makeTempDir());
    const QString tiff = dir.filePath("s.tif");
    fixtures::writePhoto(tiff, 30, 20, 150);
    // The 0 passes no resolution with the metadata, so the 150 dpi written with the pixels is what
    // has to come back below.
    fixtures::addCameraMetadata(tiff, 0);
    const QVariantMap p = QVImageProperties::imagePropertiesAtPath(tiff);
    EXPECT_EQ(p.value(P::Depth).toInt(), 8);
    EXPECT_EQ(p.value(P::Orientation).toInt(), 6);
    EXPECT_NEAR(p.value(P::DPIWidth).toDouble(), 150, 0.01);
    EXPECT_EQ(p.value(P::TIFF).toMap().value("Make"), "Testcam");
    EXPECT_EQ(p.value(P::GPS).toMap().value("GPSLatitudeRef"), "N");
    // A missing file is no error here: the result is simply an empty map.
    EXPECT_TRUE(QVImageProperties::imagePropertiesAtPath(dir.filePath("missing.jpg")).isEmpty());
}

} // namespace
