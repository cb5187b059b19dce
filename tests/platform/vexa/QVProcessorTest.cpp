// The processor: render order, completions under cancellation, determinism,
// cleaning during renders, output colour spaces and layer strength.
#include "TestSupport.h"
#include "VexaFixtures.h"
#include "vexa/QVCoreInjectorService.h"
#include "vexa/QVPreset.h"
#include "vexa/QVVexaProcessorConfigManager.h"
#include "vexa/QVVexaService.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using namespace vexatest;

namespace {

using Processor = std::shared_ptr<QVVantorelImageProcessorProtocol>;

// Each call gives a processor with one layer already created and its processor cache off, so
// comparing two renders does not mean comparing a picture with its cached self. Tests that build
// several rely on their layers being independent.
Processor makeProcessor()
{
    Processor processor = QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>();
    processor->setNotify(false);
    processor->setLocalCacheDisabled(false);
    processor->createLayer();
    processor->setProcessorCacheEnabled(false);
    return processor;
}

// The scene is written once, by the initialiser of the static on the first call; later calls
// return the same path. Tests spell out its 480 by 320 size in their rectangles, so a new size
// here means new numbers there, and no test may write to the file.
QString photo()
{
    static const QString path = [] {
        const QString p = QDir(vantorel::test::makeTempDir(QStringLiteral("processor"))).filePath(QStringLiteral("scene.jpg"));
        writeImage(p, makeScene(480, 320));
        return p;
    }();
    return path;
}

// The identifier and values are repeated in LayersRenderInGroupOrderNotCreationOrder, where this
// exposure goes into the other group. The two must stay alike for that comparison to be about
// order alone.
std::shared_ptr<QVPreset> brighten()
{
    return makePreset(QStringLiteral("A0000000-0000-4000-8000-000000000001"), QStringLiteral("Settings"),
                      QStringLiteral("VEXAExposureEffect"),
                      {effectDict(QStringLiteral("VEXAExposureEffect"), {{QStringLiteral("Strength"), 0.0}, {QStringLiteral("Exposure"), 1.0}})});
}

// The group name decides which group layer the preset lands in, so passing Settings puts the same
// contrast ahead of whatever is in Styles.
std::shared_ptr<QVPreset> contrastStyle(const QString& group = QStringLiteral("Styles"))
{
    return makePreset(QStringLiteral("B0000000-0000-4000-8000-000000000002"), group, QStringLiteral("VEXAToneEffect"),
                      {effectDict(QStringLiteral("VEXAToneEffect"),
                                  {{QStringLiteral("Strength"), 0.0}, {QStringLiteral("Contrast"), 80.0}})});
}

// Exact equality, with no tolerance. A null first image counts as a mismatch, so two failed
// renders do not pass as equal; a null second image then fails on its size.
bool sameImage(const QImage& a, const QImage& b)
{
    return !a.isNull() && a.size() == b.size() && a.format() == b.format() && a == b;
}

// Groups render presets first, then the style, whatever order they were made in.
TEST(Processor, LayersRenderInGroupOrderNotCreationOrder)
{
    Processor presetsFirst = makeProcessor();
    installPresets(*presetsFirst, {brighten(), contrastStyle()});
    Processor styleFirst = makeProcessor();
    installPresets(*styleFirst, {contrastStyle(), brighten()});
    // installPresets makes the presets group first; make the style group first by hand here.
    {
        QVLayerList groups = styleFirst->layers();
        QVLayerRef presetsGroup, styleGroup;
        for (const QVLayerRef& g : groups) {
            if (g->identifier() == QLatin1String("PresetsLayersAdjustmentLayer"))
                presetsGroup = g;
            if (g->identifier() == QLatin1String("StyleLayersAdjustmentLayer"))
                styleGroup = g;
        }
        ASSERT_TRUE(presetsGroup && styleGroup);
        // The children are taken before their group is removed, so the very same layers can go
        // into the group made next.
        const QVLayerList presetChildren = presetsGroup->subLayers();
        styleFirst->removeLayer(presetsGroup);
        // createLayer puts the new layer last, which the check on order.last() confirms. Its
        // identifier alone makes it the presets group again.
        QVLayerRef again = styleFirst->createLayer();
        again->setIdentifier(QStringLiteral("PresetsLayersAdjustmentLayer"));
        again->addLayers(presetChildren);
        // Now the style group precedes the presets group in creation order.
        QVLayerList order = styleFirst->layers();
        ASSERT_EQ(order.last(), again);
    }
    const QImage a = loadAndRender(*presetsFirst, photo(), QSizeF(240, 160));
    const QImage b = loadAndRender(*styleFirst, photo(), QSizeF(240, 160));
    EXPECT_TRUE(sameImage(a, b));

    // The order matters for these two layers: the style applied first looks different.
    Processor swapped = makeProcessor();
    installPresets(*swapped, {contrastStyle(QStringLiteral("Settings")),
                              makePreset(QStringLiteral("A0000000-0000-4000-8000-000000000001"), QStringLiteral("Styles"),
                                         QStringLiteral("VEXAExposureEffect"),
                                         {effectDict(QStringLiteral("VEXAExposureEffect"),
                                                     {{QStringLiteral("Strength"), 0.0}, {QStringLiteral("Exposure"), 1.0}})})});
    const QImage c = loadAndRender(*swapped, photo(), QSizeF(240, 160));
    // Guards the equality above: if exposure and contrast gave the same result in either order,
    // that check would prove nothing. A mean difference above 1.0 shows that they do not.
    EXPECT_GT(meanDifference(fromQImage(a), fromQImage(c)), 1.0);
}

// A layer applied to the source layer (where lens correction goes) renders
// before the groups: the brightening then passes through the style's curve.
TEST(Processor, SourceSublayersRenderBeforeEveryGroup)
{
    // This one starts with the style only and gets its brightening through the source layer.
    // viaPresets holds both in their groups and is the reference.
    Processor viaSource = makeProcessor();
    installPresets(*viaSource, {contrastStyle()});
    Processor viaPresets = makeProcessor();
    installPresets(*viaPresets, {brighten(), contrastStyle()});
    // Never rendered: it only turns the brightening preset into a layer that can be taken out and
    // applied elsewhere.
    Processor scratch = makeProcessor();
    installPresets(*scratch, {brighten()});
    const QVLayerRef lens = scratch->layers().last()->subLayers().first();
    lens->setIdentifier(QStringLiteral("LensCorrectionAdjustmentSubLayer"));
    viaSource->applyPresetWithLayers({lens}, QStringLiteral("lens-uuid"), viaSource->initialLayer());
    ASSERT_EQ(viaSource->initialLayer()->subLayers().size(), 1);
    EXPECT_TRUE(sameImage(loadAndRender(*viaSource, photo(), QSizeF(240, 160)),
                          loadAndRender(*viaPresets, photo(), QSizeF(240, 160))));
    // Applying a layer of the same identifier replaces the old one.
    viaSource->applyPresetWithLayers({lens}, QStringLiteral("lens-uuid"), viaSource->initialLayer());
    // Were the layer added instead of replaced, there would be two sublayers here and the photo
    // would be brightened twice.
    EXPECT_EQ(viaSource->initialLayer()->subLayers().size(), 1);
    // The call goes to the processor, yet it has to find a layer nested under the source layer,
    // not just a top-level one.
    viaSource->removeLayer(lens);
    EXPECT_TRUE(viaSource->initialLayer()->subLayers().isEmpty());
}

// A layer's strength: 0 is the identity, 1 the full effect, between lies between.
TEST(Processor, LayerAmountAndEnabled)
{
    Processor plain = makeProcessor();
    const QImage identity = loadAndRender(*plain, photo(), QSizeF(240, 160));

    // Each call builds its own processor, so neither the amount nor the enabled state can carry
    // over from one render to the next.
    auto render = [](double amount, bool enabled) {
        Processor processor = makeProcessor();
        auto preset = makePreset(QStringLiteral("C0000000-0000-4000-8000-000000000003"), QStringLiteral("Settings"),
                                 QStringLiteral("VEXAExposureEffect"),
                                 {effectDict(QStringLiteral("VEXAExposureEffect"),
                                             {{QStringLiteral("Strength"), 0.0}, {QStringLiteral("Exposure"), 1.0}})},
                                 amount);
        installPresets(*processor, {preset});
        if (!enabled)
            processor->layers().last()->subLayers().first()->setEnabled(false);
        return loadAndRender(*processor, photo(), QSizeF(240, 160));
    };
    // Both ways to switch a layer off, a zero amount and the enabled flag at full amount, must
    // reproduce the plain render bit for bit.
    EXPECT_TRUE(sameImage(render(0.0, true), identity));
    EXPECT_TRUE(sameImage(render(1.0, false), identity));
    const double half = meanLightness(fromQImage(render(0.5, true)));
    const double full = meanLightness(fromQImage(render(1.0, true)));
    const double none = meanLightness(fromQImage(identity));
    // The margins of 0.01 keep rounding from passing as an effect: half strength has to lie
    // clearly above the plain photo and clearly below the full effect.
    EXPECT_GT(half, none + 0.01);
    EXPECT_LT(half, full - 0.01);
}

// Tallies the completions of many requests. The mutex guards the three counts. The completions
// hold a pointer to this object, so it has to outlive them all, which is why the test waits for
// every request.
struct Counter {
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    int nullImages = 0;
    int onCallerThread = 0;

