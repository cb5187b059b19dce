/*
 * Answers requests for original, processed and blurred images from the cache where it can, and
 * otherwise builds load or processing work, stores the results and announces them. A processing
 * request goes through the app queue to checkCache(), which picks a cache hit, the lens correction
 * road or plain processing; the completion built by notifyingCompletion() then tells the caller
 * first and the observers second. Boost blends take a separate path: a screen's calls wait in a
 * mutex-guarded table until their timer fires, then go to the blending queue, while an export's go
 * there directly. Cancelling empties that table before the queues, and the full clean-up cancels
 * work before it empties the caches.
 */
#include "library/services/QVLibraryImageServices.h"

#include "foundation/QVClock.h"
#include "foundation/QVDispatchGroup.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "foundation/QVSystemClock.h"
#include "library/cache/QVCacheManager.h"
#include "library/presets/QVEffectsPresetManager.h"
#include "library/presets/QVImageSettingsManager.h"
#include "library/queues/QVQueueManager.h"
#include "library/services/QVImageServicesSettings.h"
#include "library/source/QVSourceManager.h"
#include "library/styles/QVStylesManager.h"
#include "library/tasks/QVImageLoader.h"
#include "library/tasks/QVImageProcessingResult.h"
#include "library/tasks/QVProcessingManager.h"
#include "library/utilities/ImageExtensions.h"
#include "library/validation/PathRAW.h"
#include "library/validation/QVImageValidation.h"
#include "vexa/QVPreset.h"

namespace {

// The cache type under which loadBlurredImageAtPath() stores its result. It must stay the type
// that cachedBlurredImageAtPath() reads, or every blurred request would load and blur again.
constexpr qint64 kBlurredThumbKind = 5;

// Widens the int image types of the cleaning calls to the qint64 list the cache takes.
QList<qint64> asTypes(const QList<int>& types) { return QList<qint64>(types.begin(), types.end()); }

// Completions hold the cache and the centre, not the services, so work that
// ends late never reaches a services object that has gone.
void storeResults(QVCacheManager* cache, const QString& path, qint64 imageType, const QImage& original,
                  const QImage& processed)
{
    // The two images go under separate types derived from one image type. checkCache() needs both
    // to answer from the cache, so storing just one would leave the next request to process the
    // photo again.
    cache->updateCacheImage(processed, path, QVCacheManager::processedCacheType(imageType));
    cache->updateCacheImage(original, path, QVCacheManager::originalCacheType(imageType));
}

// Shared by notifyingCompletion() and notifyObserversWithOriginalImage(), so observers get the
// same object and payload whichever way a result is announced.
void postResult(QVNotificationCenter* center, const QImage& original, const QImage& processed, const QString& path,
                qint64 imageType)
{
    const QVImageProcessingResult result{path, original, processed};
    center->post(QVLibraryImageServices::kDidProcessImageNotification, QVariant(imageKeyAtPath(path, imageType)),
                 {{QVLibraryImageServices::kResultKey, QVariant::fromValue(result)}});
}

} // namespace

// One debounced blend waiting for its interval to pass.
struct QVLibraryImageServices::PendingBoost {
    // The entry's address matters as much as this handle: the timer's callback compares pointers
    // to learn whether its call is still the newest for the key.
    QVCancellable timer;
};

// Queues, loader, processing, cache, presets, image settings and settings are used without a null
// check throughout, so they are asserted here. The other managers may be null and are tested or
// given a default where they are used.
QVLibraryImageServices::QVLibraryImageServices(Managers managers) : m_managers(std::move(managers))
{
    QVAssert(m_managers.queues && m_managers.loader && m_managers.processing && m_managers.cache
             && m_managers.presets && m_managers.imageSettings && m_managers.settings);
    if (!m_managers.center)
        m_managers.center = &QVNotificationCenter::defaultCenter();
}

QVLibraryImageServices::~QVLibraryImageServices()
{
    // A timer already firing holds its own reference to the table and waits for this lock; it then
    // finds its entry gone and returns without queueing a blend.
    std::lock_guard lock(m_pendingBoosts->mutex);
    for (const auto& pending : std::as_const(m_pendingBoosts->byKey))
        pending->timer.cancel();
    m_pendingBoosts->byKey.clear();
}

