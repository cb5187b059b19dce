/*
 * Tests one processing operation from request to result: which passes it runs for each image type,
 * what it caches, when it keeps or releases its processor, and how it ends on cancellation or
 * failure. The fixture builds a context out of fakes, start() queues an operation and run() also
 * waits for it. Most tests then compare the shared call log with the expected sequence, so a
 * reordered call fails as surely as a missing one. The tests at the end run the same operation
 * with the engine's processor on generated photos.
 */
#include "library/processing/QVImageProcessingOperation.h"

#include "ProcessingTestSupport.h"

#include "foundation/QVBlockOperation.h"
#include "foundation/QVOperationQueue.h"
#include "library/presets/QVEffectsPresetManager.h"
#include "library/presets/QVPresetHelpers.h"
#include "library/tasks/QVImageTaskParams.h"
#include "vexa/QVPreset.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QImage>

#include <atomic>

using namespace vantorel::test;
using namespace std::chrono_literals;

namespace {

// The group identifier decides which layer group the preset joins, and the UUID shows up as the
// name of that group in the render calls.
std::shared_ptr<QVPreset> preset(const QString& uuid, const QString& group,
                                 const QString& kind = QStringLiteral("VEXAAutoEnhanceLayer"))
{
    const QVariantMap layer{{"Identifier", kind}};
    return QVPreset::initWithDic({{"UUID", uuid}, {"GroupIdentifier", group}, {"AdjustmentLayers", QVariantList{layer}}});
}

// Logged by a newly made processor before its first load. When these entries are absent, a kept
// processor was reused.
const QStringList kConfigure = {"setNotify 0", "setLocalCacheDisabled 0", "setProcessorCacheEnabled 0"};
// Logged when an operation gives up its processor. Clearing a kept processor for reuse logs only
// the last three.
const QStringList kRelease = {"cancelImageProcessingOperations", "cleanMemory", "clearMemory", "clearVexaCache"};

class Processing : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        photo = new QString(vantorel::test::makeTempDir() + "/photo.png");
        // The same size as the canvas given to the fake processors below, so the photo and the
        // fakes agree.
        QImage image(1200, 800, QImage::Format_RGB32);
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 1200; ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, 128));
        ASSERT_TRUE(image.save(*photo));
    }

    Processing()
    {
        auto context = std::make_shared<QVImageProcessingContext>();
        context->makeProcessor = [this]() -> std::shared_ptr<QVImageProcessorProtocol> {
            auto processor = std::make_shared<FakeProcessor>(log, QSizeF(1200, 800));
            // The switches are copied when a processor is made. Changing them later affects only
            // processors made after that, so a test has to set them before it starts the
            // operation.
            processor->faces = faces;
            processor->holdRenders = holdRenders;
            // Operations create processors on a thread of the queue while the test reads the list
            // from its own.
            std::lock_guard lock(madeMutex);
            made.push_back(processor);
            return processor;
        };
        context->cache = &cache;
        context->previewProcessors = &store;
        context->eyesEnlargeEnabled = [this] { return eyesEnlarge.load(); };
        context->validation = &validation;
        this->context = context;
    }

    // The two lists carry different UUIDs, so the group name in the log tells whether the list
    // with or without faces was used.
    std::shared_ptr<QVImageTaskParams> request(qint64 type, const QString& presetUUID = QStringLiteral("AUTO"))
    {
        auto params = QVImageTaskParams::imageTaskParamsWithImagePath(*photo, type, 2);
        params->effectsPresetsWithoutFaces().append(preset(presetUUID, "Settings"));
        params->effectsPresetsWithFaces().append(preset("FACES", "Settings"));
        return params;
    }

    std::shared_ptr<QVImageProcessingOperation> start(std::shared_ptr<QVImageTaskParams> params)
    {
        auto op = std::make_shared<QVImageProcessingOperation>(std::move(params), context);
        // Added before the operation is queued, because it could otherwise finish before the
        // callback is in place.
        op->addCallback([this] { ++callbacks; });
        queue.addOperation(op);
        return op;
    }
    std::shared_ptr<QVImageProcessingOperation> run(std::shared_ptr<QVImageTaskParams> params)
    {
        auto op = start(std::move(params));
        // An expectation and not an assertion, since gtest's fatal assertions cannot be used in a
        // function that returns a value. After a timeout the test goes on with an unfinished
        // operation.
        EXPECT_TRUE(op->waitUntilFinished(10s));
        return op;
    }
    int processorsMade()
    {
        std::lock_guard lock(madeMutex);
        return int(made.size());
    }
    std::shared_ptr<FakeProcessor> lastProcessor()
    {
        std::lock_guard lock(madeMutex);
        // Needs at least one processor to have been made, because back() on an empty vector is
        // undefined.
        return made.back();
    }

    static inline QString* photo;
    CallLog log;
    FakeCache cache{log};
    FakeStore store;
    FakeValidation validation;
    // Points to a const context, so a test that needs other settings puts a changed copy in its
    // place, as the failed load test does.
    std::shared_ptr<const QVImageProcessingContext> context;
    QVOperationQueue queue{QStringLiteral("test.processing"), 1};
    std::atomic<int> callbacks{0};
    std::atomic<bool> eyesEnlarge{false};
    bool faces = false;
    bool holdRenders = false;
    std::mutex madeMutex;
    std::vector<std::shared_ptr<FakeProcessor>> made;
};

} // namespace

