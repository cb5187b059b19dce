/*
 * Puts together a whole photo library for tests on real queues, cache, loader and managers, wired
 * into the services facade through raw pointers to the members of one object. The settings are
 * replaced by switches, and both operation factories are wrapped so that a test can read how many
 * operations were made. Cache updates travel over two queues, so a test has to flush them before
 * it reads back what it stored. Destruction drains the queues around the release of the services.
 * A helper also writes a gradient photo to disk.
 */
#pragma once

#include "library/cache/QVCacheManager.h"
#include "library/cache/QVEntitiesCache.h"
#include "library/cache/QVEntitiesStorage.h"
#include "library/cache/QVTypedCache.h"
#include "library/loading/QVImageLoadingOperation.h"
#include "library/presets/QVEffectsPresetManager.h"
#include "library/presets/QVImageSettingsManager.h"
#include "library/processing/QVCacheManagerImageCaching.h"
#include "library/processing/QVImageProcessingOperation.h"
#include "library/queues/QVQueueManager.h"
#include "library/services/QVImageServicesSettings.h"
#include "library/services/QVLibraryImageServices.h"
#include "library/source/QVSourceManager.h"
#include "library/tasks/QVImageLoader.h"
#include "library/tasks/QVProcessingManager.h"
#include "library/validation/QVImageSizeCache.h"
#include "library/validation/QVImageValidation.h"

#include "foundation/QVManualClock.h"
#include "foundation/QVNotificationCenter.h"

#include "../processing/ProcessingTestSupport.h"
#include "../support/LibraryTestSupport.h"
#include "../validation/ValidationTestSupport.h"

#include <QCoreApplication>

#include <atomic>

namespace vantorel::test {

// The members are atomic so that a test can flip a switch on its own thread while work on a queue
// reads it. Every switch starts off.
class FakeSettings : public QVImageServicesSettings {
public:
    bool autoLensCorrectionEnabled() const override { return lens; }
    bool autoColorTemperatureEnabled() const override { return colorTemperature; }
    bool faceEnhancerEnabled() const override { return faceEnhancer; }
    bool eyesEnlargeEnabled() const override { return eyes; }
    void cleanImageProcessors() override { ++cleanedProcessors; }

    std::atomic<bool> lens{false};
    std::atomic<bool> colorTemperature{false};
    std::atomic<bool> faceEnhancer{false};
    std::atomic<bool> eyes{false};
    std::atomic<int> cleanedProcessors{0};
};

// The photo library as the facade puts it together, on the real engine and
// cache, with the settings faked and the operation classes counted.
struct Library {
    // An empty factory stands for the real operation class. The initializer list reads other
    // members, so the validation, the counters, the settings and everything context() points at
    // must be declared above the loader and the processing manager.
    explicit Library(QVSyncTaskManager::OperationFactory processingClass = {},
                     QVSyncTaskManager::OperationFactory loadingClass = {})
        : loader(queues, counted(loadingClass ? loadingClass : QVImageLoadingOperation::operationFactory(), loadsMade),
                 validation, [this] { return bool(settings.faceEnhancer); }),
          processing(queues, counted(processingClass ? processingClass : QVImageProcessingOperation::operationFactory(context()),
                                     processingsMade))
    {
        // By the time the body runs every member exists, including the presets, centre and source
        // declared after the processing manager, so their addresses can be handed over.
        QVLibraryImageServices::Managers managers;
        managers.queues = &queues;
        managers.loader = &loader;
        managers.processing = &processing;
        managers.cache = &cache;
        managers.presets = &presets;
        managers.imageSettings = &imageSettings;
        managers.settings = &settings;
        managers.validation = &validation;
        managers.source = &source;
        managers.center = &center;
        managers.clock = &clock;
        managers.cleanTempDirectory = [this] { ++tempCleans; };
        managers.isRAW = [this](const QString& path) { return rawPaths.contains(path); };
        services = std::make_unique<QVLibraryImageServices>(managers);
    }