    // The thread to compare with is fixed when the request is made. The per-request count goes up
    // before the lock is taken, so once waitFor has seen a call in the total, that request's own
    // count already includes it.
    QVImageProcessorProtocol::ImageCompletion completion(std::thread::id caller, std::shared_ptr<std::atomic<int>> perRequest)
    {
        return [this, caller, perRequest](const QImage& image) {
            perRequest->fetch_add(1);
            std::lock_guard lock(mutex);
            ++calls;
            nullImages += image.isNull() ? 1 : 0;
            onCallerThread += std::this_thread::get_id() == caller ? 1 : 0;
            // Notifying while the lock is held keeps the waiter from returning before notify_all
            // is done.
            changed.notify_all();
        };
    }
    // Returns false after 60 seconds, so a lost completion fails the test instead of hanging it.
    // More calls than expected also satisfy the wait; the per-request counts are what reveal a
    // duplicate.
    bool waitFor(int expected)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return calls >= expected; });
    }
};

// However requests and cancels interleave, every completion runs once, off the
// caller's thread; cancelled ones get no image; the processor keeps working.
TEST(Processor, EveryCompletionRunsExactlyOnceUnderCancellation)
{
    Processor processor = makeProcessor();
    installPresets(*processor, {shippedPreset(QStringLiteral("Settings2"))});
    Counter counter;
    const auto caller = std::this_thread::get_id();
    std::vector<std::shared_ptr<std::atomic<int>>> requests;
    // Makes a fresh count for each request and returns a completion tied to it. The count is
    // shared, so it stays valid when the vector grows.
    auto track = [&] {
        requests.push_back(std::make_shared<std::atomic<int>>(0));
        return counter.completion(caller, requests.back());
    };
    const QRectF canvas(0, 0, 480, 320);
    // Six rounds of one load and five renders make 36 requests. The flagged load and the two on
    // the dropped processor bring the total to 39.
    for (int round = 0; round < 6; ++round) {
        processor->loadImageAtURL(photo(), QSizeF(480, 480), track());
        // The fit widths run from 240 to 244, so no two renders in a round ask for the same thing.
        for (int i = 0; i < 5; ++i)
            processor->processImageRect(canvas, QSizeF(240 + i, 160), track());
        // The rounds alternate between the two cancel calls, so both are tried against a full
        // queue.
        if (round % 2 == 0)
            processor->cancelProcessingQueue();
        else
            processor->cancelImageProcessingOperations();
    }
    // A raised cancel flag stops a load.
    auto flag = QVCancelFlagWrapper::create();
    // Raised before the load is even requested, so this one is cancelled whatever the timing. It
    // makes sure of the null image counted below, even if the cancels in the loop all came too
    // late.
    flag->setCancelFlagToTrue();
    processor->loadImageAtURL(photo(), QSizeF(), flag, track());
    // Dropping the processor with work queued still completes that work.
    Processor dropped = makeProcessor();
    dropped->loadImageAtURL(photo(), QSizeF(100, 100), track());
    dropped->processImageRect(canvas, QSizeF(100, 67), track());
    dropped.reset();

    ASSERT_TRUE(counter.waitFor(static_cast<int>(requests.size())));
    // The total alone cannot tell one completion that ran twice and one that never ran from two
    // that ran once each; the separate counts can.
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i]->load(), 1) << "request " << i;
    EXPECT_EQ(counter.onCallerThread, 0);
    EXPECT_GE(counter.nullImages, 1);

    // After all that, a fresh request works.
    std::promise<QImage> fresh;
    // The render is requested from inside the load's completion, so this also checks that a
    // completion may queue more work without blocking the processor.
    processor->loadImageAtURL(photo(), QSizeF(480, 480), [&](const QImage&) {
        processor->processImageRect(canvas, QSizeF(240, 160), [&](const QImage& image) { fresh.set_value(image); });
    });
    EXPECT_EQ(fresh.get_future().get().size(), QSize(240, 160));
}