// MARK: cached images

QImage QVLibraryImageServices::originalImageAtPath(const QString& path, qint64 imageType) const
{
    return m_managers.cache->cachedOriginalImageAtPath(path, imageType);
}

QImage QVLibraryImageServices::lensedPreviewAtPath(const QString& path) const
{
    return originalImageAtPath(path, QVImageTypeLensedPreview);
}

QImage QVLibraryImageServices::processedImageAtPath(const QString& path, qint64 imageType) const
{
    return m_managers.cache->cachedProcessedImageAtPath(path, imageType);
}

QImage QVLibraryImageServices::blurredImageAtPath(const QString& path) const
{
    return m_managers.cache->cachedBlurredImageAtPath(path);
}

// MARK: loading

void QVLibraryImageServices::loadImageAtPath(const QString& path, qint64 imageType, const LoadingCompletion& completion)
{
    // On a hit the completion runs before this method returns, so a caller must not hold a lock
    // that its completion also takes.
    if (const QImage cached = originalImageAtPath(path, imageType); !cached.isNull()) {
        if (completion)
            completion(path, cached);
        return;
    }
    // The pointer is copied so that the completion captures the cache and not this object.
    QVCacheManager* cache = m_managers.cache;
    const auto operation = m_managers.loader->imageLoadOperationAtPath(
        path, imageType, [cache, imageType, completion](const QString& loadedPath, const QImage& image) {
            cache->updateCacheImage(image, loadedPath, QVCacheManager::originalCacheType(imageType));
            if (completion)
                completion(loadedPath, image);
        });
    // The loader gives no operation for an invalid path; the completion is then not called at all.
    if (operation)
        m_managers.loader->runOperation(operation);
}

// Builds on the thumbnail load, so a miss here also leaves the thumbnail in the cache as an
// original. When the thumbnail is already cached, the blurring runs at once on the caller's
// thread; otherwise it runs where the load ends.
void QVLibraryImageServices::loadBlurredImageAtPath(const QString& path, const LoadingCompletion& completion)
{
    if (const QImage cached = blurredImageAtPath(path); !cached.isNull()) {
        if (completion)
            completion(path, cached);
        return;
    }
    QVCacheManager* cache = m_managers.cache;
    loadImageAtPath(path, QVImageTypeThumbnail, [cache, completion](const QString& loadedPath, const QImage& image) {
        // A null thumbnail skips the blur and gives a null result, which still reaches the
        // completion, so the caller learns that there is no image.
        const QImage blurred = image.isNull() ? QImage() : darkImage(blurredImageWithRadius(image, kBlurRadius));
        cache->updateCacheImage(blurred, loadedPath, kBlurredThumbKind);
        if (completion)
            completion(loadedPath, blurred);
    });
}

// Looks up the original and the processed image separately. With both cached, both completions run
// at once and no work starts. With only the original cached, processing is queued alone. With the
// original missing, a load is queued and processing waits for it, even if a processed image is
// cached, because the processing completion hands over the pair.
void QVLibraryImageServices::loadAndProcessImageAtPath(const QString& path, qint64 imageType, qint64 priority,
                                                       const QString& uuid, const LoadingCompletion& loadingCompletion,
                                                       const ProcessingCompletion& processingCompletion)
{
    QVCacheManager* cache = m_managers.cache;
    const QImage original = originalImageAtPath(path, imageType);
    std::shared_ptr<QVSyncOperation> loading;
    if (!original.isNull()) {
        if (loadingCompletion)
            loadingCompletion(path, original);
    } else {
        // The load is only built here. It is run further down, once the processing operation has
        // been made dependent on it.
        loading = m_managers.loader->imageLoadOperationAtPath(
            path, imageType, uuid, [cache, imageType, loadingCompletion](const QString& loadedPath, const QImage& image) {
                cache->updateCacheImage(image, loadedPath, QVCacheManager::originalCacheType(imageType));
                if (loadingCompletion)
                    loadingCompletion(loadedPath, image);
            });
    }
    if (const QImage processed = processedImageAtPath(path, imageType); !original.isNull() && !processed.isNull()) {
        if (processingCompletion)
            processingCompletion(path, original, processed);
        return;
    }

    auto params = QVImageTaskParams::imageTaskParamsWithImagePath(path, imageType, priority,
                                                                  m_managers.settings->faceEnhancerEnabled());
    // The same UUID goes to the load and to the processing, so the cancel methods that take a UUID
    // can address this request's work apart from other requests for the same photo and type.
    params->setUuid(uuid);
    fillPresetLists(*params);
    const auto processing = m_managers.processing->processImageOperationWithTaskParams(
        params, [cache, imageType, processingCompletion](const QString& donePath, const QImage& doneOriginal,
                                                        const QImage& doneProcessed) {
            storeResults(cache, donePath, imageType, doneOriginal, doneProcessed);
            if (processingCompletion)
                processingCompletion(donePath, doneOriginal, doneProcessed);
        });
    if (!processing)
        return;
    if (loading) {
        // The dependency must be in place before the processing operation is queued, or processing
        // could start before the load has ended.
        processing->addDependency(loading);
        m_managers.loader->runOperation(loading);
    }
    m_managers.processing->runOperation(processing);
}

