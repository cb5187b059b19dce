/*
 * Runs the image services against a library built for tests, from request to completion, cache and
 * notification. A request either finds its image in the cache or goes through loading and
 * processing operations; its completion comes first and a notice with the image key follows.
 * Completions may arrive on worker threads, so results are collected under a mutex and a latch
 * tells the test when to read them. The boost tests add a manual clock to step over the debounce
 * and a white and a black image whose blend shows the amount used. The last tests cover what
 * cancelling and cleaning remove, and what they leave.
 */
#include "ServicesTestSupport.h"

#include "library/presets/QVPresetHelpers.h"
#include "library/styles/QVStylesManager.h"
#include "library/tasks/QVImageProcessingResult.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "library/validation/PathRAW.h"
#include "vexa/QVPreset.h"
#include "vexa/ops/lens/QVLensDatabase.h"

#include "../../../platform/vexa/VexaFixtures.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <lensfun/lensfun.h>

#include <thread>

using namespace vantorel::test;
using namespace std::chrono_literals;

namespace {

// Only a guard against a hang: the engine is slow under the thread sanitizer.
constexpr auto kWorkBound = 300s;

// What one processing completion saw.
// Held by its completions, so a late completion after a failed wait finds it alive.
struct Delivery : std::enable_shared_from_this<Delivery> {
    // Signalled last in the completion, after the fields are written and the mutex is released, so
    // a test that has waited on it may read them without locking.
    Latch done;
    std::mutex mutex;
    QImage original;
    QImage processed;
    bool onMainThread = false;
    std::thread::id thread;
    bool lensedStoredFirst = false;
    int calls = 0;

    // The object must be owned by a shared_ptr, since shared_from_this() throws otherwise. The
    // optional hook runs first, on the delivering thread and outside the lock, so it can look at
    // the state of the library at the moment of delivery.
    QVLibraryImageServices::ProcessingCompletion completion(std::function<void()> inside = {})
    {
        return [self = shared_from_this(), this, inside](const QString&, const QImage& o, const QImage& p) {
            if (inside)
                inside();
            {
                std::lock_guard lock(mutex);
                original = o;
                processed = p;
                onMainThread = QVIsMainThread();
                thread = std::this_thread::get_id();
                ++calls;
            }
            done.signal();
        };
    }
};

// Each test gets its own library and photo, and records the processing notices posted while it
// runs.
class ImageServices : public ::testing::Test {
protected:
    ImageServices()
    {
        token = library.center.addObserver(QVLibraryImageServices::kDidProcessImageNotification, {},
                                           [this](const QVNotification& n) {
                                               // Key and result are appended under one lock, so
                                               // equal positions in the two lists belong to the
                                               // same notice.
                                               std::lock_guard lock(mutex);
                                               notices.append(n.object.toString());
                                               results.append(n.userInfo.value("result").value<QVImageProcessingResult>());
                                               noticed.notify_all();
                                           });
    }
    // A notice can follow a completion the test has already seen: end the
    // registration before the lists it writes to go.
    ~ImageServices() override { token.reset(); }
    // The notice follows the completion on the same thread: wait for it, bounded.
    QStringList noticeKeys(qsizetype expected = 0)
    {
        std::unique_lock lock(mutex);
        // With the default of 0 the condition holds at once and the list is returned as it stands.
        // After a timeout the shorter list is returned too, so the failure shows up in the
        // caller's comparison.
        noticed.wait_for(lock, 10s, [&] { return notices.size() >= expected; });
        return notices;
    }

