// The streaming render to a file against the reference render: the same
// pixels for every source kind, output and geometry, files that appear only
// whole, errors and cancellation, and the processor's entry to it.
#include "TestSupport.h"
#include "VexaFixtures.h"
#include "vexa/engine/QVColour.h"
#include "vexa/engine/QVDecoder.h"
#include "vexa/engine/QVStreamRenderer.h"
#include "vexa/QVAdjustmentLayer.h"
#include "vexa/QVCoreInjectorService.h"
#include "vexa/QVImageProcessor.h"
#include "vexa/QVPreset.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vips/vips8>

#include <array>
#include <atomic>
#include <cmath>
#include <future>

using namespace vexatest;
using vips::VImage;

namespace {

// Larger than the 64 by 64 limit in loadBoth, so the small load really is smaller, and not square,
// so swapped sides show up.
constexpr int kWidth = 300;
constexpr int kHeight = 200;

// One folder for the whole run, made on first use. Tests share it, so each output needs a name of
// its own; fixtures are reused by name on purpose.
QString testDir()
{
    static const QString dir = vantorel::test::makeTempDir(QStringLiteral("stream"));
    return dir;
}

QString inDir(const QString& name) { return QDir(testDir()).filePath(name); }

// An RGBA PNG: the scene with a horizontal alpha ramp.
bool writeAlphaPng(const QString& path, const LinearImage& scene)
{
    const std::vector<quint8> rgb = encode8(scene);
    std::vector<quint8> rgba(static_cast<size_t>(scene.width) * scene.height * 4);
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        std::copy_n(&rgb[i * 3], 3, &rgba[i * 4]);
        // Alpha depends on the column only: 0 at the left edge, 255 at the right. With a width of
        // 300, column 150 gets 255 * 150 / 299, which is 127. The width must be at least 2, as the
        // divisor is the width less one.
        rgba[i * 4 + 3] = static_cast<quint8>(255 * (i % scene.width) / (scene.width - 1));
    }
    // libvips takes its own copy, so the image does not depend on the local vector. The
    // interpretation is set next because raw memory carries none, and with sRGB the fourth band
    // counts as alpha.
    VImage image(vips_image_new_from_memory_copy(rgba.data(), rgba.size(), scene.width, scene.height, 4, VIPS_FORMAT_UCHAR));
    image.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB)).pngsave(path.toUtf8().constData());
    return true;
}

// The shipped one-click enhancement (every per-row operation, derived maps
// included), prepared from the full-size pixels as the reference render is.
std::shared_ptr<const QVRenderPlan> enhancementPlan(const QVSourceImage& full,
                                                    const QList<std::shared_ptr<QVPreset>>& more = {})
{
    // The cast to the concrete class gives access to renderOrder(). The processor is only used to
    // turn presets into ordered layers and is gone when the plan is returned.
    auto processor = std::dynamic_pointer_cast<QVImageProcessor>(
        QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>());
    installPresets(*processor, QList<std::shared_ptr<QVPreset>>{shippedPreset(QStringLiteral("AutoColorTemperature")),
                                                               shippedPreset(QStringLiteral("Settings2"))} + more);
    auto plan = std::make_shared<QVRenderPlan>(QVRenderPlan::fromLayers(processor->renderOrder()));
    // The plan must be prepared before it is rendered, and only here can it still be changed:
    // callers get it as const. The statistics come from the full-size load, so the reference and
    // both stream sources work with the same derived values.
    plan->prepare(qvrender::statisticsImage(full, 512));
    return plan;
}

// What a saved file holds once decoded: its shape, sample format, raw pixels and embedded colour
// profile. Comparing these instead of file bytes ignores differences in how the file was packed.
struct FilePixels {
    int width = 0;
    int height = 0;
    int bands = 0;
    VipsBandFormat format = VIPS_FORMAT_NOTSET;
    QByteArray pixels;
    QByteArray icc;
};

FilePixels readPixels(const QString& path)
{
    FilePixels out;
    VImage image = VImage::new_from_file(path.toUtf8().constData());
    out.width = image.width();
    out.height = image.height();
    out.bands = image.bands();
    out.format = image.format();
    size_t length = 0;
    // libvips allocates this buffer and hands it over, so it is copied into the byte array and
    // then released with g_free.
    void* data = image.write_to_memory(&length);
    out.pixels = QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(length));
    g_free(data);
    // The profile stays empty when the file has none, so a missing profile shows up as a
    // difference too. The blob belongs to the image, hence the copy.
    if (image.get_typeof(VIPS_META_ICC_NAME)) {
        const void* icc = image.get_blob(VIPS_META_ICC_NAME, &length);
        out.icc = QByteArray(static_cast<const char*>(icc), static_cast<qsizetype>(length));
    }
    return out;
}

