/*
 * Loads one photo at the size its image type calls for. When its turn comes, main takes one of
 * three ways: it waits for a decode started earlier through startDecodingAhead, decodes a
 * thumbnail on the spot, or asks the processor to load other types and finishes in its callback. A
 * cancelled operation ends through complete, a loaded one through completeAndExecuteCallbacks,
 * after the image has been stored. m_imageMutex guards the image, the early result and the pool
 * slot, which pool threads, cancel and main all touch.
 */
#include "library/loading/QVImageLoadingOperation.h"

#include "foundation/QVNotificationCenter.h"
#include "library/services/QVLibraryImageServices.h"

#include "foundation/QVGeometry.h"
#include "foundation/QVLog.h"
#include "library/tasks/QVImageTaskParams.h"
#include "library/tasks/QVImageTypes.h"
#include "vexa/QVImageProcessorProtocol.h"
#include "vexa/QVImageUtils.h"

#include <algorithm>
#include <cmath>

// The returned function keeps its own copy of makeProcessor and passes it to each operation it
// makes.
QVSyncTaskManager::OperationFactory QVImageLoadingOperation::operationFactory(ProcessorFactory makeProcessor)
{
    return [makeProcessor](std::shared_ptr<QVImageTaskParams> params) -> std::shared_ptr<QVSyncOperation> {
        return std::make_shared<QVImageLoadingOperation>(std::move(params), makeProcessor);
    };
}

QImage QVImageLoadingOperation::loadedImage() const
{
    std::lock_guard lock(m_imageMutex);
    return m_loadedImage;
}

void QVImageLoadingOperation::setLoadedImage(const QImage& image)
{
    std::lock_guard lock(m_imageMutex);
    m_loadedImage = image;
}

void QVImageLoadingOperation::cancel()
{
    // The cancelled state is set before the slot is given back, since giving it back can start
    // other operations at once.
    QVImageTaskOperation::cancel();
    std::shared_ptr<QVDecodeAheadSlot> slot;
    {
        std::lock_guard lock(m_imageMutex);
        // Moved out under the lock but destroyed after it: the slot's destructor may pump the
        // pool, which runs other operations' code.
        slot = std::move(m_aheadSlot);
    }
    slot.reset();
    const auto request = params();
    QVLogDebug("Cancelled loading %s, type: %lld", qUtf8Printable(request ? request->path() : QString()),
               request ? request->type() : 0);
}

bool QVImageLoadingOperation::canDecodeAhead() const
{
    const auto request = params();
    // Other types are loaded through the processor in main, which has no early path.
    return request && request->type() == QVImageTypeThumbnail;
}

// Uses no operation state, so a pool thread can run it from just a path and a type. The decoder is
// asked for the longer side of the type's size, and the result is then brought to the fit size
// worked out from the photo's own dimensions.
QImage QVImageLoadingOperation::thumbnailAtPath(const QString& path, qint64 imageType)
{
    const QSizeF typeFitSize = sizeFromImageType(imageType);
    const QSizeF fitSize = fitSizeForImage(QVImageUtils::sizeForImageWithPath(path), imageType);
    const int longerSide = int(std::max(typeFitSize.width(), typeFitSize.height()));
    // Pixels at the fit size, so the image is the same after a round trip through the store.
    return imageAtFitSize(QVImageUtils::thumbnailJPEGFromImageAtPath(path, longerSide), fitSize);
}

// On false the slot parameter is destroyed on return, which gives the place back. On true the
// operation keeps the slot until main, cancel or its destruction lets it go.
bool QVImageLoadingOperation::startDecodingAhead(std::shared_ptr<QVDecodeAheadSlot> slot, QVThreadPool& threads)
{
    const auto request = params();
    if (!request || !canDecodeAhead() || isCancelled() || isExecuting() || isFinished())
        return false;
    auto result = std::make_shared<QVDecodeAheadResult>();
    {
        std::lock_guard lock(m_imageMutex);
        // An operation decodes ahead at most once; main leaves m_ahead set, so a later attempt is
        // refused too.
        if (m_ahead)
            return false;
        m_ahead = result;
        m_aheadSlot = std::move(slot);
    }
    const std::weak_ptr<QVAsyncOperation> weakSelf = weak_from_this();
    const QString path = request->path();
    const qint64 type = request->type();
    // The task holds the operation weakly while it waits for a thread, so queuing it does not
    // prolong the operation's life.
    threads.start([weakSelf, result, path, type] {
        const auto self = weakSelf.lock();
        if (!self || self->isCancelled()) {
            // A null image is delivered even when there is nothing to decode, so that a handler
            // main has already left with the result still runs and can complete the operation.
            result->deliver(QImage());
            return;
        }
        result->deliver(thumbnailAtPath(path, type));
    });
    return true;
}

