// The shipped styles as the application meets them: the bundle's catalogue
// loaded through the styles manager, each style installed the way a photo
// gets it, and rendered by the engine on a generated photo. A style that
// loads but renders nothing, renders the same as another, or breaks the
// photo (blank, clipped flat, wrong size) fails here, and so does an effect
// of a style that does not reach the render.
#include "BundleStylesManager.h"
#include "TestSupport.h"
#include "foundation/QVNotificationCenter.h"
#include "library/presets/QVPresetHelpers.h"
#include "library/styles/QVStylesManager.h"
#include "vexa/QVImageProcessor.h"
#include "vexa/QVPreset.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <future>

namespace {

using vantorel::test::makeTempDir;

// Sky gradient over green ground, a skin-toned patch, a grey ramp and fine
// texture: enough tones and hues for a look to show what it does.
QImage generatedPhoto()
{
    QImage image(240, 160, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double texture = 6 * std::sin(x * 1.7) * std::cos(y * 1.3);
            int r, g, b;
            if (y < 70) {
                r = 90 + y, g = 140 + y, b = 220 - y / 3;
            } else {
                r = 70 + x / 8, g = 110 + (y - 70) / 3, b = 50;
            }
            if (x > 150 && x < 200 && y > 30 && y < 90)
                r = 224, g = 172, b = 140;
            if (y > 140)
                r = g = b = x * 255 / (image.width() - 1);
            const auto clamp = [&](int v) { return std::clamp(static_cast<int>(v + texture), 0, 255); };
            image.setPixel(x, y, qRgb(clamp(r), clamp(g), clamp(b)));
        }
    return image;
}

QImage render(QVImageProcessorProtocol& processor)
{
    std::promise<QImage> rendered;
    processor.processImageRect(QRectF(QPointF(0, 0), processor.canvasSize()), processor.canvasSize(),
                               [&](const QImage& image) { rendered.set_value(image); });
    return rendered.get_future().get().convertToFormat(QImage::Format_RGB888);
}

// Mean absolute difference per channel, in 8-bit levels.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* pa = a.constScanLine(y);
        const uchar* pb = b.constScanLine(y);
        for (int i = 0; i < a.width() * 3; ++i)
            sum += std::abs(pa[i] - pb[i]);
    }
    return sum / (a.width() * a.height() * 3.0);
}

// Share of channel values at 0 or 255.
double clippedShare(const QImage& image)
{
    long clipped = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* p = image.constScanLine(y);
        for (int i = 0; i < image.width() * 3; ++i)
            clipped += p[i] == 0 || p[i] == 255;
    }
    return clipped / (image.width() * image.height() * 3.0);
}

TEST(ShippedStylesRender, EveryCatalogueStyleRendersALookOfItsOwn)
{
    QVNotificationCenter center;
    QVStylesManager manager(bundleStylesConfiguration(center));
    const auto styles = manager.styles();
    ASSERT_EQ(styles.size(), manager.defaultStyleNames().size());
    ASSERT_FALSE(styles.isEmpty());

    const QString photoPath = makeTempDir() + "/photo.png";
    const QImage photo = generatedPhoto();
    ASSERT_TRUE(photo.save(photoPath));
    const double sourceClipped = clippedShare(photo);

    auto processor = QVImageProcessor::create();
    std::promise<QImage> loaded;
    processor->loadImageAtURL(photoPath, QSizeF(photo.size()), [&](const QImage& image) { loaded.set_value(image); });
    ASSERT_FALSE(loaded.get_future().get().isNull());
    const QImage plain = render(*processor);
    ASSERT_EQ(plain.size(), photo.size());
    EXPECT_LT(meanDifference(plain, photo), 2.0) << "no style renders the photo as it is";

    // Renders are kept for a look by eye.
    const QString keep = vantorel::test::binaryDir() + "/style-renders";
    QDir().mkpath(keep);
    QList<QImage> looks;
    for (const auto& style : styles) {
        SCOPED_TRACE(style->name().toStdString());
        QVPresetHelpers::installLayersCreatedWithPresets({style}, false, *processor);
        ASSERT_TRUE(QVPresetHelpers::layerWithIdentifier(QVPresetHelpers::kStyleGroupIdentifier, *processor))
            << "the style gives layers";
        const QImage look = render(*processor);
        ASSERT_EQ(look.size(), photo.size());
        look.save(keep + "/" + style->name() + ".png");
        EXPECT_GT(meanDifference(look, plain), 4.0) << "the style changes the photo";
        EXPECT_LT(meanDifference(look, plain), 60.0) << "the photo stays recognisable";
        EXPECT_LT(clippedShare(look), sourceClipped + 0.05) << "the look does not clip the photo";
        for (int i = 0; i < looks.size(); ++i)
            EXPECT_GT(meanDifference(look, looks[i]), 2.0) << "same look as " << styles[i]->name().toStdString();
        looks.append(look);
    }

    // Taking the style away gives the plain photo back.
    QVPresetHelpers::installLayersCreatedWithPresets({}, false, *processor);
    EXPECT_LT(meanDifference(render(*processor), plain), 0.5);
}

