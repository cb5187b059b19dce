/*
 * Renders one photo request: it works out the sizes, obtains a processor and the original, runs a
 * lens-correction pass if one is needed, then the effect pass, and publishes the images before
 * completing. The steps are chained by callbacks that carry a shared Run and hold the operation
 * weakly, so main() usually returns long before the work ends. A thumbnail may be decoded and
 * rendered before its turn; main() then picks up that result. m_stateMutex guards the images, the
 * cancel flag and the decode-ahead state, and cancelPoint() between steps ends a cancelled run.
 */
#include "library/processing/QVImageProcessingOperation.h"

#include "foundation/QVNotificationCenter.h"
#include "library/services/QVLibraryImageServices.h"

#include "foundation/QVGeometry.h"
#include "foundation/QVLog.h"
#include "library/presets/QVPresetHelpers.h"
#include "library/processing/QVImageCaching.h"
#include "library/processing/QVPreviewProcessorStore.h"
#include "library/processing/QVProcessingBatchPreset.h"
#include "library/tasks/QVImageTaskParams.h"
#include "library/tasks/QVImageTypes.h"
#include "library/tasks/QVImageValidating.h"
#include "vexa/QVCancelFlagWrapper.h"
#include "vexa/QVImageProcessorProtocol.h"
#include "vexa/QVImageUtils.h"

// What one run works out and carries from step to step.
struct QVImageProcessingOperation::Run {
    std::shared_ptr<QVImageTaskParams> request;
    // Null when the request has no batch preset or one of another class; processWithImageRect then
    // takes the plain call.
    std::shared_ptr<const QVProcessingBatchPreset> batchPreset;
    QString path;
    qint64 type = 0;
    QSizeF imageSize;
    // The size the original and the results are brought to.
    QSizeF fitSize;
    QRectF canvas;
    // Decided once in startProcessing, so both passes install their layers with the same eye
    // setting.
    bool eyes = false;
    // Holds at most the lens preset; effectPass adds the effect presets to its own copy.
    QVPresetList presets;
    // Comes from the cache or from the lens pass. Null means there is none to publish.
    QImage lensCorrectionImage;
};

// The base is initialized before m_context, so makeProcessor is read from the context before the
// pointer is moved away.
QVImageProcessingOperation::QVImageProcessingOperation(std::shared_ptr<QVImageTaskParams> params,
                                                       std::shared_ptr<const QVImageProcessingContext> context)
    : QVImageTaskOperation(std::move(params), context ? context->makeProcessor : ProcessorFactory())
    , m_context(std::move(context))
{
    QVAssert(m_context && m_context->cache && m_context->previewProcessors);
}

QVSyncTaskManager::OperationFactory QVImageProcessingOperation::operationFactory(
    std::shared_ptr<const QVImageProcessingContext> context)
{
    // The lambda holds the context by shared pointer, so it lives as long as the factory or an
    // operation made by it.
    return [context](std::shared_ptr<QVImageTaskParams> params) -> std::shared_ptr<QVSyncOperation> {
        return std::make_shared<QVImageProcessingOperation>(std::move(params), context);
    };
}

QImage QVImageProcessingOperation::originalImage() const
{
    // QImage is implicitly shared: the copy made under the lock is cheap and stays valid when the
    // member is replaced later.
    std::lock_guard lock(m_stateMutex);
    return m_originalImage;
}

QImage QVImageProcessingOperation::processedImage() const
{
    std::lock_guard lock(m_stateMutex);
    return m_processedImage;
}

QImage QVImageProcessingOperation::lensCorrectionImage() const
{
    std::lock_guard lock(m_stateMutex);
    return m_lensCorrectionImage;
}

// Translates an image type into the kind the cache stores under. Types without a case of their
// own, thumbnails among them, share 1.
qint64 QVImageProcessingOperation::cachedTypeForImageType(qint64 imageType)
{
    switch (imageType) {
    case QVImageTypePreview:
        return 2;
    case QVImageTypeFullSize:
        return 4;
    case QVImageTypeLensedPreview:
        return 3;
    default:
        return 1;
    }
}