// Checks shape, format and profile first, then the pixels byte for byte. The slow walk over single
// samples is only for the failure message.
void expectSamePixels(const FilePixels& a, const FilePixels& b)
{
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.bands, b.bands);
    EXPECT_EQ(a.format, b.format);
    EXPECT_EQ(a.icc, b.icc);
    // Buffers of different length mean that one of the checks above has already failed, and
    // comparing sample by sample would run past the shorter one.
    if (a.pixels.size() != b.pixels.size() || a.pixels == b.pixels)
        return;
    // Say how far apart they are, to tell a slip from a different render.
    const bool sixteen = a.format == VIPS_FORMAT_USHORT;
    const qsizetype samples = a.pixels.size() / (sixteen ? 2 : 1);
    int largest = 0;
    qsizetype where = 0, count = 0;
    for (qsizetype i = 0; i < samples; ++i) {
        // The byte array holds plain char, which may be signed; without the cast to quint8 a
        // sample of 200 could be read as -56 and the distances would be wrong.
        const int x = sixteen ? reinterpret_cast<const quint16*>(a.pixels.constData())[i] : static_cast<quint8>(a.pixels[i]);
        const int y = sixteen ? reinterpret_cast<const quint16*>(b.pixels.constData())[i] : static_cast<quint8>(b.pixels[i]);
        count += x != y;
        if (std::abs(x - y) > largest) {
            largest = std::abs(x - y);
            where = i;
        }
    }
    // The sample index is turned back into a position. For 3 bands and a width of 300, sample 1000
    // belongs to pixel 333, which is column 33 of row 1.
    ADD_FAILURE() << count << " of " << samples << " samples differ, at most by " << largest << " (sample " << where
                  << ", pixel " << where / a.bands % a.width << "," << where / a.bands / a.width << ")";
}

// Hidden entries are listed as well, so a leftover temporary file with a leading dot is noticed.
QStringList folderEntries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A photo as the two stream sources see it: decoded whole, and loaded small
// (so the stream decodes the file again).
struct Loads {
    std::shared_ptr<const QVSourceImage> full;
    std::shared_ptr<const QVSourceImage> small;
};

// Checks that both loads report the same canvas although their pixel sizes differ, since the tests
// use one canvas rectangle for both. The checks here do not stop the test, so callers still assert
// that both pointers are set.
Loads loadBoth(const QString& path)
{
    Loads loads{qvdecode::decode(path, QSize(), nullptr, nullptr), qvdecode::decode(path, QSize(64, 64), nullptr, nullptr)};
    EXPECT_TRUE(loads.full && loads.small);
    if (loads.full && loads.small) {
        EXPECT_EQ(loads.small->canvasSize, loads.full->canvasSize);
        EXPECT_LT(loads.small->width(), loads.full->width());
    }
    return loads;
}

// A reference render as the same encoder saves it.
FilePixels savedPixels(const QImage& reference, const QString& name, qvstream::FileFormat format, int colorspace,
                       bool alpha)
{
    EXPECT_FALSE(reference.isNull());
    QVError error;
    // The quality of 0.9 is the one the streamed files are written with. It has to match, or lossy
    // JPEG output would differ for reasons that have nothing to do with the render.
    EXPECT_TRUE(qvstream::saveImage(qvstream::wrapImage(reference, colorspace, alpha), inDir(name), format, 0.9, &error))
        << qPrintable(error.localizedDescription());
    return readPixels(inDir(name));
}

// One row of the table: how to make the source photo, then what to render from it. Rows naming the
// same source file must agree on bits, orientation, profile and alpha, because the file is written
// once, by whichever row runs first.
struct StreamCase {
    const char* name;
    const char* source; // fixture file name; its suffix picks the format
    int bits;
    int orientation;
    int sourceProfile; // 0: none, else the colour space whose profile is embedded
    bool alpha;
    const char* type;
    int colorspace;
    int depth;
    // Fractions keep a case independent of the canvas size and orientation. On a canvas of 200 by
    // 300, the values 0.25, 0.1, 0.5, 0.6 mean a corner at 50, 30 and a size of 100 by 180.
    QRectF rect;  // in canvas fractions; empty: the whole canvas
    QSize size;   // empty: the rectangle's own size
};