// MARK: processing requests

QVLibraryImageServices::ProcessingCompletion
QVLibraryImageServices::notifyingCompletion(qint64 imageType, const ProcessingCompletion& completion)
{
    QVNotificationCenter* center = m_managers.center;
    // The caller's completion runs before the notice, so by the time observers react the caller
    // has already handled the result. Cache hits come through here too, so a request answered from
    // the cache is announced like a processed one.
    return [center, imageType, completion](const QString& path, const QImage& original, const QImage& processed) {
        if (completion)
            completion(path, original, processed);
        postResult(center, original, processed, path, imageType);
    };
}

void QVLibraryImageServices::processImageAtPath(const QString& path, qint64 imageType, qint64 priority,
                                                const ProcessingCompletion& completion)
{
    // The null batch preset selects the overload below, where the shorter overloads end up as
    // well; a change to how parameters are built belongs there.
    processImageAtPath(path, imageType, priority, nullptr, completion);
}

void QVLibraryImageServices::processImageAtPath(const QString& path, qint64 imageType, qint64 priority,
                                                std::shared_ptr<const QVTaskBatchPreset> batchPreset,
                                                const ProcessingCompletion& completion)
{
    auto params = QVImageTaskParams::imageTaskParamsWithImagePath(path, imageType, priority, std::move(batchPreset),
                                                                  m_managers.settings->faceEnhancerEnabled());
    processImageWithTaskParams(params, completion);
}

// Null parameters are ignored: neither the completion nor the notice follows.
void QVLibraryImageServices::processImageWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                                        const ProcessingCompletion& completion)
{
    if (params)
        checkCacheAndProcessImageWithTaskParams(params, notifyingCompletion(params->type(), completion));
}

void QVLibraryImageServices::processImageAtPath(const QString& path, qint64 imageType)
{
    processImageAtPath(path, imageType, QVProcessingPriorityDefault, ProcessingCompletion());
}

void QVLibraryImageServices::processImageAtPath(const QString& path, qint64 imageType, qint64 priority)
{
    processImageAtPath(path, imageType, priority, ProcessingCompletion());
}

void QVLibraryImageServices::processImageAtPath(const QString& path, qint64 imageType,
                                                const ProcessingCompletion& completion)
{
    processImageAtPath(path, imageType, QVProcessingPriorityDefault, completion);
}

// Each string becomes a request of its own with default priority and no completion, so the results
// are seen through one notice per photo, not one for the whole list.
void QVLibraryImageServices::processImagesAtPaths(const QVariantList& paths, qint64 imageType)
{
    for (const QVariant& path : paths)
        if (path.typeId() == QMetaType::QString)
            processImageAtPath(path.toString(), imageType);
}

// Returns before the check has run. The parameters are shared with the queued block, not copied,
// and checkCache() may write preset lists into them, so the caller should leave them alone after
// this call.
void QVLibraryImageServices::checkCacheAndProcessImageWithTaskParams(const std::shared_ptr<QVImageTaskParams>& params,
                                                                     const ProcessingCompletion& completion)
{
    // One request at a time: the task managers' de-duplication relies on it.
    m_managers.queues->appQueue()->addBlockOperation([this, params, completion] { checkCache(params, completion); });
}

