// One engine task per process, so the comparison script can time it and read
// its peak memory the same way as the reference command-line tools.
//
//   vantorel_engine_bench make-fixtures DIR     24-megapixel JPEG and 16-bit TIFF
//   vantorel_engine_bench header FILE           header-only pixel size
//   vantorel_engine_bench thumbnail FILE        396 x 264 thumbnail
//   vantorel_engine_bench preview FILE          2000-pixel load + enhance
//   vantorel_engine_bench full FILE OUT         full-size load + enhance + save (JPEG or 16-bit TIFF by OUT's
//                                               suffix): statistics-sized load, then the streaming file render
//   vantorel_engine_bench full-loaded FILE OUT  the same after a full-size load (streams from the loaded pixels)
//   vantorel_engine_bench full-reference FILE OUT  full-size load, the reference render to a QImage, then a save
#include "foundation/QVGeometry.h"
#include "library/presets/QVEffectsPresetManager.h"
#include "library/presets/QVPresetHelpers.h"
#include "vexa/QVCoreInjectorService.h"
#include "vexa/QVImageProcessor.h"
#include "vexa/QVImageUtils.h"
#include "vexa/QVVexaProcessorConfigManager.h"
#include "vexa/QVVexaService.h"

#include <QFileInfo>
#include <QString>

#include <vips/vips8>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>

using vips::VImage;