    // Work hops from queue to queue (processing, cache, cache-internal), so the
    // queues are drained in passes before the store and caches go away.
    ~Library()
    {
        // The first drain lets running work finish while the services still exist, and the second
        // catches work that was queued by their release.
        drain();
        services.reset();
        drain();
    }
    void drain()
    {
        // One pass is not enough: work finishing on a later queue may post to a queue this pass
        // has already waited for, and the next pass picks that up.
        for (int pass = 0; pass < 3; ++pass)
            for (const auto& queue : queues.queues())
                queue->waitUntilAllOperationsAreFinished(std::chrono::seconds(30));
    }

    // Counts operations made, not operations finished. The counter is captured by reference, so it
    // must outlive the returned factory.
    static QVSyncTaskManager::OperationFactory counted(QVSyncTaskManager::OperationFactory factory, std::atomic<int>& count)
    {
        return [factory, &count](std::shared_ptr<QVImageTaskParams> params) {
            ++count;
            return factory(std::move(params));
        };
    }

    // Called while the constructor is still initializing members, so it may use only those
    // declared above the processing manager. The result points into this object and must not be
    // used after it.
    std::shared_ptr<const QVImageProcessingContext> context()
    {
        auto made = std::make_shared<QVImageProcessingContext>();
        made->cache = &caching;
        made->previewProcessors = &store;
        made->validation = &validation;
        made->eyesEnlargeEnabled = [this] { return bool(settings.eyes); };
        return made;
    }

    // Waits until every cache update made so far has been applied: updates go
    // through the cache queue and then the cache-internal queue, both serial.
    void flushCache()
    {
        // The inner block is queued only when the outer one runs, so it lands behind whatever
        // earlier cache blocks have already passed to the internal queue.
        Latch done;
        queues.cacheQueue()->addBlockOperation([this, &done] {
            queues.cacheInternalQueue()->addBlockOperation([&done] { done.signal(); });
        });
        ASSERT_TRUE(done.wait());
    }

    void storeImage(const QImage& image, const QString& path, qint64 kind)
    {
        cache.updateCacheImage(image, path, kind);
        flushCache();
    }

    // Declaration order is construction order here, and destruction runs in reverse. Each member
    // takes references only to those above it, so moving one can leave another holding an unbuilt
    // object.
    QVManualClock clock;
    QVQueueManager queues{&clock};
    QVEntitiesCache memory;
    QString storeFolder = makeTempDir();
    QVEntitiesStorage storage{[this] { return storeFolder; }};
    QVTypedCache typed{memory, storage, queues.cacheInternalQueue()};
    QVCacheManager cache{typed, queues.cacheQueue()};
    QVCacheManagerImageCaching caching{cache};
    FakeStore store;
    FakeReporter reporter;
    QVImageSizeCache sizes;
    // The last argument runs its function at once on the calling thread, so no event loop is
    // needed.
    QVImageValidation validation{reporter, sizes, clock, [](std::function<void()> fn) { fn(); }};
    FakeSettings settings;
    std::atomic<int> loadsMade{0};
    std::atomic<int> processingsMade{0};
    QVImageLoader loader;
    QVProcessingManager processing;
    QVEffectsPresetManager presets{"Presets", "AdditionalPresets", resourcesDir()};
    QVNotificationCenter center;
    QVImageSettingsManager imageSettings{&center};
    QVSourceManager source;
    QStringList rawPaths;
    std::atomic<int> tempCleans{0};
    std::unique_ptr<QVLibraryImageServices> services;
};

// A small real photo: a gradient, so the enhancement visibly changes it.
inline QString writePhoto(const QString& name, int width = 900, int height = 600)
{
    const QString path = makeTempDir() + QLatin1Char('/') + name;
    QImage image(width, height, QImage::Format_RGB32);
    // At 900 by 600 red climbs from 40 to 189 across and green from 60 to 179 down, which keeps
    // every channel within 0 to 255.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(40 + x * 150 / width, 60 + y * 120 / height, 90));
    EXPECT_TRUE(image.save(path));
    return path;
}

} // namespace vantorel::test