    Library library;
    // Refers to an object the library holds, so the library has to be declared before it.
    QVLibraryImageServices& services = *library.services;
    QString photo = writePhoto("photo.png");
    // Declared before the mutex and the lists, it would by itself outlive them, which is why the
    // destructor resets it by hand.
    QVObserverToken token;
    std::mutex mutex;
    std::condition_variable noticed;
    QStringList notices;
    QList<QVImageProcessingResult> results;
};

TEST_F(ImageServices, MissProcessesAndCachesThenHitAnswersFromTheCache)
{
    auto first = std::make_shared<Delivery>();
    services.processImageAtPath(photo, QVImageTypeThumbnail, 2, first->completion());
    ASSERT_TRUE(first->done.wait(kWorkBound));
    EXPECT_EQ(first->original.size(), QSize(396, 264));
    EXPECT_EQ(first->processed.size(), QSize(396, 264));
    // The sizes are equal for both images, so a differing pixel is what tells the processed one
    // from a plain copy.
    EXPECT_NE(first->processed.pixel(200, 130), first->original.pixel(200, 130)) << "the enhancement ran";
    EXPECT_FALSE(first->onMainThread);
    // The flush comes before the reads, so the checks do not depend on how soon the stores take
    // effect.
    library.flushCache();
    EXPECT_EQ(services.processedImageAtPath(photo, 0).size(), QSize(396, 264));
    EXPECT_EQ(services.originalImageAtPath(photo, 0).size(), QSize(396, 264));

    // The count is taken after the miss; comparing against it isolates what the second request
    // creates.
    const int made = library.processingsMade;
    auto second = std::make_shared<Delivery>();
    services.processImageAtPath(photo, QVImageTypeThumbnail, 2, second->completion());
    ASSERT_TRUE(second->done.wait());
    EXPECT_EQ(library.processingsMade, made) << "a cache hit makes no operation";
    EXPECT_EQ(second->processed.size(), QSize(396, 264));
    // The miss and the hit each post one notice with the same key, hence the key twice.
    EXPECT_EQ(noticeKeys(2), QStringList(2, imageKeyAtPath(photo, 0)));
    // The lock is taken only now because noticeKeys() locks the same mutex, which is not
    // recursive; holding it across that call would deadlock.
    std::lock_guard lock(mutex);
    EXPECT_EQ(results.last().path, photo);
    EXPECT_FALSE(results.last().processedImage.isNull());
}

TEST_F(ImageServices, FullSizeBypassesTheCacheBothWays)
{
    // At 10x10 the marker cannot be mistaken for a 900x600 result. A processed image of 900x600
    // shows the cache was not read, and a 10x10 image still stored afterwards shows it was not
    // written.
    QImage marker(10, 10, QImage::Format_RGB32);
    marker.fill(Qt::magenta);
    library.storeImage(marker, photo, QVCacheManager::processedCacheType(2));
    library.storeImage(marker, photo, QVCacheManager::originalCacheType(2));

    auto delivery = std::make_shared<Delivery>();
    services.processImageAtPath(photo, QVImageTypeFullSize, 4, delivery->completion());
    ASSERT_TRUE(delivery->done.wait(kWorkBound));
    EXPECT_EQ(delivery->processed.size(), QSize(900, 600)) << "processed although the cache had one";
    library.flushCache();
    EXPECT_EQ(services.processedImageAtPath(photo, 2).size(), QSize(10, 10)) << "nothing stored for full size";
}

TEST_F(ImageServices, RawPreviewWithLensCorrectionEndsOnTheMainThreadAfterTheLensedStore)
{
    // Listing the PNG here makes the library take it for a RAW photo, so the RAW path runs without
    // a RAW file.
    library.rawPaths = {photo};
    library.settings.lens = true;
    auto raw = std::make_shared<Delivery>();
    // The hook looks for the lensed preview during delivery, before the latch is signalled.
    // Looking after the wait would not show which of the two came first.
    services.processImageAtPath(photo, QVImageTypePreview, 4, raw->completion([&] {
        raw->lensedStoredFirst = !services.lensedPreviewAtPath(photo).isNull();
    }));
    // The completion is delivered on the main thread, which is the one running the test. A
    // blocking wait would stop that delivery, so the main loop is run and the latch only polled
    // with 0 ms.
    ASSERT_TRUE(runMainUntil([&] { return raw->done.wait(0ms); }));
    EXPECT_TRUE(raw->onMainThread);
    EXPECT_TRUE(raw->lensedStoredFirst);
    library.flushCache();
    EXPECT_FALSE(services.processedImageAtPath(photo, 1).isNull());

    // Lens correction is still on, but this path is not listed as RAW, so its completion stays off
    // the main thread and an ordinary wait works.
    const QString jpeg = writePhoto("plain.jpg");
    auto plain = std::make_shared<Delivery>();
    services.processImageAtPath(jpeg, QVImageTypePreview, 4, plain->completion());
    ASSERT_TRUE(plain->done.wait(kWorkBound));
    EXPECT_FALSE(plain->onMainThread);
}

TEST_F(ImageServices, RawFullSizeWithLensCorrectionGivesTheLensedImageAsOriginal)
{
    library.rawPaths = {photo};
    library.settings.lens = true;
    auto delivery = std::make_shared<Delivery>();
    services.processImageAtPath(photo, QVImageTypeFullSize, 4, delivery->completion());
    ASSERT_TRUE(delivery->done.wait(kWorkBound));
    // These checks cover sizes only; whether the original really is the corrected image is
    // measured on bent lines in a later test.
    EXPECT_EQ(delivery->original.size(), QSize(900, 600));
    EXPECT_EQ(delivery->processed.size(), QSize(900, 600));
    EXPECT_EQ(noticeKeys(1), QStringList({imageKeyAtPath(photo, 2)}));
}

// A RAW photo of straight lines, bent as its lens (named in its EXIF) would
// bend them: lensfun's own model, run forwards.
QString writeBentLinesRaw(const QString& name, vexatest::LinearImage& bent)
{
    // The same maker, model and lens go into the file's EXIF below, so the library can look up the
    // lens that bent the image.
    const QVLensSpec spec = [] {
        QVLensSpec made;
        made.cameraMaker = QStringLiteral("Canon");
        made.cameraModel = QStringLiteral("Canon EOS 650D");
        made.lensModel = QStringLiteral("Canon EF-S 10-22mm f/3.5-4.5 USM"); // strong barrel at 10 mm
        made.focalLength = 10.0;
        made.aperture = 8.0;
        return made;
    }();
    vexatest::LinearImage straight;
    straight.width = 1200;
    straight.height = 800;
    straight.rgb.assign(size_t(straight.width) * straight.height * 3, 0.6f);
    // Three dark lines, two rows thick, near rows 96, 400 and 704 of 800. The outer ones bend most
    // visibly, and bow() measures the top one.
    for (double share : {0.12, 0.5, 0.88})
        for (int y = int(share * straight.height); y < int(share * straight.height) + 2; ++y)
            std::fill_n(straight.at(0, y), straight.width * 3, 0.05f);
    const QVLensDatabase::Match match = QVLensDatabase::shared().find(spec);
    EXPECT_TRUE(match) << "lensfun knows the lens";
    // EXPECT_TRUE does not leave the function, and ASSERT_TRUE cannot be used in one that returns
    // a value. The empty path lets the caller stop the test.
    if (!match)
        return {};
    bent = straight;
    lfModifier modifier(match.lens, match.cropFactor, straight.width, straight.height);
    // The final true asks lensfun for the reverse transform, which applies the distortion to a
    // straight image instead of removing it. Only distortion is enabled, so scale, vignetting and
    // colour fringes do not disturb the measurement.
    modifier.Initialize(match.lens, LF_PF_F32, 10.0f, 8.0f, 1000.0f, 1.0f, LF_RECTILINEAR, LF_MODIFY_DISTORTION, true);
    // One row of source positions, stored as x, y pairs: 1200 columns need 2400 floats. The buffer
    // is filled again for each row.
    std::vector<float> coords(size_t(straight.width) * 2);
    for (int y = 0; y < straight.height; ++y) {
        modifier.ApplyGeometryDistortion(0, y, straight.width, 1, coords.data());
        for (int x = 0; x < straight.width; ++x) {
            // The position to sample may lie outside the image near the edges, so it is clamped
            // after rounding; without that, the copy would read beyond the pixel buffer. Rounding
            // to the nearest pixel costs at most half a pixel, small against the bow of more than
            // 4 pixels the test demands.
            const int sx = std::clamp(int(std::lround(coords[x * 2])), 0, straight.width - 1);
            const int sy = std::clamp(int(std::lround(coords[x * 2 + 1])), 0, straight.height - 1);
            std::copy_n(straight.at(sx, sy), 3, bent.at(x, y));
        }
    }
    const QString path = makeTempDir() + QLatin1Char('/') + name;
    EXPECT_TRUE(vexatest::writeLinearDng(path, bent));
    // The metadata is added to the finished DNG, so the image has to be written first.
    auto photo = Exiv2::ImageFactory::open(path.toStdString());
    photo->readMetadata();
    Exiv2::ExifData& exif = photo->exifData();
    exif["Exif.Image.Make"] = spec.cameraMaker.toStdString();
    exif["Exif.Image.Model"] = spec.cameraModel.toStdString();
    exif["Exif.Photo.LensModel"] = spec.lensModel.toStdString();
    // Focal length and aperture are repeated as fractions, 10/1 and 8/1. They must stay equal to
    // the values in the spec and in the modifier call, or the correction would be computed for
    // another setting than the distortion.
    exif["Exif.Photo.FocalLength"] = Exiv2::URational(10, 1);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(8, 1);
    photo->writeMetadata();
    return path;
}

// How far the top line bows, in pixels: the spread of its darkness centroid
// across the middle 90% of the columns (about zero for a straight line).
double bow(const vexatest::LinearImage& image)
{
    double lowest = 1e9, highest = -1e9;
    // The outer twentieth on each side is left out: for 1200 columns the range is 60 to 1139.
    for (int x = image.width / 20; x < image.width * 19 / 20; ++x) {
        double weight = 0, sum = 0;
        // Only the top third is scanned, rows 0 to 265 of 800, so the middle line near row 400
        // does not pull on the centroid.
        for (int y = 0; y < image.height / 3; ++y) {
            // Green at 0.5 or above counts as background. In the fixture the background of 0.6
            // weighs 0 and the line of 0.05 weighs 0.45; equal weights in rows 96 and 97 give a
            // centroid of 96.5.
            const double dark = std::max(0.0, 0.5 - image.at(x, y)[1]);
            weight += dark;
            sum += dark * y;
        }
        // A column without dark pixels has no centroid; skipping it avoids dividing by zero.
        if (weight > 0) {
            lowest = std::min(lowest, sum / weight);
            highest = std::max(highest, sum / weight);
        }
    }
    return highest - lowest;
}

TEST_F(ImageServices, RawFullSizeWithLensCorrectionGivesTheCorrectedImageAsOriginal)
{
    vexatest::LinearImage bent;
    const QString raw = writeBentLinesRaw("bent.dng", bent);
    ASSERT_FALSE(raw.isEmpty());
    ASSERT_TRUE(isRAW(raw));
    const double before = bow(bent);
    // The later limits are fractions of this bow. Above 4 pixels, a quarter of it is still more
    // than one pixel, which leaves room for rounding and resampling.
    ASSERT_GT(before, 4.0) << "the fixture must be visibly bent";
    library.rawPaths = {raw};

    // Lens correction off: the decoded RAW, as bent as the lens made it.
    auto plain = std::make_shared<Delivery>();
    services.processImageAtPath(raw, QVImageTypeFullSize, 4, plain->completion());
    ASSERT_TRUE(plain->done.wait(kWorkBound));
    ASSERT_EQ(plain->original.size(), QSize(1200, 800));
    // This is the control: with correction off, at least three quarters of the bow must survive
    // decoding. Only then can a straight line in the second run be put down to the lens
    // correction.
    EXPECT_GT(bow(vexatest::fromQImage(plain->original)), before * 0.75);

    library.settings.lens = true;
    auto lensed = std::make_shared<Delivery>();
    services.processImageAtPath(raw, QVImageTypeFullSize, 4, lensed->completion());
    ASSERT_TRUE(lensed->done.wait(kWorkBound));
    ASSERT_EQ(lensed->original.size(), QSize(1200, 800));
    ASSERT_EQ(lensed->processed.size(), QSize(1200, 800));
    const double original = bow(vexatest::fromQImage(lensed->original));
    const double processed = bow(vexatest::fromQImage(lensed->processed));
    // With a bow of 8 pixels before, for example, less than 2 may remain. The processed image is
    // held to the same limit, since it would stay bent if the enhancement had started from the
    // uncorrected one.
    EXPECT_LT(original, before * 0.25) << "the original handed back is the corrected one: " << before << " px -> "
                                       << original << " px";
    EXPECT_LT(processed, before * 0.25) << "and the enhancement ran on it: " << processed << " px";
    EXPECT_EQ(noticeKeys(2), QStringList(2, imageKeyAtPath(raw, 2)));
}

TEST_F(ImageServices, LoadAndProcessUsesWhatIsCachedAndPostsNothing)
{
    QImage original(396, 264, QImage::Format_RGB32);
    original.fill(Qt::gray);
    library.storeImage(original, photo, QVCacheManager::originalCacheType(0));

    // Only the original cached: no load, one processing operation.
    QStringList order;
    auto processed = std::make_shared<Delivery>();
    // The cached original is handed over inside this call, on the calling thread, so the list
    // needs no lock and can be compared before the wait below.
    services.loadAndProcessImageAtPath(photo, 0, 4, "U-1", [&](const QString&, const QImage&) { order.append("load"); },
                                       processed->completion());
    EXPECT_EQ(order, QStringList({"load"})) << "the cached original is handed over at once";
    ASSERT_TRUE(processed->done.wait(kWorkBound));
    EXPECT_EQ(library.loadsMade, 0);
    EXPECT_EQ(library.processingsMade, 1);
    // The second call relies on the processed image from the first being in the cache, so the
    // stores are flushed before it.
    library.flushCache();

    // Both cached: both completions at once, in order, nothing queued.
    order.clear();
    services.loadAndProcessImageAtPath(
        photo, 0, 4, "U-2", [&](const QString&, const QImage&) { order.append("load"); },
        [&](const QString&, const QImage&, const QImage& p) { order.append(p.isNull() ? "none" : "processed"); });
    EXPECT_EQ(order, QStringList({"load", "processed"}));
    // Still one from the first call, so the second added no operation.
    EXPECT_EQ(library.processingsMade, 1);
    EXPECT_EQ(library.loadsMade, 0);
    EXPECT_TRUE(noticeKeys().isEmpty());
}

TEST_F(ImageServices, LoadAndProcessOnAMissLoadsFirstAndProcessesAfterIt)
{
    QStringList order;
    std::mutex orderMutex;
    auto processed = std::make_shared<Delivery>();
    services.loadAndProcessImageAtPath(
        photo, 0, 4, "U-1",
        [&](const QString&, const QImage& image) {
            // On a miss the load completion can run on another thread than the test, unlike the
            // cached case, so the list is guarded.
            std::lock_guard lock(orderMutex);
            order.append(image.isNull() ? "no load" : "load");
        },
        processed->completion([&] {
            // The hook adds its entry before the latch is signalled, so the list is complete once
            // the wait returns.
            std::lock_guard lock(orderMutex);
            order.append("processed");
        }));
    ASSERT_TRUE(processed->done.wait(kWorkBound));
    EXPECT_EQ(order, QStringList({"load", "processed"}));
    EXPECT_EQ(library.loadsMade, 1);
}

TEST_F(ImageServices, BlurredThumbnailIsLoadedDarkenedCachedAndThenAnsweredAtOnce)
{
    Latch loaded;
    QImage blurred;
    services.loadBlurredImageAtPath(photo, [&](const QString&, const QImage& image) {
        // The image is assigned before the signal, so it can be read after the wait without a
        // lock.
        blurred = image;
        loaded.signal();
    });
    ASSERT_TRUE(loaded.wait(kWorkBound));
    ASSERT_EQ(blurred.size(), QSize(396, 264));
    library.flushCache();
    ASSERT_FALSE(services.originalImageAtPath(photo, 0).isNull()) << "the thumbnail it came from is cached";
    // The blurred image is compared with the cached thumbnail at the same pixel, so the check
    // measures darkening relative to its source and not some fixed level.
    EXPECT_LT(qGray(blurred.pixel(200, 130)), qGray(services.originalImageAtPath(photo, 0).pixel(200, 130)))
        << "darkened";
    EXPECT_EQ(services.blurredImageAtPath(photo), blurred);

    bool atOnce = false;
    // The flag is read straight after the call, so it becomes true only if the completion ran
    // inside the call and got the same image. The load count of 1 below belongs to the first
    // request.
    services.loadBlurredImageAtPath(photo, [&](const QString&, const QImage& image) { atOnce = image == blurred; });
    EXPECT_TRUE(atOnce);
    EXPECT_EQ(library.loadsMade, 1);
}

TEST_F(ImageServices, RejectedPhotoIsNeverLoaded)
{
    const QString small = writePhoto("small.png", 200, 100);
    Latch validated;
    // Validation has to finish first: the load is refused on the strength of the recorded verdict,
    // so a request made earlier would test something else.
    library.validation.validatePaths({small}, {}, [&](const QStringList&) { validated.signal(); });
    ASSERT_TRUE(validated.wait());
    ASSERT_TRUE(library.validation.imageIsInvalidAtPath(small));

    bool called = false;
    services.loadImageAtPath(small, 0, [&](const QString&, const QImage&) { called = true; });
    // Without draining, a load that was wrongly queued might not have run yet, and the checks
    // below would pass too early.
    library.drain();
    EXPECT_FALSE(called);
    EXPECT_EQ(library.loadsMade, 0);
}

TEST_F(ImageServices, NoticeForARequestWithUuidCarriesTheKeyWithoutIt)
{
    auto params = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 0, 2);
    params->setUuid("REQUEST-UUID");
    auto delivery = std::make_shared<Delivery>();
    services.processImageWithTaskParams(params, delivery->completion());
    ASSERT_TRUE(delivery->done.wait(kWorkBound));
    // The expected key is built from path and type alone, so it matches only if the request's UUID
    // is left out of the notice.
    EXPECT_EQ(noticeKeys(1), QStringList({imageKeyAtPath(photo, 0)}));
}