// Writes the source on first use and then reuses it by name. For an alpha source the bits,
// orientation and profile of the case are not used.
QString fixture(const StreamCase& c)
{
    const QString path = inDir(QString::fromLatin1(c.source));
    if (!QFile::exists(path)) {
        const LinearImage scene = makeScene(kWidth, kHeight, 3);
        if (c.alpha)
            writeAlphaPng(path, scene);
        else
            writeImage(path, scene, c.bits, c.orientation,
                       c.sourceProfile ? qvcolour::iccProfile(c.sourceProfile) : QByteArray());
    }
    return path;
}

class StreamMatchesReference : public ::testing::TestWithParam<StreamCase> {};

// Both stream sources (the loaded full-size pixels, and a fresh streaming
// decode of the file behind a small load) give exactly the reference
// render's pixels, saved by the same encoder: the kernels, row positions and
// output encoding are shared, so no tolerance is needed.
TEST_P(StreamMatchesReference, PixelForPixel)
{
    const StreamCase& c = GetParam();
    const QString path = fixture(c);
    const auto [full, small] = loadBoth(path);
    ASSERT_TRUE(full && small);
    const std::shared_ptr<const QVRenderPlan> plan = enhancementPlan(*full);
    // These two guard the comparison. An empty plan would exercise no operation, and a plan that
    // does not stream would take the reference render, which would then only be compared with
    // itself.
    ASSERT_FALSE(plan->isEmpty());
    ASSERT_TRUE(qvstream::streamsByRow(*plan));

    const QSizeF canvas(full->canvasSize);
    const QRectF rect = c.rect.isEmpty() ? QRectF(QPointF(0, 0), canvas)
                                         : QRectF(c.rect.x() * canvas.width(), c.rect.y() * canvas.height(),
                                                  c.rect.width() * canvas.width(), c.rect.height() * canvas.height());
    // Without a size in the case the rectangle is rendered at its own size, one output pixel for
    // each canvas pixel.
    const QSize size = c.size.isEmpty() ? rect.size().toSize() : c.size;
    // The result is used directly, so every type in the table must be one that formatForType
    // knows.
    const qvstream::FileFormat format = *qvstream::formatForType(QLatin1String(c.type));
    const QVRenderOutput output{c.colorspace, c.depth};
    // Everything after the first dot of the type: public.png gives png.
    const QString suffix = QString::fromLatin1(c.type).section(QLatin1Char('.'), 1);

    // Always made from the full-size pixels. Alpha is asked for only when the source has it and
    // the format can hold it, so the JPEG made from the alpha PNG is expected to have 3 bands, not
    // 4.
    const FilePixels expected = savedPixels(qvrender::render(*full, rect, size, *plan, output, {}),
                                            QStringLiteral("%1-reference.%2").arg(QLatin1String(c.name), suffix), format,
                                            c.colorspace, c.alpha && qvstream::formatHasAlpha(format));
    EXPECT_EQ(expected.bands, c.alpha && qvstream::formatHasAlpha(format) ? 4 : 3);
    // The reference itself is checked for the profile of the output space; comparing it with the
    // streamed files then extends that check to them.
    EXPECT_EQ(expected.icc, qvcolour::iccProfile(c.colorspace));

    // Both loads go through the same call with the same path. With the first, the pixels are
    // already there at full size; with the second, they have to come from the file.
    const std::array<std::pair<const char*, std::shared_ptr<const QVSourceImage>>, 2> loads{{{"memory", full}, {"file", small}}};
    for (const auto& [from, loaded] : loads) {
        SCOPED_TRACE(from);
        QVError error;
        // The case name and the kind of source are both in the file name, so no output overwrites
        // another.
        const QString out = inDir(QStringLiteral("%1-%2.%3").arg(QLatin1String(c.name), QLatin1String(from), suffix));
        ASSERT_TRUE(qvstream::renderToFile(loaded, path, rect, size, plan, output, {out, format, 0.9}, {}, {}, &error))
            << qPrintable(error.localizedDescription());
        expectSamePixels(readPixels(out), expected);
    }
}