// The check on the current thread comes first because the result only means something if the
// caller is the main thread. The wait then blocks that thread, so a completion posted to its event
// loop would hang the test.
TEST(Processor, CompletionsNeverRunOnTheMainThread)
{
    ASSERT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    Processor processor = makeProcessor();
    std::promise<bool> onMain;
    processor->loadImageAtURL(photo(), QSizeF(100, 100), [&](const QImage&) {
        onMain.set_value(QThread::currentThread() == QCoreApplication::instance()->thread());
    });
    EXPECT_FALSE(onMain.get_future().get());
}

// Every run has a new processor and loads the photo again, so equal pixels cannot come from state
// kept between runs.
TEST(Processor, SameInputAndPresetsGiveTheSamePixels)
{
    auto run = [] {
        Processor processor = makeProcessor();
        installPresets(*processor, {shippedPreset(QStringLiteral("AutoColorTemperature")), shippedPreset(QStringLiteral("Settings2"))});
        return loadAndRender(*processor, photo(), QSizeF());
    };
    const QImage first = run();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(sameImage(first, run()));

    // The parallel row pass gives the same pixels on one thread as on many.
    QVVexaProcessorConfig config = QVVexaProcessorConfigManager::shared().config();
    // The configuration belongs to the whole process, so the old one is kept and put back right
    // after the single-thread run. That happens before the comparison, so other tests get it back
    // even if the comparison fails.
    const QVVexaProcessorConfig saved = config;
    config.renderThreads = 1;
    QVVexaProcessorConfigManager::shared().setConfig(config);
    const QImage single = run();
    QVVexaProcessorConfigManager::shared().setConfig(saved);
    EXPECT_TRUE(sameImage(first, single));
}