// Runs on the app queue and tries the roads in order: full size first, which skips the cache
// entirely; then a cache hit; then lens correction for RAW previews; then plain processing. Each
// road returns, so the completion is handed to only one of them.
void QVLibraryImageServices::checkCache(const std::shared_ptr<QVImageTaskParams>& params,
                                        const ProcessingCompletion& completion)
{
    const QString path = params->path();
    const qint64 type = params->type();
    // The path is judged only when automatic lens correction is on, since the setting is tested
    // first.
    const bool lensRoad = m_managers.settings->autoLensCorrectionEnabled() && isRAW(path);

    if (type == QVImageTypeFullSize) {
        if (lensRoad) {
            // Passing true makes the lens-corrected image the original the caller gets. The two
            // empty completions mean nothing is stored, in keeping with full-size requests staying
            // out of the cache.
            processImageWithLensCorrectionAndTaskParams(
                params, true, {}, {}, [path, completion](const QImage& original, const QImage& processed) {
                    if (completion)
                        completion(path, original, processed);
                });
            return;
        }
        fillPresetLists(*params);
        m_managers.processing->processImageWithTaskParams(
            params, QVProcessingManager::ProcessingCompletion(
                        [completion](const QString& donePath, const QImage& original, const QImage& processed) {
                            if (completion)
                                completion(donePath, original, processed);
                        }));
        return;
    }

    const QImage cachedOriginal = originalImageAtPath(path, type);
    const QImage cachedProcessed = processedImageAtPath(path, type);
    // One image of the pair is not enough: if the processed image is cached but the original has
    // been dropped, the photo is processed again so that both come from the same run.
    if (!cachedOriginal.isNull() && !cachedProcessed.isNull()) {
        if (completion)
            completion(path, cachedOriginal, cachedProcessed);
        return;
    }

    if (type == QVImageTypePreview && lensRoad) {
        QVCacheManager* cache = m_managers.cache;
        // Makes the caller's completion wait for the lensed preview to be stored. A caller that
        // reads lensedPreviewAtPath() from its completion therefore does so after the cache has
        // reported that write done.
        auto group = std::make_shared<QVDispatchGroup>();
        processImageWithLensCorrectionAndTaskParams(
            params, false,
            [cache, path](const QImage& original) {
                cache->updateCacheImage(original, path, QVCacheManager::originalCacheType(QVImageTypePreview));
            },
            [cache, path, group](const QImage& lensed) {
                // Entered before the write starts and left from its callback.
                // processImageWithLensCorrectionAndTaskParams() calls this before the processed
                // completion, so the group is already entered when notify() is called there; in
                // the other order notify() could fire too early.
                group->enter();
                cache->updateCacheImage(lensed, path, QVCacheManager::originalCacheType(QVImageTypeLensedPreview),
                                        [group] { group->leave(); });
            },
            [cache, path, group, completion](const QImage& original, const QImage& processed) {
                cache->updateCacheImage(processed, path, QVCacheManager::processedCacheType(QVImageTypePreview));
                if (completion)
                    group->notify([path, original, processed, completion] { completion(path, original, processed); });
            });
        return;
    }

    // The preset lists are built only after the cache checks, so a hit costs no preset work.
    fillPresetLists(*params);
    QVCacheManager* cache = m_managers.cache;
    m_managers.processing->processImageWithTaskParams(
        params, QVProcessingManager::ProcessingCompletion(
                    [cache, type, completion](const QString& donePath, const QImage& original, const QImage& processed) {
                        storeResults(cache, donePath, type, original, processed);
                        if (completion)
                            completion(donePath, original, processed);
                    }));
}

