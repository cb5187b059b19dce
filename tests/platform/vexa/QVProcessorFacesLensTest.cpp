// The processor's side of faces and lenses: it looks for faces when it loads
// a photo, the face and lens effects reach the rendered pixels through
// presets, and photos they do not apply to render exactly as before.
#include "TestSupport.h"
#include "VexaFixtures.h"
#include "vexa/QVCoreInjectorService.h"
#include "vexa/QVPreset.h"
#include "vexa/engine/QVColour.h"
#include "vexa/ops/face/QVFaceDetector.h"

#include <QDir>
#include <QFileInfo>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace vexatest;

namespace {

// The photos come from the installed scikit-image Python package, so these tests need it on the
// machine. The trailing slash lets file names be appended directly.
const QString kData = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/");

// Presets are installed before the caller loads a photo. An empty list gives the plain baseline
// that other renders are compared with.
std::shared_ptr<QVVantorelImageProcessorProtocol> processorWith(const QList<std::shared_ptr<QVPreset>>& presets)
{
    auto processor = QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>();
    installPresets(*processor, presets);
    return processor;
}

// One layer with one face effect. With enlarge at 0 the effect is still in the preset, so
// comparing 0 with 40 isolates the value and not the presence of the effect.
std::shared_ptr<QVPreset> eyesPreset(double enlarge)
{
    return makePreset(QStringLiteral("eyes"), QStringLiteral("Settings"), QStringLiteral("VEXAFaceEffect"),
                      {effectDict(QStringLiteral("VEXAFaceEffect"), {{QStringLiteral("Enlarge Eyes"), enlarge}})});
}

} // namespace

TEST(ProcessorFaces, HasFacesAfterLoadingAPortraitOnly)
{
    struct Case {
        const char* file;
        bool faces;
    };
    for (const Case& c : {Case{"astronaut.png", true}, Case{"coffee.png", false}}) {
        auto processor = processorWith({});
        EXPECT_FALSE(processor->hasFaces());
        // A photo that failed to load would also report no faces and let the coffee case pass,
        // hence the assertion before hasFaces is read.
        ASSERT_FALSE(loadAndRender(*processor, kData + QLatin1String(c.file), QSizeF()).isNull()) << c.file;
        EXPECT_EQ(processor->hasFaces(), c.faces) << c.file;
    }
}

// The rendered portrait with eyes enlarged differs from the plain one only in
// discs around the two eyes the detector reports.
TEST(ProcessorFaces, EnlargeEyesThroughAPresetTouchesOnlyTheEyes)
{
    const QString path = kData + QStringLiteral("astronaut.png");
    const LinearImage plain = fromQImage(loadAndRender(*processorWith({eyesPreset(0.0)}), path, QSizeF()));
    const LinearImage enlarged = fromQImage(loadAndRender(*processorWith({eyesPreset(40.0)}), path, QSizeF()));
    ASSERT_EQ(plain.rgb.size(), enlarged.rgb.size());
    // Two empty images would have equal sizes too; this rules them out.
    ASSERT_GT(plain.width, 0);
    // libvips must be initialised before its first direct use below. The static runs that once,
    // and 0 means success.
    static const bool started = VIPS_INIT("processor-faces") == 0;
    ASSERT_TRUE(started);
    // The detector reads the file itself, not a render. It reports eyes as fractions of the
    // picture, so they can be scaled to whatever size the render has.
    const QVFaceSet faces = QVFaceDetector::shared().detect(vips::VImage::new_from_file(path.toUtf8().constData()));
    ASSERT_EQ(faces.faces.size(), 1);
    int near = 0, far = 0;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            // Bytes are compared without tolerance: outside the eyes, a pixel must be identical
            // and not merely close.
            if (std::memcmp(plain.at(x, y), enlarged.at(x, y), 3 * sizeof(float)) == 0)
                continue;
            bool inDisc = false;
            for (const QRectF& eye : faces.faces.first().eyes) {
                // Pixel x has its centre at x + 0.5, so half a pixel is taken off to get index
                // coordinates. An eye centred at 0.5 in a 512 pixel wide picture gives 255.5,
                // midway between pixels 255 and 256.
                const double cx = eye.center().x() * plain.width - 0.5, cy = eye.center().y() * plain.height - 0.5;
                // The radius is one and a half times half the longer side, plus 1.5 pixels of
                // slack. An eye of 20 by 10 pixels gives 0.75 * 20 + 1.5 = 16.5.
                const double r = 0.75 * std::max(eye.width() * plain.width, eye.height() * plain.height) + 1.5;
                // The result accumulates over the eyes: lying in one disc is enough. Squared
                // distances save a square root.
                inDisc = inDisc || (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
            }
            (inDisc ? near : far)++;
        }
    }
    EXPECT_EQ(far, 0);
    // Without this lower bound an effect that did nothing would pass, since no changed pixels also
    // means none far from the eyes.
    EXPECT_GT(near, 100);
}

