// Costs of the face, lens and style work, each as a ratio to the plain
// enhancement of the same photo, timed in one process (median of RUNS):
//
//   vantorel_engine_extras_bench [RUNS]
//
// - face detection on a 2000-pixel preview / that preview's enhancement
//   (should stay below 1);
// - full-size renders with the face effect, lens correction, and a LUT style
//   / the plain full-size enhancement of the same photo.
// The photos are made here: a portrait from the astronaut photograph that
// Debian's python3-skimage ships, enlarged to 16 megapixels, and a
// 24-megapixel test card whose EXIF names a lens in lensfun's database.
#include "foundation/QVGeometry.h"
#include "vexa/QVCoreInjectorService.h"
#include "vexa/QVIPEffectsProvider.h"
#include "vexa/QVImageProcessor.h"
#include "vexa/QVImageUtils.h"
#include "vexa/QVVexaService.h"
#include "vexa/ops/face/QVFaceDetector.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>
#include <vips/vips8>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <vector>

using vips::VImage;

namespace {

// If this file is absent, loading it throws in makePhotos and main ends with status 1.
const char* const kPortrait = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";

// Takes a copy, so sorting leaves the caller's samples in order. The list must not be empty. An
// even count gives the upper of the two middle values: four samples return the third smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeIt(int runs, const std::function<void()>& work)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        // The steady clock never goes backwards, so a system clock change during a run can't
        // distort a sample.
        const auto start = std::chrono::steady_clock::now();
        work();
        samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return median(samples);
}

// Wraps a new layer of the given kind in a holder named after the group. It returns the inner
// layer, not the holder, because setValue looks for parameters in that layer's own effects.
QVLayerRef addLayer(QVImageProcessorProtocol& processor, const QString& group, const QString& kind)
{
    const auto& provider = QVIPEffectsProvider::sharedEffectsProvider();
    QVLayerRef holder = processor.createLayer();
    holder->setIdentifier(group);
    QVLayerRef layer = provider.makeAdjustmentLayerWithIdentifier(kind, processor.initialLayer());
    holder->addLayers({layer});
    return layer;
}

// Sets every parameter with this identifier in all of the layer's effects, without stopping at the
// first. A name that matches nothing changes nothing and gives no error. Type 0 means there is no
// optional data to attach.
void setValue(const QVLayerRef& layer, const char* parameter, double presetValue, const QVariant& data = {}, int type = 0)
{
    for (const auto& effect : layer->effects()) {
        for (const auto& p : effect->parameters()) {
            if (p->identifier() == QLatin1String(parameter)) {
                // Presets use their own scale; a parameter with a mapper converts the number to
                // its internal value, and one without takes it as it is.
                p->setValue(p->valueMapper() ? p->valueMapper()(0, presetValue) : presetValue);
                if (type)
                    p->setOptionalData(data, type);
            }
        }
    }
}

enum class Extra { None, Face, Lens, LUT };