void QVImageProcessingOperation::cancel()
{
    // Comes first, so that work woken by the flag or the freed slot already finds the operation
    // cancelled.
    QVImageTaskOperation::cancel();
    std::shared_ptr<QVCancelFlagWrapper> flag;
    std::shared_ptr<QVDecodeAheadSlot> slot;
    {
        std::lock_guard lock(m_stateMutex);
        flag = m_cancelFlag;
        // Flag and slot are taken out under the lock but used after it, so whatever they set off
        // can lock m_stateMutex again.
        slot = std::move(m_aheadSlot);
    }
    if (flag)
        flag->setCancelFlagToTrue();
    slot.reset();
    const auto request = params();
    QVLogDebug("Cancelled processing %s, type: %lld", qUtf8Printable(fileName()), request ? request->type() : 0);
}

QSizeF QVImageProcessingOperation::originalFitSize(const QVImageTaskParams& request, const QSizeF& imageSize)
{
    const auto batchPreset = std::dynamic_pointer_cast<const QVProcessingBatchPreset>(request.batchPreset());
    const QSizeF resized = batchPreset ? batchPreset->evaluateFitSize(imageSize) : QSizeF();
    // isEmpty() is true as soon as one side is 0 or less, so a batch answer of 0x800 counts as no
    // answer and the image type decides. If the type has no size either, the photo keeps its full
    // size.
    if (!resized.isEmpty())
        return resized;
    const QSizeF typeFitSize = sizeFromImageType(request.type());
    return typeFitSize.isEmpty() ? imageSize
                                 : QSizeF(shrinkToFitRoundingToNearest(imageSize.toSize(), typeFitSize.toSize()));
}

bool QVImageProcessingOperation::canDecodeAhead() const
{
    // Thumbnails only: their decodes are small, and previews keep a processor per photo.
    const auto request = params();
    // Batch and lens presets are excluded because renderAhead has neither the batch parameters nor
    // a lens pass; such a request would come out different from its regular run.
    return request && request->type() == QVImageTypeThumbnail && !request->batchPreset()
        && !request->lensCorrectionPreset();
}

// On true the operation keeps the slot until main() takes its turn or cancel() is called. On false
// nothing was started and the slot is dropped with the argument.
bool QVImageProcessingOperation::startDecodingAhead(std::shared_ptr<QVDecodeAheadSlot> slot, QVThreadPool& threads)
{
    const auto request = params();
    if (!request || !canDecodeAhead() || isCancelled() || isExecuting() || isFinished())
        return false;
    auto result = std::make_shared<QVDecodeAheadResult>();
    std::shared_ptr<QVCancelFlagWrapper> flag;
    {
        std::lock_guard lock(m_stateMutex);
        // One early decode per operation; a second request is refused and leaves the first alone.
        if (m_ahead)
            return false;
        // Stored before the pool gets the work, so a main() starting right afterwards finds the
        // result to wait for and does not load the photo again.
        m_ahead = result;
        m_aheadSlot = std::move(slot);
        if (!m_cancelFlag)
            m_cancelFlag = QVCancelFlagWrapper::create();
        flag = m_cancelFlag;
    }
    // Weak, so that queued work does not keep a dropped operation alive.
    const std::weak_ptr<QVAsyncOperation> weakSelf = weak_from_this();
    threads.start([weakSelf, result, flag, request] {
        const auto self = std::static_pointer_cast<QVImageProcessingOperation>(weakSelf.lock());
        if (!self || self->isCancelled()) {
            // Every exit of the early path delivers something, even a null image, because main()
            // may already be waiting on this result and would otherwise never complete.
            result->deliver(QImage());
            return;
        }
        const QSizeF imageSize = QVImageUtils::sizeForImageWithPath(request->path());
        const QSizeF fitSize = originalFitSize(*request, imageSize);
        const auto imageProcessor = self->processor();
        if (!imageProcessor) {
            result->deliver(QImage());
            return;
        }
        // The decode and the render run on the processor's own thread; this thread is free at once.
        imageProcessor->loadImageAtURL(
            request->path(), fitSize, flag, [weakSelf, result, request, imageProcessor, imageSize, fitSize](const QImage& loaded) {
                const auto self = std::static_pointer_cast<QVImageProcessingOperation>(weakSelf.lock());
                const QImage original = imageAtFitSize(loaded, fitSize);
                // Delivering without a rendered image leaves the rest to main(), which renders the
                // original itself or reports a failed decode.
                if (!self || self->isCancelled() || original.isNull()) {
                    result->deliver(original);
                    return;
                }
                self->renderAhead(request, imageProcessor, imageSize, fitSize, original, result);
            });
    });
    return true;
}

