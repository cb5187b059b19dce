// A thumbnail request decoded and rendered ahead of its turn: one load, the
// cache and callbacks only at its turn, and the engine's pixels unchanged.
#include "ProcessingTestSupport.h"

#include "foundation/QVOperationQueue.h"
#include "library/loading/QVDecodeAheadPool.h"
#include "library/presets/QVEffectsPresetManager.h"
#include "library/processing/QVImageProcessingOperation.h"
#include "library/tasks/QVImageTaskParams.h"
#include "TestSupport.h"
#include "vexa/QVPreset.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace std::chrono_literals;
using namespace vantorel::test;

namespace {

// One preset serves two roles in the first test: as an entry of the effects list it is rendered,
// and as a lens correction preset it makes a request ineligible for decoding ahead.
std::shared_ptr<QVPreset> settingsPreset()
{
    const QVariantMap layer{{"Identifier", "VEXAAutoEnhanceLayer"}};
    return QVPreset::initWithDic({{"UUID", "AUTO"}, {"GroupIdentifier", "Settings"}, {"AdjustmentLayers", QVariantList{layer}}});
}

} // namespace

TEST(ProcessingAhead, RenderedAheadTheTurnOnlyCachesAndCalls)
{
    CallLog log;
    FakeCache cache(log);
    FakeStore store;
    auto context = std::make_shared<QVImageProcessingContext>();
    std::shared_ptr<FakeProcessor> processor;
    context->makeProcessor = [&]() -> std::shared_ptr<QVImageProcessorProtocol> {
        // The fake reports the size of the photo saved below, so the thumbnail size expected later
        // follows from 1200x800.
        processor = std::make_shared<FakeProcessor>(log, QSizeF(1200, 800));
        return processor;
    };
    context->cache = &cache;
    context->previewProcessors = &store;
    const QString photo = makeTempDir() + "/photo.png";
    QImage(1200, 800, QImage::Format_RGB32).save(photo);

    auto params = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 0, 2);
    params->effectsPresetsWithoutFaces().append(settingsPreset());
    auto op = std::make_shared<QVImageProcessingOperation>(params, context);
    int callbacks = 0;
    op->addCallback([&callbacks] { ++callbacks; });
    auto pool = QVDecodeAheadPool::create(1);
    pool->enqueue(op);
    // The wait is what gives the next checks their meaning: once the render is logged, an early
    // cache write or callback would already be visible or close behind.
    ASSERT_TRUE(log.waitFor("processRect"));
    // Rendered, but nothing cached and nobody told before its turn.
    for (const QString& call : log.calls())
        EXPECT_FALSE(call.startsWith("cache")) << qPrintable(call);
    EXPECT_EQ(callbacks, 0);

    // The same operation object now gets its turn. One "load" and one "processRect" in the whole
    // log show that the turn took over the finished render instead of repeating it.
    QVOperationQueue queue(QStringLiteral("test.ahead"), 1);
    queue.addOperation(op);
    ASSERT_TRUE(op->waitUntilFinished(10s));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(log.calls().filter(QStringLiteral("load ")).size(), 1);
    EXPECT_EQ(log.calls().filter(QStringLiteral("processRect")).size(), 1);
    // Both sides are scaled by 0.33: 1200 becomes 396 and 800 becomes 264.
    EXPECT_TRUE(log.calls().contains(QStringLiteral("cache kind 1 396x264")));
    EXPECT_EQ(op->processedImage().size(), QSize(396, 264));
    EXPECT_EQ(pool->activeCount(), 0);

    // Requests that do not decode ahead: previews, exports, lens correction.
    EXPECT_FALSE(std::make_shared<QVImageProcessingOperation>(QVImageTaskParams::imageTaskParamsWithImagePath(photo, 1, 4),
                                                              context)
                     ->canDecodeAhead());
    // This request has the same type and priority as the one that did decode ahead, so the lens
    // preset alone accounts for the refusal.
    auto lensed = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 0, 2);
    lensed->setLensCorrectionPreset(settingsPreset());
    EXPECT_FALSE(std::make_shared<QVImageProcessingOperation>(lensed, context)->canDecodeAhead());
}

TEST(ProcessingAhead, TheEngineGivesTheSamePixelsAheadAsInTurn)
{
    const QString photo = makeTempDir() + "/engine.png";
    QImage image(900, 600, QImage::Format_RGB32);
    // Each channel stays within 8 bits: red runs from 40 to 189, green from 60 to 134 and blue
    // from 90 to 129. The variation makes a shifted or differently scaled render show up in the
    // comparison.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 900; ++x)
            image.setPixel(x, y, qRgb(40 + x / 6, 60 + y / 8, 90 + (x * y) % 40));
    ASSERT_TRUE(image.save(photo));
    CallLog log;
    FakeCache cache(log);
    FakeStore store;
    auto context = std::make_shared<QVImageProcessingContext>();
    context->cache = &cache;
    context->previewProcessors = &store;
    const QVEffectsPresetManager presets("Presets", "AdditionalPresets", resourcesDir());
    QVOperationQueue queue(QStringLiteral("test.engine"), 1);

    QImage results[2];
    // The flag doubles as the index: false fills results[0] in turn, true fills results[1] ahead.
    // Each pass builds new parameters and a new operation, so no finished image carries over.
    for (const bool ahead : {false, true}) {
        auto params = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 0, 2);
        params->setEffectsPresetsWithoutFaces(presets.effectsPresetsForImagePath(photo, false, {true, true, true}, nullptr));
        auto op = std::make_shared<QVImageProcessingOperation>(params, context);
        auto pool = QVDecodeAheadPool::create(1);
        if (ahead)
            pool->enqueue(op);
        // Nothing waits for the pool here, so the turn may come before, during or after the work
        // ahead, and the pixels must match in each case.
        queue.addOperation(op);
        ASSERT_TRUE(op->waitUntilFinished(30s));
        results[ahead] = op->processedImage();
    }
    // Two null images compare equal, so without this check two failed renders would pass.
    ASSERT_FALSE(results[0].isNull());
    EXPECT_EQ(results[0], results[1]);
}