// The clean and clear calls drop derived state only and may come while a render runs.
TEST(Processor, CleaningDuringRendersKeepsTheSource)
{
    Processor processor = makeProcessor();
    installPresets(*processor, {shippedPreset(QStringLiteral("Settings2"))});
    const QImage reference = loadAndRender(*processor, photo(), QSizeF(480, 320));
    ASSERT_FALSE(reference.isNull());
    std::atomic<bool> stop{false};
    // Runs all three calls in a tight loop until every render has delivered, so cleaning overlaps
    // the whole batch. It uses the processor by reference and must be joined before the test ends.
    std::thread cleaner([&] {
        while (!stop) {
            processor->cleanMemory();
            processor->clearMemory();
            processor->clearVexaCache();
        }
    });
    std::vector<std::future<QImage>> results;
    std::vector<std::shared_ptr<std::promise<QImage>>> promises;
    for (int i = 0; i < 12; ++i) {
        promises.push_back(std::make_shared<std::promise<QImage>>());
        results.push_back(promises.back()->get_future());
        auto promise = promises.back();
        // No load is repeated here: the renders can only succeed if the decoded source survives
        // the cleaning. Each completion owns a share of its promise, so it does not depend on the
        // vector.
        processor->processImageRect(QRectF(0, 0, 480, 320), QSizeF(480, 320), [promise](const QImage& image) { promise->set_value(image); });
    }
    for (auto& result : results)
        EXPECT_TRUE(sameImage(result.get(), reference));
    stop = true;
    cleaner.join();
    EXPECT_EQ(processor->canvasSize(), QSizeF(480, 320));
}