TEST_F(Processing, PassesAndReleasePerImageType)
{
    struct Row {
        const char* name;
        qint64 type;
        QStringList calls;
        QSize size;
    };
    // The thumbnail size keeps the proportions of the photo: 396 / 1200 = 0.33, and 800 * 0.33 =
    // 264. The rows run in this order on one path, so the full-size row starts while the store
    // already holds the preview's processor, and it still has to configure and load its own.
    const Row rows[] = {
        {"thumbnail", 0,
         kConfigure + QStringList{"load 396x264 with flag", "cache kind 1 396x264", "setExportMode 0",
                                  "processRect 1200x800 396x264 groups Preset=AUTO"} + kRelease,
         {396, 264}},
        {"preview keeps its processor", 1,
         kConfigure + QStringList{"load 1200x800 with flag", "cache kind 2 1200x800", "setExportMode 0",
                                  "processRect 1200x800 1200x800 groups Preset=AUTO"},
         {1200, 800}},
        {"full size stores nothing and renders in export mode", 2,
         kConfigure + QStringList{"load 1200x800 with flag", "setExportMode 1",
                                  "processRect 1200x800 1200x800 groups Preset=AUTO"} + kRelease,
         {1200, 800}},
    };
    for (const Row& row : rows) {
        log.clear();
        const auto op = run(request(row.type));
        EXPECT_EQ(log.calls(), row.calls) << row.name;
        EXPECT_EQ(op->processedImage().size(), row.size) << row.name;
        EXPECT_EQ(op->originalImage().size(), row.size) << row.name;
        EXPECT_TRUE(op->lensCorrectionImage().isNull()) << row.name;
    }
    EXPECT_EQ(callbacks.load(), 3);
    // Only the preview row leaves a processor behind; the other two end with the release calls.
    EXPECT_NE(store.imageProcessorForPath(*photo), nullptr);
}

TEST_F(Processing, BatchExportRendersTheWholeCanvasAtTheResizedSizeInItsColourSpace)
{
    auto params = QVImageTaskParams::imageTaskParamsWithImagePath(*photo, 2, 4,
                                                                  std::make_shared<FakeBatchPreset>(QSizeF(300, 200), 2));
    params->effectsPresetsWithoutFaces().append(preset("AUTO", "Settings"));
    const auto op = run(params);
    // The load already asks for the reduced size, while the render covers the full canvas of 1200
    // by 800 and fits it into 300 by 200, a quarter of each side. The colour value 2 is the one
    // given to FakeBatchPreset. No cache entry appears in the list.
    const QStringList expected = kConfigure
        + QStringList{"load 300x200 with flag", "setExportMode 1",
                      "processParams 1200x800 300x200 colour 2 depth 16 nocache 1"}
        + kRelease;
    EXPECT_EQ(log.calls(), expected);
    EXPECT_EQ(op->processedImage().size(), QSize(300, 200));
    EXPECT_EQ(op->originalImage().size(), QSize(300, 200));
}