// The shipped faces preset with the eye value the application sets (40)
// against the same preset as shipped: only the eyes differ.
TEST(ProcessorFaces, FacesPresetEnlargesEyesAtTheApplicationsValue)
{
    const auto shipped = shippedPreset(QStringLiteral("Settings1"));
    ASSERT_TRUE(shipped);
    // serialize returns the full dictionary, identity included, so the edited preset differs from
    // the shipped one in the eye value alone.
    QVariantMap info = shipped->serialize();
    QVariantList layers = info.value(QStringLiteral("AdjustmentLayers")).toList();
    bool found = false;
    for (QVariant& layerItem : layers) {
        // toMap and toList return copies, so each level that is edited must be stored back into
        // its parent: parameters into effect, effect into list, list into layer, layer into info.
        // Leaving out one step loses the change without an error.
        QVariantMap layerDict = layerItem.toMap();
        QVariantList effects = layerDict.value(QStringLiteral("Effects")).toList();
        for (QVariant& effectItem : effects) {
            // Within this loop the local name hides the fixture function effectDict.
            QVariantMap effectDict = effectItem.toMap();
            if (effectDict.value(QStringLiteral("Identifier")).toString() != QLatin1String("VEXAFaceEffect"))
                continue;
            QVariantMap parameters = effectDict.value(QStringLiteral("Parameters")).toMap();
            // insert adds the parameter or overwrites it, and leaves the effect's other parameters
            // as shipped.
            parameters.insert(QStringLiteral("Enlarge Eyes"), QVariantMap{{QStringLiteral("Value"), 40.0}});
            effectDict.insert(QStringLiteral("Parameters"), parameters);
            effectItem = effectDict;
            found = true;
        }
        layerDict.insert(QStringLiteral("Effects"), effects);
        layerItem = layerDict;
    }
    // If the shipped preset had no face effect, both presets would be equal; stopping here names
    // that cause directly.
    ASSERT_TRUE(found);
    info.insert(QStringLiteral("AdjustmentLayers"), layers);
    const auto withEyes = QVPreset::initWithDic(info);
    ASSERT_TRUE(withEyes);

    const QString path = kData + QStringLiteral("astronaut.png");
    const LinearImage plain = fromQImage(loadAndRender(*processorWith({shipped}), path, QSizeF()));
    const LinearImage enlarged = fromQImage(loadAndRender(*processorWith({withEyes}), path, QSizeF()));
    ASSERT_EQ(plain.rgb.size(), enlarged.rgb.size());
    const QVFaceSet faces = QVFaceDetector::shared().detect(vips::VImage::new_from_file(path.toUtf8().constData()));
    ASSERT_EQ(faces.faces.size(), 1);
    // The bound here is the whole face rectangle, a looser limit than the eye discs of the
    // previous test.
    const QRectF face = faces.faces.first().bounds;
    int changed = 0, outsideFace = 0;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            if (std::memcmp(plain.at(x, y), enlarged.at(x, y), 3 * sizeof(float)) == 0)
                continue;
            ++changed;
            // The rectangle is in fractions of the picture, so the pixel's centre is converted: x
            // = 0 in a width of 512 becomes 0.5 / 512. The bool adds 0 or 1.
            outsideFace += !face.contains(QPointF((x + 0.5) / plain.width, (y + 0.5) / plain.height));
        }
    }
    EXPECT_GT(changed, 100);
    EXPECT_EQ(outsideFace, 0);
}