// Gives -1 when the preset has no face effect. If the effect is there but a nested entry is
// missing, the empty maps along the way turn into 0, so neither case can be confused with the 40
// the test looks for.
double eyeValue(const std::shared_ptr<QVPreset>& preset)
{
    const auto face = QVPresetHelpers::findEffectWithIdentifier("VEXAFaceEffect", preset->layersInfo());
    return face ? face->value("Parameters").toMap().value("Enlarge Eyes").toMap().value("Value").toDouble() : -1.0;
}

TEST_F(ImageServices, PresetListsPutTheStyleLastAndTheEyeValueOnlyWithFaces)
{
    QVStylesManager::Configuration configuration;
    configuration.resourcesPath = makeTempDir();
    configuration.userStylesDirectoryPath = makeTempDir();
    configuration.temporaryParentPath = makeTempDir();
    configuration.center = &library.center;
    QVStylesManager styles(configuration);
    // A second service is built on the library's own managers, with a styles manager added.
    // Settings changed through the library therefore apply to it as well.
    QVLibraryImageServices::Managers managers{&library.queues, &library.loader, &library.processing, &library.cache,
                                              &library.presets, &library.imageSettings, &library.settings};
    managers.styles = &styles;
    QVLibraryImageServices withStyles(managers);
    const auto style = QVPreset::initWithDic({{"UUID", "STYLE"}, {"Name", "Style"}, {"AdjustmentLayers", QVariantList{}}});
    styles.setStyle(style, photo);

    library.settings.colorTemperature = true;
    library.settings.faceEnhancer = true;
    library.settings.eyes = true;
    auto params = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 0, 2);
    withStyles.fillPresetLists(*params);

    const QVPresetList& faces = params->effectsPresetsWithFaces();
    ASSERT_EQ(faces.size(), 3);
    // With all settings on, the order is colour temperature, then the default preset, then the
    // style of the photo. The default preset at index 1 is the one that carries the eye value.
    EXPECT_EQ(faces[0]->uuid(), library.presets.autoColorTemperaturePreset()->uuid());
    EXPECT_EQ(faces[1]->uuid(), library.presets.defaultPresetForImagePath(photo, true)->uuid());
    EXPECT_EQ(faces[2]->uuid(), QStringLiteral("STYLE"));
    EXPECT_EQ(eyeValue(faces[1]), 40.0);
    const QVPresetList& noFaces = params->effectsPresetsWithoutFaces();
    ASSERT_EQ(noFaces.size(), 3);
    EXPECT_NE(eyeValue(noFaces[1]), 40.0);
    // The eye value has to be written into a copy; set on the manager's own preset, it would leak
    // into other requests, including those without faces.
    EXPECT_NE(eyeValue(library.presets.autoColorTemperaturePreset()), 40.0) << "the shared preset stays untouched";
}