// The libvips cache limit is shared by the process: processors trimming the
// cache at the same time leave it where it was, never switched off.
TEST(Processor, ConcurrentCacheTrimsKeepTheCacheLimit)
{
    const int limit = vips_cache_get_max();
    // With a limit of 0 from the start, a cache left switched off would look the same as one left
    // alone.
    ASSERT_GT(limit, 0);
    std::vector<Processor> processors;
    for (int i = 0; i < 4; ++i)
        processors.push_back(makeProcessor());
    // Four threads make 2000 calls each. If trimming lowers the limit and then restores it, an
    // unguarded second thread could read the lowered value and put that back for good; many
    // overlapping calls make such a slip likely to show.
    std::vector<std::thread> trimmers;
    for (const Processor& processor : processors)
        trimmers.emplace_back([processor] {
            for (int i = 0; i < 2000; ++i)
                processor->clearVexaCache();
        });
    for (std::thread& trimmer : trimmers)
        trimmer.join();
    EXPECT_EQ(vips_cache_get_max(), limit);
}

// Two checks work together for the spaces other than 1. Converting back must give the sRGB
// colours, which fails if pixels are tagged but not converted; the raw numbers must differ, which
// fails if the request is ignored.
TEST(Processor, ParamsDeliverTheRequestedColourSpaceAtSixteenBits)
{
    Processor processor = makeProcessor();
    const QImage srgb = loadAndRender(*processor, photo(), QSizeF(240, 160));
    for (int colorspace : {1, 2, 3}) {
        QVIPProcessParams params;
        params.setRect(QRectF(0, 0, 480, 320));
        params.setFitSize(QSizeF(240, 160));
        params.setColorspace(colorspace);
        params.setDepth(16);
        params.setDisableCache(true);
        params.setIsAsync(true);
        params.setRunCallbackInBackground(true);
        std::promise<QImage> done;
        processor->processImageWithParams(params, [&](const QImage& image) { done.set_value(image); });
        const QImage image = done.get_future().get();
        ASSERT_EQ(image.format(), QImage::Format_RGBA64) << colorspace;
        EXPECT_EQ(image.size(), QSize(240, 160));
        ASSERT_TRUE(image.colorSpace().isValid());
        if (colorspace == 1) {
            EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
        }
        // Converted back to sRGB the colours are those of the sRGB render.
        const QImage back = image.convertedToColorSpace(QColorSpace(QColorSpace::SRgb)).convertToFormat(QImage::Format_RGB888);
        EXPECT_LT(meanDifference(fromQImage(back), fromQImage(srgb)), 1.5) << colorspace;
        if (colorspace != 1) {
            EXPECT_GT(meanDifference(fromQImage(image.convertToFormat(QImage::Format_RGB888)), fromQImage(srgb)), 1.0)
                << "numbers should differ in a wider space: " << colorspace;
        }
    }
}