void QVImageProcessingOperation::renderAhead(const std::shared_ptr<QVImageTaskParams>& request,
                                             const std::shared_ptr<QVImageProcessorProtocol>& processor,
                                             const QSizeF& imageSize, const QSizeF& fitSize, const QImage& original,
                                             const std::shared_ptr<QVDecodeAheadResult>& result)
{
    // As startProcessing and effectPass do for a thumbnail without lens correction.
    const QSizeF canvasSize = processor->canvasSize().isEmpty() ? imageSize : processor->canvasSize();
    const bool withFaces = request->isFaceEnhancerEnabled() && processor->hasFaces();
    const bool eyes = withFaces && m_context->eyesEnlargeEnabled && m_context->eyesEnlargeEnabled();
    const QVPresetList presets = withFaces ? request->effectsPresetsWithFaces() : request->effectsPresetsWithoutFaces();
    QVPresetHelpers::installLayersCreatedWithPresets(presets, eyes, *processor, m_context->layerFactory);
    // Matches processWithImageRect, which turns export mode on for full-size requests only.
    processor->setExportMode(false);
    // The callback holds the result and the original but not the operation, so it delivers even if
    // the operation is gone by then.
    processor->processImageRect(QRectF(QPointF(0, 0), canvasSize), fitSize,
                                [result, original](const QImage& rendered) { result->deliver(original, rendered); });
}

void QVImageProcessingOperation::release()
{
    const auto request = params();
    // Previews are exempt because main() hands their processor to the preview store, where a later
    // preview of the same photo picks it up with its caches.
    if (!request || request->type() == QVImageTypePreview)
        return;
    // Nothing to release when no processor was ever made.
    const auto processor = existingProcessor();
    if (!processor)
        return;
    // Pending work is cancelled before the memory it might use is cleared.
    processor->cancelImageProcessingOperations();
    processor->cleanMemory();
    processor->clearMemory();
    processor->clearVexaCache();
}

// On true the operation has already been released and completed, so the caller must return at once
// and touch nothing more.
bool QVImageProcessingOperation::cancelPoint()
{
    if (!isCancelled())
        return false;
    release();
    complete();
    return true;
}

QVImageProcessingOperation::ResultHandler QVImageProcessingOperation::weakHandler(
    std::function<void(QVImageProcessingOperation&, const QImage&)> fn)
{
    const std::weak_ptr<QVAsyncOperation> weakSelf = weak_from_this();
    return [weakSelf, fn = std::move(fn)](const QImage& image) {
        // If the operation no longer exists, the image is dropped and the chain ends here.
        if (const auto self = std::static_pointer_cast<QVImageProcessingOperation>(weakSelf.lock()))
            fn(*self, image);
    };
}