// Works on a copy, so the lens preset and the lists set here do not show up in the caller's
// parameters. The three completions run in a fixed order, original, lensed, processed, and the
// preview road in checkCache() depends on it.
void QVLibraryImageServices::processImageWithLensCorrectionAndTaskParams(
    const std::shared_ptr<QVImageTaskParams>& params, bool treatLensedImageAsOriginal,
    const ImageCompletion& originalCompletion, const ImageCompletion& lensedCompletion,
    const ProcessedCompletion& processedCompletion)
{
    auto copy = params->copy();
    copy->setPath(params->path());
    copy->createCacheKey();
    copy->setLensCorrectionPreset(m_managers.presets->lensCorrectionPreset());
    fillPresetLists(*copy);
    m_managers.processing->processImageWithTaskParams(
        copy, QVProcessingManager::LensCorrectionCompletion(
                  [=](const QString&, const QImage& original, const QImage& processed, const QImage& lensCorrected) {
                      if (originalCompletion)
                          originalCompletion(original);
                      // When no corrected image came back, the original stands in, so a lensed
                      // preview is stored either way.
                      if (lensedCompletion)
                          lensedCompletion(lensCorrected.isNull() ? original : lensCorrected);
                      // Full-size requests pass true and get the corrected image as their
                      // original; previews pass false and keep the uncorrected one, as the
                      // corrected one is stored under its own type. Without a corrected image both
                      // get the original.
                      if (processedCompletion)
                          processedCompletion(treatLensedImageAsOriginal && !lensCorrected.isNull() ? lensCorrected
                                                                                                    : original,
                                              processed);
                  }));
}

// The settings and the style are read afresh on each call, so a changed switch takes effect with
// the next request. Without a styles manager the style is null.
QVPresetList QVLibraryImageServices::effectsPresetsForImagePath(const QString& path, bool includingFaceRecognition) const
{
    const QVImageServicesSettings& settings = *m_managers.settings;
    const QVEffectsPresetOptions options{settings.autoColorTemperatureEnabled(), settings.faceEnhancerEnabled(),
                                         settings.eyesEnlargeEnabled()};
    const auto style = m_managers.styles ? m_managers.styles->styleForImagePath(path) : nullptr;
    return m_managers.presets->effectsPresetsForImagePath(path, includingFaceRecognition, options, style);
}

// Builds the list twice, with and without face recognition. Each processing road calls this just
// before handing its parameters to the processing manager, so the lists reflect the settings at
// that moment.
void QVLibraryImageServices::fillPresetLists(QVImageTaskParams& params) const
{
    params.setEffectsPresetsWithFaces(effectsPresetsForImagePath(params.path(), true));
    params.setEffectsPresetsWithoutFaces(effectsPresetsForImagePath(params.path(), false));
}

void QVLibraryImageServices::notifyObserversWithOriginalImage(const QImage& original, const QImage& processed,
                                                              const QString& path, qint64 imageType)
{
    postResult(m_managers.center, original, processed, path, imageType);
}

void QVLibraryImageServices::cancelLoadingImageAtPath(const QString& path, qint64 imageType, const QString& uuid)
{
    m_managers.loader->cancelTaskAtPath(path, imageType, uuid);
}

void QVLibraryImageServices::cancelLoadingImageAtPath(const QString& path, qint64 imageType)
{
    m_managers.loader->cancelTaskAtPath(path, imageType);
}

void QVLibraryImageServices::cancelProcessingImageAtPath(const QString& path, qint64 imageType, const QString& uuid)
{
    m_managers.processing->cancelTaskAtPath(path, imageType, uuid);
}

void QVLibraryImageServices::cancelProcessingImageAtPath(const QString& path, qint64 imageType)
{
    m_managers.processing->cancelTaskAtPath(path, imageType);
}

bool QVLibraryImageServices::isRAW(const QString& path) const
{
    // The leading :: reaches the image library's function; without it the name would resolve to
    // this method and call itself without end.
    return m_managers.isRAW ? m_managers.isRAW(path) : ::isRAW(path);
}

// MARK: boost

double QVLibraryImageServices::boostAmountForImagePath(const QString& path) const
{
    return m_managers.imageSettings->amountAtImagePath(path);
}

void QVLibraryImageServices::updateBoostAmount(double amount, const QString& path)
{
    m_managers.imageSettings->updateAmount(amount, path);
}

// Only amounts from 0 up to but not including 1 need a blend. At 1 the original would have no
// weight, so the processed image is passed on at once on the caller's thread; a negative amount or
// NaN fails the test and is treated the same way.
void QVLibraryImageServices::applyBoostAmountIfNeededWithOriginalImage(const QImage& original, const QImage& processed,
                                                                       const QString& path,
                                                                       const ImageCompletion& completion,
                                                                       const QVBoostCaller& caller)
{
    const double amount = boostAmountForImagePath(path);
    if (amount >= 0.0 && amount < 1.0) {
        // The processed image's own depth, so a 16-bit export is not blended at 8 bits.
        applyBoostAmount(amount, path, original, processed, colorDepthOfImage(processed), completion, caller);
        return;
    }
    if (completion)
        completion(processed);
}