// A photo without faces and a photo whose lens is unknown render exactly as
// they do without the face and lens presets.
TEST(ProcessorFaces, PresetsThatDoNotApplyChangeNothing)
{
    const QString coffee = kData + QStringLiteral("coffee.png");
    const QImage plain = loadAndRender(*processorWith({}), coffee, QSizeF());
    const auto lens = shippedPreset(QStringLiteral("LensCorrection"));
    ASSERT_TRUE(lens);
    // QImage's comparison is exact, so one differing pixel fails. The eye value of 100 is well
    // above the 40 used elsewhere, so a face effect that ran by mistake would be more likely to
    // show.
    EXPECT_EQ(loadAndRender(*processorWith({eyesPreset(100.0), lens}), coffee, QSizeF()), plain);
}

TEST(ProcessorLens, ShippedLensPresetCorrectsWhatTheExifNames)
{
    const auto lens = shippedPreset(QStringLiteral("LensCorrection"));
    ASSERT_TRUE(lens);
    EXPECT_EQ(lens->groupIdentifier(), QStringLiteral("LensCorrection"));
    const QVariantList layers = lens->layersInfo().value(QStringLiteral("AdjustmentLayers")).toList();
    ASSERT_EQ(layers.size(), 1);
    EXPECT_EQ(layers.first().toMap().value(QStringLiteral("Identifier")).toString(), QStringLiteral("LensCorrectionAdjustmentSubLayer"));

    // A flat grey photo taken wide open with a lens that vignettes: corrected, its corners come up.
    LinearImage grey;
    grey.width = 600;
    grey.height = 400;
    grey.rgb.assign(600 * 400 * 3, 0.2f);
    const QString dir = vantorel::test::makeTempDir(QStringLiteral("processor-lens"));
    // sRGB 8-bit, and 16-bit with an embedded Adobe RGB profile: the corrected copy keeps each format.
    struct Format {
        const char* file;
        int bits;
        QByteArray icc;
    };
    for (const Format& f : {Format{"tagged.jpg", 8, {}}, Format{"tagged.tif", 16, qvcolour::iccProfile(2)}}) {
        const QString tagged = QDir(dir).filePath(QLatin1String(f.file));
        ASSERT_TRUE(writeImage(tagged, grey, f.bits, 1, f.icc));
        {
            // The inner scope releases the Exiv2 image before the processor opens the file.
            // Reading first means the write adds these tags to the metadata already there instead
            // of replacing it.
            auto photo = Exiv2::ImageFactory::open(tagged.toStdString());
            photo->readMetadata();
            Exiv2::ExifData& exif = photo->exifData();
            exif["Exif.Image.Make"] = "Canon";
            exif["Exif.Image.Model"] = "Canon EOS 650D";
            exif["Exif.Photo.LensModel"] = "Canon EF-S 10-22mm f/3.5-4.5 USM";
            exif["Exif.Photo.FocalLength"] = Exiv2::URational(10, 1);
            // 7/2 is f/3.5, the widest aperture this lens has at 10 mm.
            exif["Exif.Photo.FNumber"] = Exiv2::URational(7, 2);
            photo->writeMetadata();
        }
        // Both renders start from the same tagged file, so decoding and profile conversion affect
        // both alike and the preset is the only difference.
        const LinearImage plain = fromQImage(loadAndRender(*processorWith({}), tagged, QSizeF()));
        const LinearImage corrected = fromQImage(loadAndRender(*processorWith({lens}), tagged, QSizeF()));
        ASSERT_EQ(corrected.rgb.size(), plain.rgb.size()) << f.file;
        // Pixel (5, 5) lies near a corner, where the green value must rise by more than a fifth:
        // from 0.2, for instance, to above 0.24.
        EXPECT_GT(corrected.at(5, 5)[1], plain.at(5, 5)[1] * 1.2f) << f.file;
        // (300, 200) is the centre of the 600 by 400 picture, where fall-off is negligible. This
        // catches a correction that brightens the whole frame instead of its edges.
        EXPECT_NEAR(corrected.at(300, 200)[1], plain.at(300, 200)[1], 0.01f) << f.file;
        // Grey stays grey through the profile's round trip.
        EXPECT_NEAR(corrected.at(5, 5)[0], corrected.at(5, 5)[2], 0.01f) << f.file;
    }
}