namespace {

int makeFixtures(const QString& dir)
{
    // A photo-like test card: smooth colour gradients, rings and fine noise,
    // so the JPEG coder and the enhancement have real work.
    VImage xy = VImage::xyz(6000, 4000);
    VImage x = xy[0] / 6000.0;
    VImage y = xy[1] / 4000.0;
    VImage r = (x * 180 + 40 + ((x * 40).sin() * 20));
    VImage g = (y * 150 + 50 + (((x + y) * 3000).sin() * 15));
    VImage b = ((1 - y) * 120 + 60 + (((x - y) * 2000).cos() * 25));
    VImage noise = VImage::gaussnoise(6000, 4000, VImage::option()->set("sigma", 6.0));
    VImage rgb = r.bandjoin(g).bandjoin(b) + noise;
    VImage photo = rgb.cast(VIPS_FORMAT_UCHAR).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    const QByteArray jpeg = (dir + QStringLiteral("/bench-24mp.jpg")).toUtf8();
    photo.jpegsave(jpeg.constData(), VImage::option()->set("Q", 90));
    VImage sixteen = (VImage::new_from_file(jpeg.constData()) * 257)
                         .cast(VIPS_FORMAT_USHORT)
                         .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
    sixteen.tiffsave((dir + QStringLiteral("/bench-24mp-16bit.tif")).toUtf8().constData());
    return 0;
}

// What a first start applies to a JPEG: the library's preset choice (lens
// correction, then the enhancement without faces; automatic colour
// temperature is off), from the shipped presets.
void installEnhancement(QVImageProcessorProtocol& processor, const QString& path)
{
    static const QVEffectsPresetManager presets(QStringLiteral("Presets"), QStringLiteral("AdditionalPresets"),
                                                QString::fromUtf8(VANTOREL_SOURCE_RESOURCES));
    QList<std::shared_ptr<QVPreset>> chosen;
    if (auto lens = QVPresetHelpers::copyOfPreset(presets.lensCorrectionPreset()))
        chosen.append(lens);
    chosen.append(presets.effectsPresetsForImagePath(path, false, QVEffectsPresetOptions{false, false, false}, nullptr));
    QVPresetHelpers::installLayersCreatedWithPresets(chosen, false, processor);
}

std::shared_ptr<QVVantorelImageProcessorProtocol> loadWithEnhancement(const QString& path, const QSizeF& fit)
{
    auto processor = QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>();
    installEnhancement(*processor, path);
    std::promise<QImage> loaded;
    processor->loadImageAtURL(path, fit, [&](const QImage& image) { loaded.set_value(image); });
    if (loaded.get_future().get().isNull())
        return nullptr;
    return processor;
}

QImage loadAndEnhance(const QString& path, const QSizeF& fit, int depth)
{
    auto processor = loadWithEnhancement(path, fit);
    if (!processor)
        return {};
    const QSizeF canvas = processor->canvasSize();
    const QSizeF size = QSizeF(shrinkToFitRoundingToNearest(canvas.toSize(), fit.toSize()));
    std::promise<QImage> rendered;
    QVIPProcessParams params;
    params.setRect(QRectF(QPointF(0, 0), canvas));
    params.setFitSize(size);
    params.setColorspace(1);
    params.setDepth(depth);
    params.setDisableCache(true);
    processor->setExportMode(fit.isEmpty());
    processor->processImageWithParams(params, [&](const QImage& image) { rendered.set_value(image); });
    return rendered.get_future().get();
}

int save(const QImage& image, const QString& out)
{
    if (image.isNull())
        return 1;
    const bool sixteen = image.format() == QImage::Format_RGBA64;
    // Wrap the rows without a copy when they are packed.
    const int bands = sixteen ? 4 : 3;
    const size_t rowBytes = static_cast<size_t>(image.width()) * bands * (sixteen ? 2 : 1);
    if (static_cast<size_t>(image.bytesPerLine()) != rowBytes)
        return 2;
    VImage wrapped = VImage::new_from_memory(const_cast<uchar*>(image.constBits()), rowBytes * image.height(), image.width(),
                                             image.height(), bands, sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
    const QByteArray file = out.toUtf8();
    if (sixteen) {
        wrapped = wrapped.extract_band(0, VImage::option()->set("n", 3))
                      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
        wrapped.tiffsave(file.constData());
    } else {
        wrapped.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
            .jpegsave(file.constData(), VImage::option()->set("Q", 90));
    }
    return 0;
}

// Load, then the streaming render straight into OUT.
int renderToFile(const QString& path, const QSizeF& fit, const QString& out, bool tiff)
{
    auto processor = std::dynamic_pointer_cast<QVImageProcessor>(loadWithEnhancement(path, fit));
    if (!processor)
        return 1;
    QVIPProcessParams params;
    params.setColorspace(1);
    params.setDepth(tiff ? 16 : 8);
    params.setDisableCache(true);
    processor->setExportMode(true);
    std::promise<std::optional<QVError>> written;
    processor->renderFullSizeToFile(params, out, tiff ? QStringLiteral("public.tiff") : QStringLiteral("public.jpeg"), 0.9,
                                    [&](std::optional<QVError> error) { written.set_value(std::move(error)); });
    const std::optional<QVError> error = written.get_future().get();
    if (error) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error->localizedDescription()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s make-fixtures DIR | header|thumbnail|preview FILE | full|full-loaded|full-reference FILE OUT\n", argv[0]);
        return 2;
    }
    QVVexaService::vexaInitWithResourcePath(QString());
    const QString task = QString::fromUtf8(argv[1]);
    const QString path = QString::fromUtf8(argv[2]);
    try {
        if (task == QLatin1String("make-fixtures"))
            return makeFixtures(path);
        if (task == QLatin1String("header")) {
            const QSizeF size = QVImageUtils::sizeForImageWithPath(path);
            std::printf("%.0f x %.0f\n", size.width(), size.height());
            return size.isEmpty() ? 1 : 0;
        }
        if (task == QLatin1String("thumbnail"))
            return QVImageUtils::thumbnailJPEGFromImageAtPath(path, 396).isNull() ? 1 : 0;
        if (task == QLatin1String("preview"))
            return loadAndEnhance(path, QSizeF(2000, 2000), 8).isNull() ? 1 : 0;
        if (task.startsWith(QLatin1String("full")) && argc >= 4) {
            const QString out = QString::fromUtf8(argv[3]);
            const bool tiff = QFileInfo(out).suffix().startsWith(QLatin1String("tif"));
            if (task == QLatin1String("full-reference"))
                return save(loadAndEnhance(path, QSizeF(), tiff ? 16 : 8), out);
            // Statistics need no more than a small decode.
            const int side = QVVexaProcessorConfigManager::shared().config().statisticsSize;
            if (task == QLatin1String("full"))
                return renderToFile(path, QSizeF(side, side), out, tiff);
            if (task == QLatin1String("full-loaded"))
                return renderToFile(path, QSizeF(), out, tiff);
        }
    } catch (const vips::VError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "unknown task %s\n", argv[1]);
    return 2;
}