void QVLibraryImageServices::applyBoostAmount(double amount, const QString& path, const QImage& original,
                                              const QImage& processed, unsigned colorDepth,
                                              const ImageCompletion& completion, const QVBoostCaller& caller)
{
    // Holds copies of all it needs, so it can run after the services have gone. The original is
    // laid over the processed image at 1 - amount: an amount of 0.25 gives it an opacity of 0.75,
    // and 0 gives it 1.0.
    auto blend = [amount, original, processed, colorDepth, completion] {
        const QImage blended = blendWith(processed, original, 1.0 - amount, colorDepth);
        if (completion)
            completion(blended);
    };
    if (!caller.debounced) {
        queueBlend(std::move(blend));
        return;
    }

    // The null character keeps path and tag apart. Simply joined, path "a" with tag "bc" and path
    // "ab" with tag "c" would share the key "abc" and replace each other's blends.
    const QString key = path + QChar(0) + caller.tag;
    auto pending = std::make_shared<PendingBoost>();
    std::shared_ptr<PendingBoost> replaced;
    {
        // Lookup and insertion share one lock, so of two calls arriving together the later one
        // sees and replaces the earlier one's entry.
        std::lock_guard lock(m_pendingBoosts->mutex);
        replaced = m_pendingBoosts->byKey.value(key);
        m_pendingBoosts->byKey.insert(key, pending);
    }
    if (replaced)
        replaced->timer.cancel(); // superseded: its caller gets the newer blend
    // The interval below is cast to whole clock ticks, which rounds down, so one tick is added to
    // keep the wait from falling short of the debounce. With a millisecond tick, 41667
    // microseconds would become 41 and then 42.
    QVClock& clock = m_managers.clock ? *m_managers.clock : QVSystemClock::mainThreadClock();
    const std::weak_ptr<PendingBoosts> weakTable = m_pendingBoosts;
    const std::weak_ptr<PendingBoost> weakPending = pending;
    QVQueueManager* queues = m_managers.queues;
    // A call that fires before the handle is stored finds itself current and
    // blends; a superseded one finds another entry and returns. The timer holds
    // no services: once they have gone the table has too, and it returns.
    const QVCancellable timer = clock.schedule(
        std::chrono::duration_cast<QVClock::Duration>(kBoostDebounce) + QVClock::Duration(1),
        [weakTable, weakPending, key, queues, blend] {
            const auto table = weakTable.lock();
            if (!table)
                return;
            {
                // The check and the removal share one lock, so a newer call cannot slip its entry
                // in between and have it removed by this older timer. The lock is released before
                // the queue is touched.
                std::lock_guard inner(table->mutex);
                const auto current = table->byKey.value(key);
                if (!current || current != weakPending.lock())
                    return;
                table->byKey.remove(key);
            }
            // Only the newest blend of a photo and caller waits on the queue:
            // one still waiting is dropped unrun (its completion never runs),
            // so a drag never lines up stale blends; one already running
            // finishes. The clock makes its calls one at a time.
            const auto queue = queues->imageBlendingQueue();
            // The prefix sets boost blends apart from other keys recorded on the same queue.
            const QString queueKey = QStringLiteral("boost") + QChar(0) + key;
            // Recording under a key in use would leave the older operation in place, so the older
            // one has to be removed, and thereby cancelled, first.
            queue->removeObjectForKey(queueKey);
            queue->setObjectForKeyedSubscript(blend, queueKey);
        });
    // If cancel() emptied the table before this handle was stored, the timer still fires, but it
    // finds no entry and returns.
    std::lock_guard lock(m_pendingBoosts->mutex);
    pending->timer = timer;
}

// Records the blend under a fresh key of its own, so the removal by key for screen blends does not
// touch it and every export blend stays queued beside the others.
void QVLibraryImageServices::queueBlend(std::function<void()> blend)
{
    m_managers.queues->imageBlendingQueue()->addBlockOperation(std::move(blend));
}