// The rectangle is the lower right quarter of the 480 by 320 canvas, delivered at half scale: 240
// by 160 becomes 120 by 80.
TEST(Processor, RectanglesAreDeliveredAtTheFitSize)
{
    Processor processor = makeProcessor();
    const QImage whole = loadAndRender(*processor, photo(), QSizeF());
    std::promise<QImage> done;
    processor->processImageRect(QRectF(240, 160, 240, 160), QSizeF(120, 80), [&](const QImage& image) { done.set_value(image); });
    const QImage corner = done.get_future().get();
    ASSERT_EQ(corner.size(), QSize(120, 80));
    const QImage expected = whole.copy(240, 160, 240, 160).scaled(120, 80, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The expected picture is scaled by Qt, so the two need not agree exactly; the limit of 4.0
    // leaves room for a different filter.
    EXPECT_LT(meanDifference(fromQImage(corner), fromQImage(expected)), 4.0);

    // Without a photo there is nothing to render, and the error says so.
    Processor empty = makeProcessor();
    // The completion has to run even though there is no photo, or the wait below would never end.
    std::promise<QImage> none;
    empty->processImageRect(QRectF(0, 0, 10, 10), QSizeF(), [&](const QImage& image) { none.set_value(image); });
    EXPECT_TRUE(none.get_future().get().isNull());
    ASSERT_TRUE(empty->lastError());
}

// The original handed over by a load may share the decoded pixels; it must
// stay valid after the processor has loaded another photo and gone away.
TEST(Processor, OriginalOutlivesTheProcessor)
{
    QImage original, copy;
    {
        Processor processor = makeProcessor();
        std::promise<QImage> first;
        processor->loadImageAtURL(photo(), QSizeF(), [&](const QImage& image) { first.set_value(image); });
        original = first.get_future().get();
        ASSERT_FALSE(original.isNull());
        // A deep copy, taken while the processor still exists, gives something to compare with
        // that shares no pixels with it.
        copy = original.copy();
        const QString other = QDir(vantorel::test::makeTempDir(QStringLiteral("other"))).filePath(QStringLiteral("other.png"));
        ASSERT_TRUE(writeImage(other, makeScene(64, 64, 3)));
        std::promise<QImage> second;
        processor->loadImageAtURL(other, QSizeF(), [&](const QImage& image) { second.set_value(image); });
        EXPECT_EQ(second.get_future().get().size(), QSize(64, 64));
    }
    EXPECT_TRUE(original == copy);
}

// Uses its own manager, not the shared one, so the failed and odd files leave the configuration of
// the other tests alone.
TEST(Processor, ConfigurationFileFallsBackToDefaults)
{
    const QString dir = vantorel::test::makeTempDir(QStringLiteral("config"));
    QVVexaProcessorConfigManager manager;
    QVError error;
    EXPECT_FALSE(manager.loadFromFile(QDir(dir).filePath(QStringLiteral("absent.json")), &error));
    EXPECT_EQ(manager.config().maxImagePixels, QVVexaProcessorConfig().maxImagePixels);
    const QString broken = QDir(dir).filePath(QStringLiteral("broken.json"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ \"MaxImagePixels\": ");
    file.close();
    EXPECT_FALSE(manager.loadFromFile(broken, &error));
    EXPECT_EQ(manager.config().statisticsSize, QVVexaProcessorConfig().statisticsSize);
    // Values are clamped to their bounds.
    const QString odd = QDir(dir).filePath(QStringLiteral("odd.json"));
    QFile oddFile(odd);
    ASSERT_TRUE(oddFile.open(QIODevice::WriteOnly));
    // One value above its range, one below and one unknown key: 1e15 comes down to 1,000,000,000,
    // 2 goes up to 128, and the unknown key does not make the load fail.
    oddFile.write(R"({"MaxImagePixels": 1e15, "StatisticsSize": 2, "Unknown": true})");
    oddFile.close();
    EXPECT_TRUE(manager.loadFromFile(odd, &error));
    EXPECT_EQ(manager.config().maxImagePixels, 1'000'000'000);
    EXPECT_EQ(manager.config().statisticsSize, 128);
    // The shipped file loads.
    EXPECT_TRUE(manager.loadFromFile(QDir(vantorel::test::resourcesDir()).filePath(QStringLiteral("QVVexaConfig.json")), &error));
}

} // namespace