// The style's dictionary without the effect at (layer, effect), as a preset
// of its own (a fresh uuid, so installing it rebuilds the style group).
std::shared_ptr<QVPreset> withoutEffect(const QVPreset& style, qsizetype layerIndex, qsizetype effectIndex)
{
    QVariantMap dict = style.serialize();
    dict.remove(QVPreset::kUUIDKey);
    QVariantList layers = dict.value(QVPreset::kLayersKey).toList();
    QVariantMap layer = layers[layerIndex].toMap();
    QVariantList effects = layer.value("Effects").toList();
    effects.removeAt(effectIndex);
    layer.insert("Effects", effects);
    layers[layerIndex] = layer;
    dict.insert(QVPreset::kLayersKey, layers);
    dict.insert("Name", style.name() + " without one effect");
    return QVPreset::initWithDic(dict);
}

// Every effect a shipped style names shows in the render (its curves, table,
// texture or values really arrive), and no effect of the style layer, named
// or not, reports data it could not use.
TEST(ShippedStylesRender, EveryEffectAStyleNamesShowsInTheRender)
{
    QVNotificationCenter center;
    QVStylesManager manager(bundleStylesConfiguration(center));
    const auto styles = manager.styles();
    ASSERT_FALSE(styles.isEmpty());
    const QString photoPath = makeTempDir() + "/photo.png";
    ASSERT_TRUE(generatedPhoto().save(photoPath));
    auto processor = QVImageProcessor::create();
    std::promise<QImage> loaded;
    processor->loadImageAtURL(photoPath, QSizeF(generatedPhoto().size()), [&](const QImage& image) { loaded.set_value(image); });
    ASSERT_FALSE(loaded.get_future().get().isNull());

    int effectsSeen = 0;
    for (const auto& style : styles) {
        SCOPED_TRACE(style->name().toStdString());
        testing::internal::CaptureStderr();
        QVPresetHelpers::installLayersCreatedWithPresets({style}, false, *processor);
        const QImage look = render(*processor);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("not applied"), std::string::npos) << log;
        EXPECT_EQ(log.find("not one of its"), std::string::npos) << log;

        const QVariantList layers = style->layersInfo().value(QVPreset::kLayersKey).toList();
        for (qsizetype l = 0; l < layers.size(); ++l) {
            const QVariantList effects = layers[l].toMap().value("Effects").toList();
            for (qsizetype e = 0; e < effects.size(); ++e) {
                const QString id = effects[e].toMap().value("Identifier").toString();
                SCOPED_TRACE(id.toStdString());
                QVPresetHelpers::installLayersCreatedWithPresets({withoutEffect(*style, l, e)}, false, *processor);
                // Even the lightest vignette or grain of the catalogue moves the mean by more.
                EXPECT_GT(meanDifference(render(*processor), look), 0.3) << "the effect changes nothing";
                ++effectsSeen;
            }
        }
    }
    EXPECT_GE(effectsSeen, 20);
}

} // namespace