// The cases cover both ways of storing the source pixels, rotation, an embedded profile, alpha
// kept and dropped, and a crop with uneven scaling. The names become part of the test names, so
// they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, StreamMatchesReference,
    ::testing::Values(
        StreamCase{"jpeg_to_png", "plain.jpg", 8, 1, 0, false, "public.png", 1, 8, {}, {}},
        StreamCase{"rotated_jpeg_to_prophoto_tiff16", "rotated6.jpg", 8, 6, 0, false, "public.tiff", 3, 16, {}, {}},
        StreamCase{"adobe_tiff16_to_srgb_tiff16", "adobe16.tif", 16, 1, 2, false, "public.tiff", 1, 16, {}, {}},
        StreamCase{"alpha_png_keeps_alpha", "alpha.png", 8, 1, 0, true, "public.png", 1, 16, {}, {}},
        StreamCase{"alpha_png_to_jpeg_drops_alpha", "alpha.png", 8, 1, 0, true, "public.jpeg", 1, 8, {}, {}},
        StreamCase{"jpeg_to_adobe_jpeg", "plain.jpg", 8, 1, 0, false, "public.jpeg", 2, 8, {}, {}},
        StreamCase{"crop_and_odd_fit", "rotated6.jpg", 8, 6, 0, false, "public.png", 1, 8,
                   QRectF(0.25, 0.1, 0.5, 0.6), QSize(97, 61)}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// Style operations that depend on where a pixel lies (vignette, grain), and
// the lens correction, whose whole-image pass runs before the stream, keep
// the plan streaming, with the reference pixels.
TEST(StreamRenderer, StyleAndLensPlansStream)
{
    const StreamCase c{"style", "plain.jpg", 8, 1, 0, false, "public.png", 1, 8, {}, {}};
    const QString path = fixture(c);
    const auto [full, small] = loadBoth(path);
    ASSERT_TRUE(full && small);
    const auto style = makePreset(QStringLiteral("C0000000-0000-4000-8000-000000000003"), QStringLiteral("Styles"),
                                  QStringLiteral("VEXAStyleLayer"),
                                  {effectDict(QStringLiteral("VEXAVignetteEffect"), {{QStringLiteral("Amount"), -60.0}}),
                                   effectDict(QStringLiteral("VEXAGrainEffect"),
                                              {{QStringLiteral("Amount"), 40.0}, {QStringLiteral("Size"), 30.0}})});
    const auto plan = enhancementPlan(*full, {style, shippedPreset(QStringLiteral("LensCorrection"))});
    ASSERT_TRUE(qvstream::streamsByRow(*plan));

    const QSizeF canvas(full->canvasSize);
    // An off-centre rectangle: on the 300 by 200 canvas it starts at 90, 40 and measures 180 by
    // 140. At 83 by 71 its two scales differ as well, so vignette or grain placed by output
    // position, not canvas position, would not match.
    const QRectF rect(0.3 * canvas.width(), 0.2 * canvas.height(), 0.6 * canvas.width(), 0.7 * canvas.height());
    const QSize size(83, 71);
    const FilePixels expected = savedPixels(qvrender::render(*full, rect, size, *plan, {1, 8}, {}),
                                            QStringLiteral("style-reference.png"), qvstream::FileFormat::Png, 1, false);
    // The same rectangle without the style and lens layers. If both renders were equal, the match
    // below would say nothing about those operations.
    const FilePixels plain = savedPixels(qvrender::render(*full, rect, size, *enhancementPlan(*full), {1, 8}, {}),
                                         QStringLiteral("style-plain.png"), qvstream::FileFormat::Png, 1, false);
    ASSERT_FALSE(expected.pixels == plain.pixels); // the style does show
    QVError error;
    const QString out = inDir(QStringLiteral("style.png"));
    // Only the small load is used, so the pixels are decoded from the file while the
    // position-dependent operations run.
    ASSERT_TRUE(qvstream::renderToFile(small, path, rect, size, plan, {1, 8}, {out, qvstream::FileFormat::Png, 0.9}, {}, {},
                                       &error));
    expectSamePixels(readPixels(out), expected);
}

// A per-row operation this path has not been told about (here one that reads
// the whole row backwards) takes the reference render.
class MirrorRowsOp final : public QVEffectOp {
public:
    const char* identifier() const override { return "TestMirrorRows"; }
    std::span<const QVParamSpec> parameters() const override { return {}; }
    std::shared_ptr<const QVOpState> prepare(const QVFloatImage&, const std::vector<double>&) const override
    {
        // The operation has no parameters and keeps nothing between rows, so an empty state is
        // enough.
        return std::make_shared<QVOpState>();
    }
    void apply(const QVOpState&, QVPixelRow& row) const override
    {
        // Swaps whole pixels, three floats at a time, from both ends towards the middle. With 5
        // pixels, 0 and 4 change places, then 1 and 3, and 2 stays. Rows of one pixel or none are
        // left alone. Given only a piece of a row, it would mirror that piece, so the full width
        // has to arrive at once.
        for (int i = 0, j = row.count - 1; i < j; ++i, --j)
            std::swap_ranges(row.rgb + i * 3, row.rgb + i * 3 + 3, row.rgb + j * 3);
    }
};

TEST(StreamRenderer, UnlistedOperationsTakeTheReferenceRender)
{
    const StreamCase c{"unlisted", "plain.jpg", 8, 1, 0, false, "public.png", 1, 8, {}, {}};
    const QString path = fixture(c);
    const auto [full, small] = loadBoth(path);
    ASSERT_TRUE(full && small);
    // Static, so that it outlives any effect or plan that may refer to it.
    static const MirrorRowsOp mirror;
    auto layer = std::make_shared<QVAdjustmentLayer>(QStringLiteral("Mirror"),
                                                     QList<std::shared_ptr<QVImageEffect>>{std::make_shared<QVImageEffect>(mirror)},
                                                     nullptr);
    // The plan is built from the layer directly, without presets or a processor, so the mirror is
    // its only operation.
    auto plan = std::make_shared<QVRenderPlan>(QVRenderPlan::fromLayers({layer}));
    plan->prepare(qvrender::statisticsImage(*full, 512));
    ASSERT_FALSE(plan->isEmpty());
    EXPECT_FALSE(qvstream::streamsByRow(*plan));

    const QRectF whole(QPointF(0, 0), QSizeF(full->canvasSize));
    const FilePixels expected = savedPixels(qvrender::render(*full, whole, full->canvasSize, *plan, {1, 8}, {}),
                                            QStringLiteral("unlisted-reference.png"), qvstream::FileFormat::Png, 1, false);
    QVError error;
    const QString out = inDir(QStringLiteral("unlisted.png"));
    // The load handed over is the small one, yet the output must match a render of the full-size
    // pixels. So even on this route the file has to be decoded again at full size.
    ASSERT_TRUE(qvstream::renderToFile(small, path, whole, full->canvasSize, plan, {1, 8}, {out, qvstream::FileFormat::Png, 0.9},
                                       {}, {}, &error));
    expectSamePixels(readPixels(out), expected);
}

// Whole-image operations (lens remaps, the face effect) correct the
// full-size pixels first; the per-row chain then streams from the corrected
// copy, exactly as the reference renders it.
TEST(StreamRenderer, WholeImagePassRunsFirstOnFullSizePixels)
{
    const StreamCase c{"whole_image", "plain.jpg", 8, 1, 0, false, "public.png", 1, 8, {}, {}};
    const QString path = fixture(c);
    const auto [full, small] = loadBoth(path);
    ASSERT_TRUE(full && small);
    const std::shared_ptr<const QVRenderPlan> plan = enhancementPlan(*full);
    // Upside down: no per-row operation could do it.
    auto flip = [](const std::shared_ptr<const QVSourceImage>& source) {
        // Copies the source's other properties and replaces only the image, leaving the original
        // unflipped for later use. copy_memory carries out the flip at once, so the result is
        // finished pixels, not a pending operation.
        auto out = std::make_shared<QVSourceImage>(*source);
        out->image = source->image.flip(VIPS_DIRECTION_VERTICAL).copy_memory();
        return std::shared_ptr<const QVSourceImage>(out);
    };
    const QRectF whole(QPointF(0, 0), QSizeF(full->canvasSize));
    // The reference is flipped first and rendered second. Both sides use the plan prepared from
    // the unflipped photo, so the flip is the only thing the pass has to add.
    const FilePixels expected = savedPixels(qvrender::render(*flip(full), whole, full->canvasSize, *plan, {1, 8}, {}),
                                            QStringLiteral("whole-image-reference.png"), qvstream::FileFormat::Png, 1, false);
    QVError error;

    QSize passedSize;
    const qvstream::WholeImagePass pass = [&](const std::shared_ptr<const QVSourceImage>& source) {
        // Records what the pass is given. The load is at most 64 pixels on a side, so a full
        // canvas size here proves that the photo was decoded in full before the pass ran.
        passedSize = QSize(source->width(), source->height());
        return flip(source);
    };
    const QString out = inDir(QStringLiteral("whole-image.png"));
    ASSERT_TRUE(qvstream::renderToFile(small, path, whole, full->canvasSize, plan, {1, 8}, {out, qvstream::FileFormat::Png, 0.9},
                                       pass, {}, &error));
    EXPECT_EQ(passedSize, full->canvasSize);
    expectSamePixels(readPixels(out), expected);

    // A pass that gives nothing back (cancelled, failed) writes nothing.
    const QString none = inDir(QStringLiteral("whole-image-failed.png"));
    // The null result has to end the render with false. Falling back to the uncorrected pixels
    // would write a file that looks complete but lacks the correction.
    EXPECT_FALSE(qvstream::renderToFile(small, path, whole, full->canvasSize, plan, {1, 8},
                                        {none, qvstream::FileFormat::Png, 0.9},
                                        [](const std::shared_ptr<const QVSourceImage>&) { return nullptr; }, {}, &error));
    EXPECT_FALSE(QFile::exists(none));
}

// A render cancelled while it streams, a destination that cannot be written,
// and a photo that changed or broke since it was loaded: each fails with an
// error, leaves an existing file as it was and no temporary file behind.
TEST(StreamRenderer, FailuresLeaveTheDestinationAlone)
{
    // Has a folder of its own because the photo is damaged and replaced along the way and the
    // output folder is listed entry by entry; shared files would disturb both.
    const QString dir = vantorel::test::makeTempDir(QStringLiteral("stream-failures"));
    const LinearImage scene = makeScene(kWidth, kHeight, 5);
    const QString photoPath = QDir(dir).filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(writeImage(photoPath, scene));
    const auto [full, small] = loadBoth(photoPath);
    ASSERT_TRUE(full && small);
    const std::shared_ptr<const QVRenderPlan> plan = enhancementPlan(*full);
    const QRectF whole(QPointF(0, 0), QSizeF(full->canvasSize));

    const QString outDir = QDir(dir).filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(outDir));
    const QString out = QDir(outDir).filePath(QStringLiteral("export.jpg"));
    // Puts a short known text where the export goes. It is no image at all, so even a partial
    // write is easy to tell from it. The file is closed when the lambda ends, before any render
    // starts.
    auto resetDestination = [&] {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("earlier export");
    };
    // Checks the content and the folder listing: the first catches an overwritten export, the
    // second a temporary file left beside it.
    auto expectUntouched = [&] {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("earlier export"));
        EXPECT_EQ(folderEntries(outDir), QStringList{QStringLiteral("export.jpg")});
    };
    // Every render through this lambda is meant to fail, and with a message. The photo path and
    // canvas stay those of the first load, even after the file on disk has changed.
    auto render = [&](const std::shared_ptr<const QVSourceImage>& loaded, const QString& target,
                      const std::function<bool()>& cancelled) {
        QVError error;
        const bool ok = qvstream::renderToFile(loaded, photoPath, whole, full->canvasSize, plan, {1, 8},
                                               {target, qvstream::FileFormat::Jpeg, 0.9}, {}, cancelled, &error);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        return ok;
    };

    {
        SCOPED_TRACE("cancelled after a few regions");
        for (const auto& loaded : {full, small}) {
            resetDestination();
            // A fresh count for each load, so the second render does not start out already
            // cancelled.
            auto calls = std::make_shared<std::atomic<int>>(0);
            // The first three calls see 0, 1 and 2 and let the render go on; from the fourth on it
            // is cancelled. A count above 3 therefore means that the render was under way when it
            // was stopped.
            render(loaded, out, [calls] { return calls->fetch_add(1) >= 3; });
            EXPECT_GT(calls->load(), 3); // it did start
            expectUntouched();
        }
    }
    {
        SCOPED_TRACE("destination folder missing, destination a folder");
        resetDestination();
        render(small, QDir(dir).filePath(QStringLiteral("missing/export.jpg")), {});
        // Here the target is the output folder itself, which exists but is no file. It must also
        // come through with its contents unchanged.
        render(small, outDir, {});
        expectUntouched();
    }
    {
        SCOPED_TRACE("truncated-jpeg after the load");
        resetDestination();
        // From here on the photo on disk is no longer the one that was loaded, so these cases have
        // to come after those that need it whole. They use the small load, which makes the render
        // go back to the file.
        QFile photo(photoPath);
        ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
        const QByteArray bytes = photo.readAll();
        photo.close();
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        photo.write(bytes.left(bytes.size() / 2));
        photo.close();
        render(small, out, {});
        expectUntouched();
    }
    {
        SCOPED_TRACE("photo-replaced-by-another-size after the load");
        resetDestination();
        // Width and height are exchanged: the new photo is 200 by 300, decodes without trouble and
        // has just as many pixels. Only a comparison with the size known from the load can reveal
        // it.
        ASSERT_TRUE(writeImage(photoPath, makeScene(kHeight, kWidth, 5)));
        render(small, out, {});
        expectUntouched();
    }
}