void QVImageProcessingOperation::main()
{
    for (const auto& dependency : dependencies()) {
        // A cancelled dependency cancels this operation as well, before any processor or image is
        // requested.
        if (dependency->isCancelled()) {
            QVImageTaskOperation::cancel();
            complete();
            return;
        }
    }
    // Shared, because the callbacks still need it after main() has returned.
    auto run = std::make_shared<Run>();
    run->request = params();
    if (!run->request) {
        complete();
        return;
    }
    run->path = run->request->path();
    run->type = run->request->type();
    run->batchPreset = std::dynamic_pointer_cast<const QVProcessingBatchPreset>(run->request->batchPreset());

    if (m_context->validation && m_context->validation->imageIsInvalidAtPath(run->path)) {
        QVLogDebug("Not processing %s, type: %lld: the photo did not pass validation", qUtf8Printable(fileName()),
                   run->type);
        // Unlike a cancelled run, a photo rejected by validation still runs the callbacks, with no
        // images set.
        completeAndExecuteCallbacks();
        return;
    }

    std::shared_ptr<QVDecodeAheadResult> ahead;
    std::shared_ptr<QVDecodeAheadSlot> slot;
    {
        std::lock_guard lock(m_stateMutex);
        // An early decode made the flag already; its cancel must reach that decode.
        if (!m_cancelFlag)
            m_cancelFlag = QVCancelFlagWrapper::create();
        ahead = m_ahead;
        slot = std::move(m_aheadSlot);
    }
    // Its turn has come: the next operation may start decoding ahead.
    slot.reset();
    if (isCancelled()) {
        complete();
        return;
    }
    if (cancelPoint())
        return;

    run->imageSize = QVImageUtils::sizeForImageWithPath(run->path);
    run->fitSize = originalFitSize(*run->request, run->imageSize);

    if (isCancelled()) {
        complete();
        return;
    }
    // Listed here so that effectPass installs the lens layer again together with the effects;
    // leaving it out would make that pass remove the layer.
    if (run->request->lensCorrectionPreset())
        run->presets.append(run->request->lensCorrectionPreset());
    if (cancelPoint())
        return;

    std::shared_ptr<QVImageProcessorProtocol> kept;
    QImage cachedOriginal;
    if (run->type == QVImageTypePreview) {
        kept = m_context->previewProcessors->imageProcessorForPath(run->path);
        cachedOriginal = m_context->cache->cachedOriginalImageAtPath(run->path, QVImageTypePreview);
    }
    if (cancelPoint())
        return;
    // Both are needed to skip loading. A kept processor without a cached original, or the reverse,
    // takes the full path below.
    if (kept && !cachedOriginal.isNull()) {
        setProcessor(kept);
        {
            std::lock_guard lock(m_stateMutex);
            m_originalImage = cachedOriginal;
        }
        // Must run before startProcessing, while the lens layer of the previous run is still
        // installed and can be detected.
        cleanCacheForLensCorrection(*kept);
        startProcessing(run, kept);
        return;
    }

    const auto imageProcessor = processor();
    if (!imageProcessor) {
        QVLogWarning("No image processor for %s", qUtf8Printable(fileName()));
        completeAndExecuteCallbacks();
        return;
    }
    // Stored before loading, so the store has the processor even if this run is cancelled later;
    // release() spares it for the same reason.
    if (run->type == QVImageTypePreview)
        m_context->previewProcessors->setImageProcessor(imageProcessor, run->path);

    if (isCancelled()) {
        complete();
        return;
    }
    if (cancelPoint())
        return;
    QVLogDebug("Image will load before processing: %s, type: %lld", qUtf8Printable(fileName()), run->type);
    std::shared_ptr<QVCancelFlagWrapper> flag;
    {
        // cancel() may run on another thread, so the flag is read under the lock. The processor
        // gets the same object that cancel() sets.
        std::lock_guard lock(m_stateMutex);
        flag = m_cancelFlag;
    }
    const ResultHandler onLoaded = weakHandler([run, imageProcessor](QVImageProcessingOperation& self, const QImage& loaded) {
            QVLogDebug("Image did load before processing: %s, type: %lld, size {%d, %d}", qUtf8Printable(self.fileName()),
                       run->type, loaded.width(), loaded.height());
            if (self.cancelPoint())
                return;
            const QImage original = imageAtFitSize(loaded, run->fitSize);
            {
                std::lock_guard lock(self.m_stateMutex);
                self.m_originalImage = original;
            }
            // Checked before the cache is touched, so a failed decode never stores a null
            // original.
            if (original.isNull()) {
                // Nothing to render: end with the absence, as a failed render would.
                QVNotificationCenter::defaultCenter().post(QVLibraryImageServices::kDidFailToDecodeImageNotification,
                                                           run->path);
                self.completeWithFitSize(run->fitSize, QImage(), QImage());
                return;
            }
            // Full-size originals are not put into the cache; the other types are stored under
            // their kind.
            if (run->type != QVImageTypeFullSize)
                self.m_context->cache->updateCacheImage(original, run->path, cachedTypeForImageType(run->type));
            self.startProcessing(run, imageProcessor);
        });
    if (ahead) {
        const std::weak_ptr<QVAsyncOperation> weakSelf = weak_from_this();
        // Takes the place of loadImageAtURL, so a photo decoded ahead is not decoded a second
        // time.
        ahead->then([weakSelf, run, imageProcessor, onLoaded](const QImage& loaded, const QImage& rendered) {
            const auto self = std::static_pointer_cast<QVImageProcessingOperation>(weakSelf.lock());
            if (!self)
                return;
            if (rendered.isNull() || loaded.isNull()) {
                // Nothing rendered ahead: the turn renders as usual.
                onLoaded(loaded);
                return;
            }
            if (self->cancelPoint())
                return;
            {
                std::lock_guard lock(self->m_stateMutex);
                // The image already has its fit size, since the early path scaled it before
                // delivering.
                self->m_originalImage = loaded;
            }
            // No check for full size as in onLoaded: canDecodeAhead admits thumbnails only.
            self->m_context->cache->updateCacheImage(loaded, run->path, cachedTypeForImageType(run->type));
            QVLogDebug("Began processing %s, type: %lld (rendered ahead)", qUtf8Printable(self->fileName()), run->type);
            self->completeWithFitSize(run->fitSize, QImage(), rendered);
        });
    } else
        imageProcessor->loadImageAtURL(run->path, run->fitSize, flag, onLoaded);
}