QSizeF QVImageLoadingOperation::fitSizeForImage(const QSizeF& imageSize, qint64 imageType)
{
    // The photo's size is rounded to whole pixels before it is fitted.
    return QSizeF(shrinkToFitRoundingToNearest(imageSize.toSize(), sizeFromImageType(imageType).toSize()));
}

void QVImageLoadingOperation::main()
{
    const auto request = params();
    if (isCancelled() || !request) {
        complete();
        return;
    }
    const qint64 type = request->type();
    const QString path = request->path();
    QVLogDebug("Image will load: %s, type: %lld", qUtf8Printable(fileName()), type);

    std::shared_ptr<QVDecodeAheadResult> ahead;
    std::shared_ptr<QVDecodeAheadSlot> slot;
    {
        std::lock_guard lock(m_imageMutex);
        ahead = m_ahead;
        // The slot is taken whether or not the decode is ready: waiting for its result no longer
        // counts against the window.
        slot = std::move(m_aheadSlot);
    }
    // Its turn has come: the next operation may start decoding ahead.
    slot.reset();
    if (ahead) {
        const std::weak_ptr<QVAsyncOperation> weakSelf = weak_from_this();
        // Runs right here if the image is ready, otherwise later on the thread that delivers it;
        // until then main has returned but the operation is not complete. The capture is weak
        // because the operation owns the result, which stores this handler, and a strong one would
        // form a cycle.
        ahead->then([weakSelf](const QImage& image, const QImage&) {
            const auto self = std::static_pointer_cast<QVImageLoadingOperation>(weakSelf.lock());
            if (!self)
                return;
            self->setLoadedImage(image);
            if (self->isCancelled()) {
                self->complete();
                return;
            }
            self->completeAndExecuteCallbacks();
        });
        return;
    }

    if (type == QVImageTypeThumbnail) {
        setLoadedImage(thumbnailAtPath(path, type));
        // Cancelling does not interrupt the decode, so it is checked afterwards; the image is
        // already stored, but completeAndExecuteCallbacks is skipped.
        if (isCancelled()) {
            complete();
            return;
        }
        // Posted before completion, so observers called directly hear of the failure ahead of the
        // operation's callbacks. The operation still completes, with a null image.
        if (loadedImage().isNull())
            QVNotificationCenter::defaultCenter().post(QVLibraryImageServices::kDidFailToDecodeImageNotification, path);
        completeAndExecuteCallbacks();
        const QSize size = loadedImage().size();
        QVLogDebug("Image did load: %s, type: %lld, size {%d, %d}", qUtf8Printable(fileName()), qint64(0),
                   size.width(), size.height());
        return;
    }

    const QSizeF fitSize = fitSizeForImage(QVImageUtils::sizeForImageWithPath(path), type);
    if (isCancelled()) {
        complete();
        return;
    }
    const auto imageProcessor = processor();
    // Without a processor the operation still has to complete, or it would stay unfinished.
    if (isCancelled() || !imageProcessor) {
        complete();
        return;
    }
    const std::weak_ptr<QVAsyncOperation> weakSelf = weak_from_this();
    // The processor may call back after main has returned, so the block copies the size and type
    // and holds the operation weakly; if the operation has gone, the image is dropped.
    imageProcessor->loadImageAtURL(path, fitSize, [weakSelf, fitSize, type](const QImage& image) {
        const auto self = std::static_pointer_cast<QVImageLoadingOperation>(weakSelf.lock());
        if (!self)
            return;
        if (self->isCancelled()) {
            self->complete();
            return;
        }
        self->setLoadedImage(imageAtFitSize(image, fitSize));
        // Checked a second time because a cancel can arrive while the image is being scaled.
        if (self->isCancelled()) {
            self->complete();
            return;
        }
        // Tests the image as the processor gave it, before scaling.
        if (image.isNull())
            QVNotificationCenter::defaultCenter().post(QVLibraryImageServices::kDidFailToDecodeImageNotification,
                                                       self->params() ? self->params()->path() : QString());
        const QSize size = self->loadedImage().size();
        QVLogDebug("Image did load: %s, type: %lld, size {%d, %d}", qUtf8Printable(self->fileName()), type,
                   size.width(), size.height());
        self->completeAndExecuteCallbacks();
    });
}