// MARK: boost

class Boost : public ImageServices {
protected:
    Boost()
    {
        boostToken = library.center.addObserver(QVImageSettingsManager::kBoostValueDidChangeNotification, {},
                                                [this](const QVNotification& n) { boostPosts.append(n.object.toDouble()); });
        // A new QImage has undefined pixels, so both are filled. White over black turns the blend
        // into a gauge: its grey level is 255 * (1 - amount).
        original.fill(Qt::white);
        processed.fill(Qt::black);
    }
    // A completion that records the blend it got.
    QVLibraryImageServices::ImageCompletion record(const QString& name)
    {
        return [this, name](const QImage& image) {
            // Blends are delivered on a worker while the test thread reads them, so both sides go
            // through this mutex.
            std::lock_guard lock(blendMutex);
            blends.insert(name, image);
            threads.insert(name, QVIsMainThread());
            blended.signal();
        };
    }
    QImage blendOf(const QString& name)
    {
        std::lock_guard lock(blendMutex);
        // An unknown name yields a null image, which the tests read as "no blend delivered".
        return blends.value(name);
    }
    // Lets the debounce pass and waits for the blending queue to drain.
    void passDebounceAndDrain()
    {
        // 42 ms is just over the debounce of 1/24 s, about 41.67 ms. The clock must move before
        // the marker block is queued, or the blends would line up behind it and not be waited for.
        library.clock.advance(42ms);
        Latch drained;
        library.queues.imageBlendingQueue()->addBlockOperation([&drained] { drained.signal(); });
        ASSERT_TRUE(drained.wait());
    }