void QVImageProcessingOperation::startProcessing(const std::shared_ptr<Run>& run,
                                                 const std::shared_ptr<QVImageProcessorProtocol>& processor)
{
    if (cancelPoint())
        return;
    // The processor's canvas wins when it has one; otherwise the photo's own size is used, for
    // instance 6000x4000 giving a canvas from (0, 0) to that size.
    const QSizeF canvasSize = processor->canvasSize().isEmpty() ? run->imageSize : processor->canvasSize();
    run->canvas = QRectF(QPointF(0, 0), canvasSize);
    QVLogDebug("Began processing %s, type: %lld", qUtf8Printable(fileName()), run->type);

    // A lens-corrected preview from the cache spares this run the lens pass. Other types leave the
    // image null and render the pass themselves.
    if (run->type == QVImageTypePreview)
        run->lensCorrectionImage = m_context->cache->cachedOriginalImageAtPath(run->path, QVImageTypeLensedPreview);
    run->eyes = run->request->isFaceEnhancerEnabled() && processor->hasFaces() && m_context->eyesEnlargeEnabled
        && m_context->eyesEnlargeEnabled();

    const auto& lensPreset = run->request->lensCorrectionPreset();
    // Goes straight to the effects when no correction is wanted or its image is already there.
    if (!lensPreset || !run->lensCorrectionImage.isNull()) {
        effectPass(run, processor);
        return;
    }
    if (cancelPoint())
        return;
    // Passing the lens preset alone also empties the other two places, so this pass renders the
    // correction without effects left by an earlier run.
    QVPresetHelpers::installLayersCreatedWithPresets({lensPreset}, run->eyes, *processor, m_context->layerFactory);
    processWithImageRect(run, *processor, weakHandler([run, processor](QVImageProcessingOperation& self, const QImage& result) {
        if (self.cancelPoint())
            return;
        // A type such as a thumbnail runs the lens pass too but keeps no image of it.
        if (run->type == QVImageTypePreview || run->type == QVImageTypeFullSize)
            run->lensCorrectionImage = imageAtFitSize(result, run->fitSize);
        // Only a preview run fills the lens-corrected preview.
        if (run->type == QVImageTypePreview && !run->lensCorrectionImage.isNull())
            self.m_context->cache->updateCacheImage(run->lensCorrectionImage, run->path, kLensCorrectedKind);
        // Started only from the callback, since both passes change the layers of the same
        // processor.
        self.effectPass(run, processor);
    }));
}