TEST_F(Processing, SecondPreviewReusesTheKeptProcessorAndClearsItOnceTheLensIsOff)
{
    auto first = request(1);
    first->setLensCorrectionPreset(preset("LENS", "LensCorrection", "LensCorrectionAdjustmentSubLayer"));
    const auto lensed = run(first);
    // Two renders are expected. The first has the lens layer but no groups, so its entry ends
    // after "groups ", and its result is stored as kind 3. The second adds the preset group. The
    // entry "applyLens " ends in a space because the UUID passed along is empty.
    const QStringList expected = kConfigure
        + QStringList{"load 1200x800 with flag", "cache kind 2 1200x800", "applyLens ", "setExportMode 0",
                      "processRect 1200x800 1200x800 groups ", "cache kind 3 1200x800", "setExportMode 0",
                      "processRect 1200x800 1200x800 groups Preset=AUTO"};
    EXPECT_EQ(log.calls(), expected);
    EXPECT_EQ(lensed->lensCorrectionImage().size(), QSize(1200, 800));

    // Cached lens-corrected preview: the lens pass is skipped.
    log.clear();
    auto again = request(1);
    // Hands over the same preset object as in the first request, so the stored lens image still
    // applies.
    again->setLensCorrectionPreset(first->lensCorrectionPreset());
    run(again);
    EXPECT_EQ(log.calls(), QStringList({"setExportMode 0", "processRect 1200x800 1200x800 groups Preset=AUTO"}));

    // Lens correction switched off: the kept processor is cleared first, and a
    // change of the second preset of the group still rebuilds it.
    log.clear();
    auto off = request(1);
    off->effectsPresetsWithoutFaces().append(preset("SECOND", "Settings"));
    run(off);
    // There is no load and no configuration here: the processor is cleared but kept, and the
    // original comes from the cache.
    EXPECT_EQ(log.calls(), QStringList({"cleanMemory", "clearMemory", "clearVexaCache", "setExportMode 0",
                                        "processRect 1200x800 1200x800 groups Preset=AUTO"}));
    // The cast holds because the processors in this store come from the fixture's own maker, which
    // creates nothing but FakeProcessor.
    const auto kept = std::static_pointer_cast<FakeProcessor>(store.imageProcessorForPath(*photo));
    // The group is still called "AUTO", as its name does not change with the second preset. Only
    // the number of sublayers shows that it was rebuilt.
    EXPECT_EQ(QVPresetHelpers::layerWithIdentifier("PresetsLayersAdjustmentLayer", *kept)->subLayers().size(), 2);
    EXPECT_EQ(processorsMade(), 1);
    EXPECT_EQ(callbacks.load(), 3);
}

TEST_F(Processing, LensPassKeepsItsImageOnlyWhereItBelongs)
{
    for (qint64 type : {0, 2}) {
        log.clear();
        auto params = request(type);
        params->setLensCorrectionPreset(preset("LENS", "LensCorrection", "LensCorrectionAdjustmentSubLayer"));
        const auto op = run(params);
        // One render for the lens correction and one for the presets.
        EXPECT_EQ(log.calls().filter("processRect").size(), 2) << type;
        EXPECT_TRUE(log.calls().filter("cache kind 3").isEmpty()) << "type " << type << " stored a lens preview";
        // The thumbnail drops its lens image, while type 2 hands it to the caller. Neither puts it
        // into the cache.
        EXPECT_EQ(op->lensCorrectionImage().isNull(), type == 0) << type;
    }
}

TEST_F(Processing, FacesChooseTheListAndTheEyeSuffix)
{
    struct Row {
        bool faces;
        bool eyes;
        const char* groups;
    };
    // The suffix needs both faces and the eye setting. The last row has the setting switched on
    // but no faces, and gets the plain list without a suffix.
    for (const Row& row : {Row{true, true, "Preset=FACES-Enlarge-Eyes"}, Row{true, false, "Preset=FACES"},
                           Row{false, true, "Preset=AUTO"}}) {
        log.clear();
        // Takes effect because a thumbnail releases its processor, so the next run makes a new one
        // that picks up the changed switch.
        faces = row.faces;
        eyesEnlarge = row.eyes;
        run(request(0));
        // value(0) gives an empty string when no render was logged, so the comparison fails
        // instead of reading past the end.
        EXPECT_EQ(log.calls().filter("processRect").value(0), QStringLiteral("processRect 1200x800 396x264 groups ") + row.groups);
    }
    log.clear();
    faces = true;
    eyesEnlarge = true;
    auto noEnhancer = request(0);
    // Faces and the eye setting are both on here, yet switching off the enhancer has to lead to
    // the list without faces and to no suffix.
    noEnhancer->setIsFaceEnhancerEnabled(false);
    run(noEnhancer);
    EXPECT_EQ(log.calls().filter("processRect").value(0), QStringLiteral("processRect 1200x800 396x264 groups Preset=AUTO"));
}