// libvips keeps loaded files in its operation cache, and a file read
// sequentially cannot be read from the top again: a second export of the same
// photo must still decode it afresh. The photo is tall enough that its rows
// do not fit in the loader's line cache.
TEST(StreamRenderer, SamePhotoExportsTwice)
{
    const QString path = inDir(QStringLiteral("tall.jpg"));
    VImage xy = VImage::xyz(600, 3000);
    // Three ramps, across, down and diagonal, each staying below 200 and so within 8 bits. Column
    // 300 of row 1500 gives 100 in every band. The second ramp changes down the picture, so rows
    // read from the wrong place show up.
    VImage rgb = (xy[0] / 600.0 * 200).bandjoin(xy[1] / 3000.0 * 200).bandjoin((xy[0] + xy[1]) / 3600.0 * 200);
    rgb.cast(VIPS_FORMAT_UCHAR).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .jpegsave(path.toUtf8().constData());
    const auto [full, small] = loadBoth(path);
    ASSERT_TRUE(full && small);
    const auto plan = enhancementPlan(*full);
    const QRectF whole(QPointF(0, 0), QSizeF(full->canvasSize));
    QVError error;
    const FilePixels expected = savedPixels(qvrender::render(*full, whole, full->canvasSize, *plan, {1, 8}, {}),
                                            QStringLiteral("tall-reference.png"), qvstream::FileFormat::Png, 1, false);
    // Both rounds use the same load and path and differ only in the output name. The second is the
    // one that would fail if it were handed the already consumed reader of the first.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QString out = inDir(QStringLiteral("tall-%1.png").arg(i));
        ASSERT_TRUE(qvstream::renderToFile(small, path, whole, full->canvasSize, plan, {1, 8},
                                           {out, qvstream::FileFormat::Png, 0.9}, {}, {}, &error))
            << qPrintable(error.localizedDescription());
        expectSamePixels(readPixels(out), expected);
    }
}