void QVImageProcessingOperation::effectPass(const std::shared_ptr<Run>& run,
                                            const std::shared_ptr<QVImageProcessorProtocol>& processor)
{
    if (cancelPoint())
        return;
    QVPresetList presets = run->presets;
    const bool withFaces = run->request->isFaceEnhancerEnabled() && processor->hasFaces();
    // Chosen when the pass starts, once the original is available, because it depends on whether
    // the processor reports faces.
    presets.append(withFaces ? run->request->effectsPresetsWithFaces() : run->request->effectsPresetsWithoutFaces());
    // After a lens pass the lens layer is still installed, and installLensLayer leaves it in
    // place; the presets and styles are added around it.
    QVPresetHelpers::installLayersCreatedWithPresets(presets, run->eyes, *processor, m_context->layerFactory);
    processWithImageRect(run, *processor, weakHandler([run](QVImageProcessingOperation& self, const QImage& result) {
        if (self.cancelPoint())
            return;
        self.completeWithFitSize(run->fitSize, run->lensCorrectionImage, result);
    }));
}

void QVImageProcessingOperation::processWithImageRect(const std::shared_ptr<Run>& run, QVImageProcessorProtocol& processor,
                                                      ResultHandler completion)
{
    // When cancelled here the completion is never called; cancelPoint() has already ended the
    // operation.
    if (cancelPoint())
        return;
    processor.setExportMode(run->type == QVImageTypeFullSize);
    // A batch run needs its own color space, which only the call with parameters takes; the others
    // use the shorter call. The completion is moved into exactly one of the two.
    if (run->batchPreset) {
        QVIPProcessParams parameters;
        parameters.setRect(run->canvas);
        parameters.setFitSize(run->fitSize);
        parameters.setColorspace(run->batchPreset->colorSpace());
        parameters.setDepth(16);
        parameters.setDisableCache(true);
        parameters.setIsAsync(true);
        parameters.setRunCallbackInBackground(true);
        processor.processImageWithParams(parameters, std::move(completion));
    } else {
        processor.processImageRect(run->canvas, run->fitSize, std::move(completion));
    }
}

// The common end of successful and failed runs. A null processed image is accepted and means there
// was nothing to render.
void QVImageProcessingOperation::completeWithFitSize(const QSizeF& fitSize, const QImage& lensCorrectionImage,
                                                     const QImage& processedImage)
{
    if (cancelPoint())
        return;
    {
        std::lock_guard lock(m_stateMutex);
        // Each image is stored in its own short lock, and the cancel points stay outside it,
        // because cancelPoint() can release and complete the operation.
        m_lensCorrectionImage = lensCorrectionImage;
    }
    if (cancelPoint())
        return;
    {
        std::lock_guard lock(m_stateMutex);
        m_processedImage = imageAtFitSize(processedImage, fitSize);
    }
    if (cancelPoint())
        return;
    const auto request = params();
    QVLogDebug("Finished processing %s, type: %lld", qUtf8Printable(fileName()), request ? request->type() : 0);
    // Runs after the images are stored and before the callbacks, so a processor that is not kept
    // has given up its memory by the time listeners react.
    release();
    completeAndExecuteCallbacks();
}

void QVImageProcessingOperation::cleanCacheForLensCorrection(QVImageProcessorProtocol& processor)
{
    const auto request = params();
    // Applies only when the correction was switched off: the layer is still installed but the
    // request no longer has a lens preset. What the kept processor cached under the correction is
    // then cleared; the layer itself is removed later, in effectPass.
    if (QVPresetHelpers::lenseLayerFromProcessor(processor) && request && !request->lensCorrectionPreset()) {
        processor.cleanMemory();
        processor.clearMemory();
        processor.clearVexaCache();
    }
}