TEST_F(Processing, CancelledDependencyEndsAtOnceWithoutTouchingTheFile)
{
    auto dependency = QVBlockOperation::make([] {});
    // Cancelled before it is queued, so the operation waiting for it finds a cancelled dependency
    // from the start.
    dependency->cancel();
    auto op = std::make_shared<QVImageProcessingOperation>(request(0), context);
    op->addCallback([this] { ++callbacks; });
    op->addDependency(dependency);
    queue.addOperation(dependency);
    queue.addOperation(op);
    ASSERT_TRUE(op->waitUntilFinished(10s));
    EXPECT_TRUE(op->isCancelled());
    // A cancelled operation calls nobody back. This differs from an invalid path, where the
    // callback still comes once.
    EXPECT_EQ(callbacks.load(), 0);
    EXPECT_EQ(processorsMade(), 0);
    EXPECT_TRUE(log.calls().isEmpty());
}

TEST_F(Processing, InvalidPathIsNotProcessedButItsWaitersHearBack)
{
    // Has to be filled before run(), since the list is read on the queue's thread.
    validation.invalid.append(*photo);
    const auto op = run(request(1));
    EXPECT_EQ(callbacks.load(), 1);
    EXPECT_TRUE(op->processedImage().isNull());
    EXPECT_EQ(processorsMade(), 0);
    EXPECT_EQ(store.imageProcessorForPath(*photo), nullptr);
}

TEST_F(Processing, CancelDuringRenderEndsAtTheRenderWithoutCallbacks)
{
    // Set before start(), because the processor copies the switch when it is made.
    holdRenders = true;
    for (qint64 type : {0, 1}) {
        log.clear();
        const auto op = start(request(type));
        // Once this entry is visible the render is already parked, so releaseRender() below is
        // sure to find it.
        ASSERT_TRUE(log.waitFor("processRect"));
        op->cancel();
        EXPECT_FALSE(op->isFinished()) << "the render has not called back yet";
        lastProcessor()->releaseRender();
        ASSERT_TRUE(op->waitUntilFinished(10s));
        const QStringList calls = log.calls();
        // Keeps what was logged after the cancellation. If "cancelProcessingQueue" is missing,
        // indexOf gives -1 and mid(0) returns the whole list, so the comparison below fails in
        // that case too.
        const QStringList after = calls.mid(calls.indexOf("cancelProcessingQueue") + 1);
        // A cancelled preview still leaves its processor unreleased, while the thumbnail goes
        // through the full release.
        EXPECT_EQ(after, type == 1 ? QStringList() : kRelease) << type;
        EXPECT_TRUE(op->processedImage().isNull());
    }
    EXPECT_EQ(callbacks.load(), 0);
}

TEST_F(Processing, FailedLoadEndsWithCallbacksAndNoImages)
{
    context = [this] {
        // Copies the fixture's context and replaces only the maker, so cache, store and validation
        // stay the same. Processors made here are not added to the fixture's list, and
        // lastProcessor() cannot return them.
        auto failing = std::make_shared<QVImageProcessingContext>(*context);
        failing->makeProcessor = [this]() -> std::shared_ptr<QVImageProcessorProtocol> {
            auto processor = std::make_shared<FakeProcessor>(log, QSizeF(1200, 800));
            processor->failLoad = true;
            return processor;
        };
        return failing;
    }();
    const auto op = run(request(0));
    EXPECT_EQ(callbacks.load(), 1);
    EXPECT_TRUE(op->originalImage().isNull());
    EXPECT_TRUE(op->processedImage().isNull());
    // filter() is case-sensitive. "setLocalCacheDisabled" and "setProcessorCacheEnabled" are in
    // the log, but they contain "Cache" and "Process" with capitals and match neither this search
    // nor the next.
    EXPECT_TRUE(log.calls().filter("cache").isEmpty());
    EXPECT_TRUE(log.calls().filter("process").isEmpty());
}

TEST(ProcessingKinds, CachedTypeForImageType)
{
    // The last two rows are unknown types, which fall back to kind 1. FakeCache gives 0 for them,
    // so the two mappings agree only on types 0 to 3.
    const std::pair<qint64, qint64> rows[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {7, 1}, {-1, 1}};
    for (const auto& [type, kind] : rows)
        EXPECT_EQ(QVImageProcessingOperation::cachedTypeForImageType(type), kind) << type;
}