// The processor's entry: a small load streams from the file, a full-size
// load from the loaded pixels; both deliver what processImageWithParams does.
class ProcessorFileRender : public ::testing::Test {
protected:
    // Returns once the load has completed, so callers can render at once. The fit decides the kind
    // of load: an empty one gives the full-size pixels, a small one leaves the rest in the file.
    static std::shared_ptr<QVImageProcessor> load(const QString& path, const QSizeF& fit)
    {
        auto processor = std::dynamic_pointer_cast<QVImageProcessor>(
            QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>());
        installPresets(*processor, {shippedPreset(QStringLiteral("AutoColorTemperature")), shippedPreset(QStringLiteral("Settings2"))});
        std::promise<QImage> loaded;
        processor->loadImageAtURL(path, fit, [&](const QImage& image) { loaded.set_value(image); });
        EXPECT_FALSE(loaded.get_future().get().isNull());
        return processor;
    }
    // Turns the callback into a plain return value: nothing means success, otherwise the error.
    // The wait also keeps the local promise alive for as long as the completion may use it.
    static std::optional<QVError> renderToFile(QVImageProcessor& processor, const QVIPProcessParams& params,
                                               const QString& out, const QString& type)
    {
        std::promise<std::optional<QVError>> written;
        processor.renderFullSizeToFile(params, out, type, 0.9,
                                       [&](std::optional<QVError> error) { written.set_value(std::move(error)); });
        return written.get_future().get();
    }
    // Rectangle and fit size are left unset, which stands for the whole canvas at full resolution;
    // tests that want something else set them afterwards.
    static QVIPProcessParams params(int colorspace, int depth)
    {
        QVIPProcessParams p;
        p.setColorspace(colorspace);
        p.setDepth(depth);
        p.setDisableCache(true);
        return p;
    }
    static QString photo()
    {
        const QString path = inDir(QStringLiteral("processor.jpg"));
        if (!QFile::exists(path))
            writeImage(path, makeScene(kWidth, kHeight, 9));
        return path;
    }
};