// A processor with the automatic enhancement (and the extra) installed and the photo loaded.
std::shared_ptr<QVVantorelImageProcessorProtocol> load(const QString& path, const QSizeF& fit, Extra extra, const QString& lut)
{
    auto processor = QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>();
    const auto& provider = QVIPEffectsProvider::sharedEffectsProvider();
    QVLayerRef group = processor->createLayer();
    group->setIdentifier(QStringLiteral("PresetsLayersAdjustmentLayer"));
    // Both layers go into every variant, Extra::None included, so two timings of one photo differ
    // only by the extra.
    group->addLayers({provider.makeAdjustmentLayerWithIdentifier(QStringLiteral("VEXAColorTemperatureLayer"), processor->initialLayer()),
                      provider.makeAdjustmentLayerWithIdentifier(QStringLiteral("VEXAAutoEnhanceLayer"), processor->initialLayer())});
    if (extra == Extra::Face) {
        const QVLayerRef face = addLayer(*processor, QStringLiteral("PresetsLayersAdjustmentLayer"), QStringLiteral("VEXAFaceEffect"));
        setValue(face, "Enlarge Eyes", 40);
        setValue(face, "Soften Skin", 35);
    } else if (extra == Extra::Lens) {
        // Unlike the other extras, the lens layer gets no holder: it carries its own identifier
        // and goes directly under the initial layer.
        QVLayerRef lens = provider.makeAdjustmentLayerWithIdentifier(QStringLiteral("LensCorrectionAdjustmentSubLayer"), processor->initialLayer());
        lens->setIdentifier(QStringLiteral("LensCorrectionAdjustmentSubLayer"));
        processor->initialLayer()->addLayers({lens});
    } else if (extra == Extra::LUT) {
        const QVLayerRef style = addLayer(*processor, QStringLiteral("StyleLayersAdjustmentLayer"), QStringLiteral("VEXAStyleLayer"));
        // The table's file path travels as the parameter's optional data, next to the strength.
        // The other variants ignore lut.
        setValue(style, "Strength", 100, lut, 4);
    }
    // Turns the callback into a blocking call. The promise is captured by reference and takes one
    // value only, so the callback must run exactly once. The layers above are installed before the
    // load starts.
    std::promise<QImage> loaded;
    processor->loadImageAtURL(path, fit, [&](const QImage& image) { loaded.set_value(image); });
    if (loaded.get_future().get().isNull())
        return nullptr;
    return processor;
}

// Needs a processor whose photo is already loaded, since the output size comes from its canvas. An
// empty fit stands for full size and also switches on export mode.
QImage render(QVVantorelImageProcessorProtocol& processor, const QSizeF& fit)
{
    const QSizeF canvas = processor.canvasSize();
    QVIPProcessParams params;
    params.setRect(QRectF(QPointF(0, 0), canvas));
    params.setFitSize(QSizeF(shrinkToFitRoundingToNearest(canvas.toSize(), fit.toSize())));
    params.setColorspace(1);
    params.setDepth(8);
    // main renders the same preview several times in a row, so each run has to do the work again
    // and not reuse an earlier result.
    params.setDisableCache(true);
    processor.setExportMode(fit.isEmpty());
    std::promise<QImage> rendered;
    processor.processImageWithParams(params, [&](const QImage& image) { rendered.set_value(image); });
    return rendered.get_future().get();
}

// Load and render at full size, as an export does.
double fullRender(const QString& path, Extra extra, const QString& lut, int runs)
{
    // Each run makes a new processor, so a sample covers decoding as well as rendering. The
    // full-size ratios therefore compare whole load-and-render times, not the extra effect alone.
    return timeIt(runs, [&] {
        auto processor = load(path, QSizeF(), extra, lut);
        if (!processor || render(*processor, QSizeF()).isNull())
            std::fprintf(stderr, "render of %s failed\n", qUtf8Printable(path));
    });
}