// Counts one entry per photo and tag, not per call: three quick calls for the same photo and tag
// count as one.
int QVLibraryImageServices::pendingBoostCount() const
{
    std::lock_guard lock(m_pendingBoosts->mutex);
    return int(m_pendingBoosts->byKey.size());
}

// MARK: cancelling and cleaning

void QVLibraryImageServices::cancel()
{
    {
        // The waiting blends go before the queues are cancelled, because a timer firing afterwards
        // would put a new blend on an emptied queue. The completions of the dropped blends do not
        // run.
        std::lock_guard lock(m_pendingBoosts->mutex);
        for (const auto& pending : std::as_const(m_pendingBoosts->byKey))
            pending->timer.cancel();
        m_pendingBoosts->byKey.clear();
    }
    m_managers.queues->cancelTasksOnAllQueues();
}

// Reaches only the processing manager; loads and waiting boost blends for the path carry on.
void QVLibraryImageServices::cancelProcessingAt(const QString& path) { m_managers.processing->cancelTaskAtPath(path); }

// Stops work before cleaning, as work still queued could otherwise put images back into caches
// just emptied. This is the full reset: it also releases the preview processors and clears the
// source's image paths.
void QVLibraryImageServices::cancelProcessingAndClean(bool longTermClean)
{
    if (m_managers.validation)
        m_managers.validation->cancel();
    m_managers.processing->cancelAllTasks();
    cancel();
    m_managers.settings->cleanImageProcessors();
    clean(longTermClean);
}

void QVLibraryImageServices::cancelProcessing() { cancelProcessingAndClean(true); }

// Lighter than cancelProcessing(): validation and the preview processors are left alone, and the
// second false keeps the source's image paths, so the user's selection of photos survives.
void QVLibraryImageServices::cancelExportProcessing()
{
    cancel();
    clean(false, false);
}

bool QVLibraryImageServices::cancelImageOperationsAndWaitUntilDone(std::chrono::milliseconds bound)
{
    // The running operations are fetched before cancelling, because afterwards the queues may no
    // longer report them and there would be nothing to wait for.
    const auto processing = m_managers.queues->imageProcessingQueue()->runningOperation();
    const auto loading = m_managers.queues->imageLoadingQueue()->runningOperation();
    cancelProcessing();
    // One deadline covers both waits and starts after the cancelling. With a bound of 500 ms, a
    // processing operation that takes 300 ms to end leaves about 200 ms for the load.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool done = true;
    for (const auto& operation : {processing, loading}) {
        if (!operation)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Past the deadline the remaining time is negative and is raised to 0, so the second
        // operation is still asked whether it has finished, without further waiting. With neither
        // operation running the result is true.
        if (!operation->waitUntilFinished(std::max(left, std::chrono::milliseconds(0))))
            done = false;
    }
    if (!done)
        QVLogWarning("Image work still running after %lld ms; not waiting longer", static_cast<long long>(bound.count()));
    return done;
}

void QVLibraryImageServices::clean(bool longTermClean) { clean(longTermClean, true); }

// The source is reset only when asked for and present; styles, image settings, caches and the
// temporary folder are cleaned either way. The long-term flag matters only to the cache.
void QVLibraryImageServices::clean(bool longTermClean, bool removeSourceImagePaths)
{
    if (removeSourceImagePaths && m_managers.source) {
        m_managers.source->setImagesPaths(std::nullopt);
        m_managers.source->startOver();
    }
    if (m_managers.styles)
        m_managers.styles->clean();
    m_managers.imageSettings->clean();
    m_managers.cache->clean(longTermClean);
    if (m_managers.cleanTempDirectory)
        m_managers.cleanTempDirectory();
}

void QVLibraryImageServices::cleanAt(const QString& path, const QList<int>& imageTypes)
{
    m_managers.cache->cleanAt(path, asTypes(imageTypes), true);
}

void QVLibraryImageServices::cleanProcessedImageAt(const QString& path, const QList<int>& imageTypes)
{
    m_managers.cache->cleanProcessedImageAt(path, asTypes(imageTypes), true);
}

void QVLibraryImageServices::cleanCaches(bool longTermClean) { m_managers.cache->clean(longTermClean); }

void QVLibraryImageServices::cleanCachesAt(const QString& path, bool longTermClean)
{
    m_managers.cache->cleanAt(path, longTermClean);
}