    QImage original{8, 8, QImage::Format_RGB32};
    QImage processed{8, 8, QImage::Format_RGB32};
    QVObserverToken boostToken;
    QList<double> boostPosts;
    std::mutex blendMutex;
    QHash<QString, QImage> blends;
    QHash<QString, bool> threads;
    Latch blended;
};

TEST_F(Boost, FullAmountHandsTheProcessedImageBackAtOnce)
{
    bool called = false;
    // No amount was set for this photo, so it has the default of 1.0. That needs no blend: the
    // completion runs inside the call, and nothing is left pending.
    services.applyBoostAmountIfNeededWithOriginalImage(original, processed, photo, [&](const QImage& image) {
        called = true;
        EXPECT_EQ(image, processed);
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(services.pendingBoostCount(), 0);
}

TEST_F(Boost, AmountsBlendAfterTheDebounceOnAWorkerWithoutRerecording)
{
    const struct {
        const char* name;
        double amount;
        // For amount 0.5, 255 * 0.5 = 127.5 rounds to 128; for 0.0 the original shows in full at
        // 255. The comparison allows 1 either way for rounding.
        int grey; // white original over black processed at 1 - amount
    } rows[] = {{"half", 0.5, 128}, {"none", 0.0, 255}};
    for (const auto& row : rows) {
        const QString path = photo + row.name;
        library.imageSettings.updateAmount(row.amount, path);
        // Setting the amount may itself announce a change; clearing the list leaves only what the
        // blend posts.
        boostPosts.clear();
        services.applyBoostAmountIfNeededWithOriginalImage(original, processed, path, record(row.name));
        library.clock.advance(41ms);
        EXPECT_TRUE(blendOf(row.name).isNull()) << row.name << ": no blend before 1/24 s";
        passDebounceAndDrain();
        const QImage blend = blendOf(row.name);
        ASSERT_FALSE(blend.isNull()) << row.name;
        EXPECT_NEAR(qRed(blend.pixel(3, 3)), row.grey, 1) << row.name;
        EXPECT_FALSE(threads.value(row.name)) << row.name;
        EXPECT_TRUE(boostPosts.isEmpty()) << row.name << ": the blend must not announce the amount again";
    }
}

TEST_F(Boost, DebounceIsPerPhotoAndCallerAndExportsAreNeverDropped)
{
    const QString other = photo + "-other";
    for (const QString& path : {photo, other})
        library.imageSettings.updateAmount(0.5, path);

    // The first two calls share photo and caller, so the second replaces the first. Another photo
    // or another screen counts separately, and the two exports both run although they agree in
    // everything, so six calls give five blends.
    services.applyBoostAmount(0.5, photo, original, processed, 8, record("first"));
    services.applyBoostAmount(0.25, photo, original, processed, 8, record("second"));
    services.applyBoostAmount(0.5, other, original, processed, 8, record("other photo"));
    services.applyBoostAmount(0.5, photo, original, processed, 8, record("other screen"), QVBoostCaller::screen("preview"));
    services.applyBoostAmount(0.5, photo, original, processed, 8, record("export 1"), QVBoostCaller::exporter());
    services.applyBoostAmount(0.5, photo, original, processed, 8, record("export 2"), QVBoostCaller::exporter());
    passDebounceAndDrain();

    std::lock_guard lock(blendMutex);
    EXPECT_EQ(QSet<QString>(blends.keyBegin(), blends.keyEnd()),
              QSet<QString>({"second", "other photo", "other screen", "export 1", "export 2"}));
    // 255 * (1 - 0.25) = 191.25, so 191 belongs to the second call; the first call's 0.5 would
    // give 128.
    EXPECT_NEAR(qRed(blends.value("second").pixel(0, 0)), 191, 1) << "the later call's amount";
}

TEST_F(Boost, ADragLinesUpOnlyItsLatestBlendWhileEveryExportBlends)
{
    // A blend already running holds the queue while the drag goes on; each
    // drag step outlasts the debounce, so each one reaches the queue.
    Latch running, release;
    // The block captures the two latches by reference, so the queue has to be drained before the
    // test returns.
    library.queues.imageBlendingQueue()->addBlockOperation([&] {
        running.signal();
        release.wait();
    });
    ASSERT_TRUE(running.wait());
    std::atomic<int> dragBlends = 0, exportBlends = 0;
    QImage lastDrag;
    // Amounts run from 0.00 to 0.49. Steps 0, 10, 20, 30 and 40 also export, which makes the five
    // export blends expected at the end.
    for (int step = 0; step < 50; ++step) {
        services.applyBoostAmount(step / 100.0, photo, original, processed, 8, [&](const QImage& image) {
            ++dragBlends;
            lastDrag = image;
        });
        if (step % 10 == 0)
            services.applyBoostAmount(0.5, photo, original, processed, 8, [&](const QImage&) { ++exportBlends; },
                                      QVBoostCaller::exporter());
        library.clock.advance(42ms);
    }
    // Released only after the whole drag, so the 49 earlier blends had to be replaced while they
    // waited and could not have run in between.
    release.signal();
    passDebounceAndDrain();
    EXPECT_EQ(dragBlends.load(), 1) << "stale drag blends must not wait in line";
    ASSERT_FALSE(lastDrag.isNull());
    // 255 * (1 - 0.49) = 130.05, which rounds to 130.
    EXPECT_NEAR(qRed(lastDrag.pixel(0, 0)), 130, 1) << "the last step's amount, 0.49";
    EXPECT_EQ(exportBlends.load(), 5) << "no export blend is ever dropped";
}

TEST_F(Boost, ChangeIsAnnouncedOnlyWhenTheAmountDiffers)
{
    // 1.0 is already the amount of an untouched photo, so this posts nothing. The first 0.3 is a
    // change and the second is not, which leaves one post.
    services.updateBoostAmount(1.0, photo);
    services.updateBoostAmount(0.3, photo);
    services.updateBoostAmount(0.3, photo);
    EXPECT_EQ(boostPosts, QList<double>({0.3}));
    EXPECT_EQ(services.boostAmountForImagePath(photo), 0.3);
}

// MARK: cancel and clean

TEST_F(ImageServices, CancelProcessingEmptiesTheListsAndCancelExportKeepsTheSources)
{
    library.source.addImageWithPaths({photo});
    library.imageSettings.updateAmount(0.2, photo);
    // The pixels are never looked at; the tests on cancelling and cleaning only ask whether an
    // image is still stored.
    QImage marker(4, 4, QImage::Format_RGB32);
    library.storeImage(marker, photo, QVCacheManager::processedCacheType(0));

    // Cancelling an export drops the processed image but leaves the photo list and the processors
    // alone. The full cancel below also empties the list, cleans the processors once and puts the
    // amount back to 1.0.
    services.cancelExportProcessing();
    library.flushCache();
    EXPECT_EQ(library.source.imagesPaths(), QStringList({photo}));
    EXPECT_EQ(library.settings.cleanedProcessors, 0);
    EXPECT_TRUE(services.processedImageAtPath(photo, 0).isNull());

    services.cancelProcessing();
    EXPECT_TRUE(library.source.imagesPaths().isEmpty());
    EXPECT_EQ(library.settings.cleanedProcessors, 1);
    EXPECT_EQ(services.boostAmountForImagePath(photo), 1.0);
    // One clean of the temporary files from each of the two cancel calls.
    EXPECT_EQ(library.tempCleans, 2);
    EXPECT_TRUE(services.cancelImageOperationsAndWaitUntilDone(0ms)) << "idle queues: nothing to wait for";
}

TEST_F(ImageServices, CleanAtDropsOnlyThatPhotosTypes)
{
    const QString other = writePhoto("other.png");
    QImage marker(4, 4, QImage::Format_RGB32);
    for (const QString& path : {photo, other})
        for (qint64 kind : {1, 6, 7})
            library.storeImage(marker, path, kind);

    // The argument is an image type, not one of the storage kinds used above: type 1 loses its
    // processed image while type 0 keeps its own.
    services.cleanProcessedImageAt(photo, {1});
    library.flushCache();
    EXPECT_TRUE(services.processedImageAtPath(photo, 1).isNull());
    EXPECT_FALSE(services.processedImageAtPath(photo, 0).isNull());
    // Unlike the call before, this one removes the original along with the processed image of the
    // type. The other photo's images must survive both calls.
    services.cleanAt(photo, {0});
    library.flushCache();
    EXPECT_TRUE(services.originalImageAtPath(photo, 0).isNull());
    EXPECT_TRUE(services.processedImageAtPath(photo, 0).isNull());
    EXPECT_FALSE(services.processedImageAtPath(other, 1).isNull());
    EXPECT_FALSE(services.originalImageAtPath(other, 0).isNull());
}

// Held operations: what cancelling reaches.
TEST(ImageServicesCancel, PerPathAndForAll)
{
    FakeOperationClass operations;
    // Held operations do not finish by themselves, so the test decides when the running one ends
    // and can cancel both before that.
    operations.hold = true;
    Library library(operations.factory(), operations.factory());
    auto& services = *library.services;
    const QString a = writePhoto("a.png");
    const QString b = writePhoto("b.png");

    for (const QString& path : {a, b})
        services.processImageAtPath(path, 0, 2);
    Latch queued;
    // Requests pass through the app queue before their operations are made. That queue runs one
    // block at a time, so once this marker has run both operations exist.
    library.queues.appQueue()->addBlockOperation([&queued] { queued.signal(); });
    ASSERT_TRUE(queued.wait());
    ASSERT_EQ(operations.count(), 2u);
    // The first operation occupies the serial processing queue, so one photo is cancelled while
    // running and the other while waiting.
    ASSERT_TRUE(operations.made[0]->started.wait());

    services.cancelProcessingAt(a);
    EXPECT_TRUE(operations.made[0]->isCancelled());
    EXPECT_FALSE(operations.made[1]->isCancelled());

    services.cancel();
    EXPECT_TRUE(operations.made[1]->isCancelled());

    // The running operation is waited for, within the bound.
    EXPECT_FALSE(services.cancelImageOperationsAndWaitUntilDone(10ms)) << "a held operation never ends";
    // Cancelling marked the running operation but did not end it, so the 10 ms wait had to fail.
    // Completing it frees the queue, and the same call then succeeds.
    operations.made[0]->complete();
    EXPECT_TRUE(services.cancelImageOperationsAndWaitUntilDone(5s));
}

} // namespace