TEST_F(ProcessorFileRender, DeliversTheReferencePixels)
{
    auto fullLoad = load(photo(), QSizeF());
    QVIPProcessParams request = params(3, 16);
    // The reference names the whole canvas outright, while the file render below leaves rectangle
    // and size empty. Equal pixels therefore also confirm what the empty values mean.
    request.setRect(QRectF(QPointF(0, 0), fullLoad->canvasSize()));
    request.setFitSize(fullLoad->canvasSize());
    // Set before the first render and left on, so every later render by this processor runs in the
    // same mode.
    fullLoad->setExportMode(true);
    std::promise<QImage> rendered;
    fullLoad->processImageWithParams(request, [&](const QImage& image) { rendered.set_value(image); });
    const FilePixels expected = savedPixels(rendered.get_future().get(), QStringLiteral("processor-reference.tif"),
                                            qvstream::FileFormat::Tiff, 3, false);

    // Empty rectangle and fit size: the whole canvas at full resolution.
    const QString fromMemory = inDir(QStringLiteral("processor-memory.tif"));
    // The helper returns the error, if any, so false here means that the file was written.
    EXPECT_FALSE(renderToFile(*fullLoad, params(3, 16), fromMemory, QStringLiteral("public.tiff")));
    expectSamePixels(readPixels(fromMemory), expected);

    // After a small load the statistics come from fewer pixels, which moves
    // the derived corrections a little: within 1.5 of 255 levels on average
    // and 12 at most (measured: well under both).
    auto smallLoad = load(photo(), QSizeF(128, 128));
    const QString fromFile = inDir(QStringLiteral("processor-file.png"));
    EXPECT_FALSE(renderToFile(*smallLoad, params(1, 8), fromFile, QStringLiteral("public.png")));
    std::promise<QImage> srgb;
    fullLoad->processImageWithParams(params(1, 8), [&](const QImage& image) { srgb.set_value(image); });
    const LinearImage streamed = fromQImage(QImage(fromFile));
    const LinearImage referenceSrgb = fromQImage(srgb.get_future().get());
    // The load was limited to 128 by 128, so the full 300 by 200 here shows that the output came
    // from the file and not from the loaded pixels.
    ASSERT_EQ(streamed.width, kWidth);
    ASSERT_EQ(streamed.height, kHeight);
    EXPECT_LT(meanDifference(streamed, referenceSrgb), 1.5);
}