// The engine itself, on a small generated photo with the shipped presets.
TEST(ProcessingWithTheEngine, ThumbnailAndBatchExport)
{
    const QString photo = vantorel::test::makeTempDir() + "/engine.png";
    QImage image(900, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 900; ++x)
            image.setPixel(x, y, qRgb(40 + x / 6, 60 + y / 8, 90));
    ASSERT_TRUE(image.save(photo));

    CallLog log;
    FakeCache cache(log);
    FakeStore store;
    auto context = std::make_shared<QVImageProcessingContext>();
    context->cache = &cache;
    context->previewProcessors = &store;
    const QVEffectsPresetManager presets("Presets", "AdditionalPresets", vantorel::test::resourcesDir());
    QVOperationQueue queue(QStringLiteral("test.engine"), 1);

    auto thumbnail = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 0, 2);
    thumbnail->setEffectsPresetsWithoutFaces(presets.effectsPresetsForImagePath(photo, false, {true, true, true}, nullptr));
    auto exportRequest = QVImageTaskParams::imageTaskParamsWithImagePath(
        photo, 2, 4, std::make_shared<FakeBatchPreset>(QSizeF(300, 200), 2));
    // Both requests use the same presets, so they differ only in type and batch settings.
    exportRequest->setEffectsPresetsWithoutFaces(thumbnail->effectsPresetsWithoutFaces());

    std::vector<std::shared_ptr<QVImageProcessingOperation>> ops;
    for (const auto& params : {thumbnail, exportRequest}) {
        ops.push_back(std::make_shared<QVImageProcessingOperation>(params, context));
        queue.addOperation(ops.back());
    }
    for (const auto& op : ops)
        ASSERT_TRUE(op->waitUntilFinished(30s));

    // 900 by 600 has the same proportions as the fixture's photo and ends at the same size: 396 /
    // 900 = 0.44, and 600 * 0.44 = 264.
    EXPECT_EQ(ops[0]->processedImage().size(), QSize(396, 264));
    EXPECT_EQ(ops[0]->originalImage().size(), QSize(396, 264));
    // A single entry for two operations: the thumbnail stores its original and the export stores
    // nothing.
    EXPECT_EQ(log.calls(), QStringList({"cache kind 1 396x264"}));
    EXPECT_EQ(ops[1]->processedImage().size(), QSize(300, 200));
    // The value 2 passed through FakeBatchPreset has to arrive as Adobe RGB in the finished image.
    EXPECT_EQ(ops[1]->processedImage().colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
    // The enhancement changes the photo, and keeps it a photo.
    EXPECT_NE(ops[0]->processedImage().pixel(200, 130), ops[0]->originalImage().pixel(200, 130));
}

// A second preview of the same photo renders from the kept engine processor
// and the cached original, without a new processor or a second decode.
TEST(ProcessingWithTheEngine, SecondPreviewReusesTheKeptProcessor)
{
    const QString photo = vantorel::test::makeTempDir() + "/preview.png";
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(70, 110, 160));
    ASSERT_TRUE(image.save(photo));

    CallLog log;
    FakeCache cache(log);
    FakeStore store;
    // Atomic because it is raised on the queue's thread and read by the test.
    std::atomic<int> made{0};
    auto context = std::make_shared<QVImageProcessingContext>();
    context->cache = &cache;
    context->previewProcessors = &store;
    context->makeProcessor = [&made] {
        ++made;
        return QVImageTaskOperation::makeEngineProcessor();
    };
    const QVEffectsPresetManager presets("Presets", "AdditionalPresets", vantorel::test::resourcesDir());
    QVOperationQueue queue(QStringLiteral("test.engine.preview"), 1);

    std::vector<std::shared_ptr<QVImageProcessingOperation>> ops;
    // The second request differs from the first by an added style preset, so the kept processor
    // has to take on a new group and cannot just repeat its last render.
    for (const bool withStyle : {false, true}) {
        auto params = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 1, 4);
        params->setEffectsPresetsWithoutFaces(presets.effectsPresetsForImagePath(
            photo, false, {}, withStyle ? preset("STYLE", "Style", "VEXAColorTemperatureLayer") : nullptr));
        ops.push_back(std::make_shared<QVImageProcessingOperation>(params, context));
        queue.addOperation(ops.back());
    }
    for (const auto& op : ops)
        ASSERT_TRUE(op->waitUntilFinished(30s));

    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(log.calls(), QStringList({"cache kind 2 640x480"})) << "the second run loaded again";
    for (const auto& op : ops)
        EXPECT_EQ(op->processedImage().size(), QSize(640, 480));
    // The style group exists only in the second request. Finding it on the stored processor shows
    // that the second run worked on that one.
    const auto kept = store.imageProcessorForPath(photo);
    ASSERT_TRUE(kept);
    EXPECT_EQ(QVPresetHelpers::layerWithIdentifier("StyleLayersAdjustmentLayer", *kept)->name(), QStringLiteral("STYLE"));
}