void makePhotos(const QString& dir, QString& portrait, QString& card, QString& lut)
{
    portrait = dir + QStringLiteral("/portrait-16mp.jpg");
    // Keeps the first three bands, dropping any alpha. The 512-pixel photograph times 8 is 4096
    // pixels a side, the figure main relies on when it scales the preview.
    VImage::new_from_file(kPortrait).extract_band(0, VImage::option()->set("n", 3)).resize(8.0).jpegsave(
        portrait.toUtf8().constData(), VImage::option()->set("Q", 90));

    card = dir + QStringLiteral("/card-24mp.jpg");
    // xyz yields the coordinates as pixel values, column in band 0 and row in band 1; dividing
    // brings both into 0 to 1.
    VImage xy = VImage::xyz(6000, 4000);
    VImage x = xy[0] / 6000.0, y = xy[1] / 4000.0;
    // Before noise, red runs from 40 to about 220, green stays within 35 to 215 and blue falls
    // from 180 to 60. That leaves room for the noise, and the cast to 8 bits clips stray values.
    VImage rgb = (x * 180 + 40).bandjoin(y * 150 + 50 + ((x + y) * 3000).sin() * 15).bandjoin((1 - y) * 120 + 60)
        + VImage::gaussnoise(6000, 4000, VImage::option()->set("sigma", 6.0));
    rgb.cast(VIPS_FORMAT_UCHAR).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .jpegsave(card.toUtf8().constData(), VImage::option()->set("Q", 90));
    // The tags are added to the finished JPEG, so this must follow the save. The values fit the
    // named lens: 10/1 is 10 mm, the wide end of its range, and 4/1 is f/4.
    auto photo = Exiv2::ImageFactory::open(card.toStdString());
    photo->readMetadata();
    Exiv2::ExifData& exif = photo->exifData();
    exif["Exif.Image.Make"] = "Canon";
    exif["Exif.Image.Model"] = "Canon EOS 650D";
    exif["Exif.Photo.LensModel"] = "Canon EF-S 10-22mm f/3.5-4.5 USM";
    exif["Exif.Photo.FocalLength"] = Exiv2::URational(10, 1);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(4, 1);
    photo->writeMetadata();

    // A 33-point warming table.
    lut = dir + QStringLiteral("/warm.cube");
    QFile file(lut);
    file.open(QIODevice::WriteOnly);
    file.write("LUT_3D_SIZE 33\n");
    // The .cube format wants red changing fastest and blue slowest, hence blue in the outer loop.
    // That makes 33 x 33 x 33 = 35,937 rows. Red 16 becomes 0.53, red 32 would be 1.06 and is
    // capped at 1, and blue 32 becomes 0.92. The file is flushed when it goes out of scope, before
    // a processor reads it.
    for (int b = 0; b < 33; ++b)
        for (int g = 0; g < 33; ++g)
            for (int r = 0; r < 33; ++r)
                file.write(QString::asprintf("%.6f %.6f %.6f\n", std::min(1.0, r / 32.0 * 1.06), g / 32.0, b / 32.0 * 0.92).toLatin1());
}

} // namespace

int main(int argc, char** argv)
{
    // No argument gives 3 runs. Text that isn't a number parses as 0 and is raised to 1, so median
    // has at least one sample.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QVVexaService::vexaInitWithResourcePath(QString());
    // Deletes the photos and the table when main returns, so it has to outlive every load below.
    QTemporaryDir dir;
    QString portrait, card, lut;
    try {
        makePhotos(dir.path(), portrait, card, lut);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot make the photos: %s\n", e.what());
        return 1;
    }

    // Face detection against the enhancement of the same 2000-pixel preview.
    auto preview = load(portrait, QSizeF(2000, 2000), Extra::None, lut);
    if (!preview)
        return 1;
    // The processor holds its preview decoded in memory; so does this copy.
    const VImage previewPixels = VImage::new_from_file(portrait.toUtf8().constData()).resize(2000.0 / 4096.0).copy_memory();
    const double detect = timeIt(runs, [&] { QVFaceDetector::shared().detect(previewPixels); });
    const double enhance = timeIt(runs, [&] { render(*preview, QSizeF(2000, 2000)); });
    std::printf("%-40s %8.3f s  %8.3f s  ratio %.2f\n", "face detection / preview enhancement", detect, enhance, detect / enhance);

    // The portrait and the card differ in size, so each has its own plain baseline. The card's is
    // measured once and divides both the lens and the LUT timing. With 3 runs, the five
    // measurements make 15 full-size renders.
    const double plainPortrait = fullRender(portrait, Extra::None, lut, runs);
    const double face = fullRender(portrait, Extra::Face, lut, runs);
    std::printf("%-40s %8.3f s  %8.3f s  ratio %.2f\n", "face effect full size / plain", face, plainPortrait, face / plainPortrait);
    const double plainCard = fullRender(card, Extra::None, lut, runs);
    const double lens = fullRender(card, Extra::Lens, lut, runs);
    std::printf("%-40s %8.3f s  %8.3f s  ratio %.2f\n", "lens correction full size / plain", lens, plainCard, lens / plainCard);
    const double style = fullRender(card, Extra::LUT, lut, runs);
    std::printf("%-40s %8.3f s  %8.3f s  ratio %.2f\n", "LUT style full size / plain", style, plainCard, style / plainCard);
    return 0;
}