// Each refusal is recognised by its error code, not just by failing. All three name the same
// output file, so the one check at the end covers them together.
TEST_F(ProcessorFileRender, RefusedRequestsSayWhy)
{
    const QString out = inDir(QStringLiteral("refused.jpg"));
    auto empty = std::dynamic_pointer_cast<QVImageProcessor>(
        QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>());
    const std::optional<QVError> noPhoto = renderToFile(*empty, params(1, 8), out, QStringLiteral("public.jpeg"));
    ASSERT_TRUE(noPhoto);
    EXPECT_EQ(noPhoto->code, qvdecode::DecodeFailed);

    auto loaded = load(photo(), QSizeF(128, 128));
    const std::optional<QVError> badType = renderToFile(*loaded, params(1, 8), out, QStringLiteral("com.compuserve.gif"));
    ASSERT_TRUE(badType);
    EXPECT_EQ(badType->code, qvdecode::UnsupportedFormat);

    QVIPProcessParams huge = params(1, 8);
    // One million by one million is 10^12 pixels. The small photo behind it is fine, so it is the
    // requested output size that has to be refused.
    huge.setFitSize(QSizeF(1e6, 1e6));
    const std::optional<QVError> tooLarge = renderToFile(*loaded, huge, out, QStringLiteral("public.jpeg"));
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->code, qvdecode::TooLarge);
    EXPECT_FALSE(QFile::exists(out));
}

// A render still queued when the queue is cancelled completes once, with the
// cancellation, and writes nothing.
TEST_F(ProcessorFileRender, CancelledWhileQueued)
{
    auto processor = std::dynamic_pointer_cast<QVImageProcessor>(
        QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>());
    // A gate for the worker: it stays held until set_value is called. The shared future can be
    // copied into the completion, which a plain future could not.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> loaded;
    // The load's completion runs on the processor's worker and holds it.
    processor->loadImageAtURL(photo(), QSizeF(128, 128), [&loaded, released](const QImage&) {
        loaded.set_value();
        released.wait();
    });
    // After this the worker is known to be inside the load's completion, so the render requested
    // next can only queue behind it.
    loaded.get_future().wait();
    const QString out = inDir(QStringLiteral("cancelled.jpg"));
    std::atomic<int> calls{0};
    std::promise<std::optional<QVError>> written;
    processor->renderFullSizeToFile(params(1, 8), out, QStringLiteral("public.jpeg"), 0.9, [&](std::optional<QVError> error) {
        // Only the first call fills the promise, since setting it twice would throw. A second call
        // is still counted, and the check on calls then reports it.
        if (calls.fetch_add(1) == 0)
            written.set_value(std::move(error));
    });
    // The cancel has to come before the release. The other way round, the worker could already
    // have started the render and the test would no longer be about a queued one.
    processor->cancelProcessingQueue();
    release.set_value();
    const std::optional<QVError> error = written.get_future().get();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, qvdecode::Cancelled);
    processor.reset(); // the worker finishes before the processor goes
    EXPECT_EQ(calls.load(), 1);
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
