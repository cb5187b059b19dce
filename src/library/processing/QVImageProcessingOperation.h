#pragma once

#include "library/loading/QVDecodeAheadPool.h"
#include "library/loading/QVImageTaskOperation.h"
#include "library/processing/QVImageProcessingContext.h"
#include "library/tasks/QVSyncTaskManager.h"

#include <QImage>
#include <QRectF>

class QVCancelFlagWrapper;

// Turns one request into an enhanced image: works out the fit size, gets the
// original into a processor (or reuses the photo's kept preview processor
// with the cached preview), runs the lens-correction pass when the request
// has a lens preset, installs the preset and style layers and renders.
//
// Caching: the original is stored for thumbnails and previews (not for full
// size, which would fill the cache with full-resolution copies); the
// lens-corrected image is stored as the lens-corrected preview only from a
// preview run, so an export never overwrites it with a full-size image.
//
// Release: an operation of a type other than 1 clears its processor at every
// cancel point and at the end; a preview processor is kept for the photo.
// Cancelled runs end with complete() and no callbacks; a missing load or
// render result still ends with the callbacks and null images. A path the
// validation has found invalid is not processed: the run ends at once with
// the callbacks and null images.
//
// A thumbnail request without a lens preset may decode its original and
// render it with its request's layers ahead of its turn (QVDecodeAheadPool);
// its turn then takes those images. The cache is filled, and the callbacks
// run, only in the operation's turn, as without it.
//
// Threads: main on the queue's worker, the rest on the processor's threads.
// Images are read after the operation has finished.
class QVImageProcessingOperation : public QVImageTaskOperation, public QVDecodeAheadable {
public:
    QVImageProcessingOperation(std::shared_ptr<QVImageTaskParams> params,
                               std::shared_ptr<const QVImageProcessingContext> context);

    // The operation class the processing manager is given.
    static QVSyncTaskManager::OperationFactory operationFactory(std::shared_ptr<const QVImageProcessingContext> context);

    QImage originalImage() const override;
    QImage processedImage() const override;
    QImage lensCorrectionImage() const override;

    void cancel() override;

    bool canDecodeAhead() const override;
    bool startDecodingAhead(std::shared_ptr<QVDecodeAheadSlot> slot, QVThreadPool& threads) override;

    // Entity kind of the cached original: 1 → 2, 2 → 4, 3 → 3, otherwise 1.
    static qint64 cachedTypeForImageType(qint64 imageType);
    static constexpr qint64 kLensCorrectedKind = 3;

protected:
    void main() override;

private:
    struct Run;
    using ResultHandler = std::function<void(const QImage&)>;

    bool cancelPoint();
    // The same layers and render as the turn: used ahead of it.
    void renderAhead(const std::shared_ptr<QVImageTaskParams>& request,
                     const std::shared_ptr<QVImageProcessorProtocol>& processor, const QSizeF& imageSize,
                     const QSizeF& fitSize, const QImage& original, const std::shared_ptr<QVDecodeAheadResult>& result);
    // The fit size of the request's original (the batch preset's, else the type's).
    static QSizeF originalFitSize(const QVImageTaskParams& request, const QSizeF& imageSize);
    void release();
    void startProcessing(const std::shared_ptr<Run>& run, const std::shared_ptr<QVImageProcessorProtocol>& processor);
    void effectPass(const std::shared_ptr<Run>& run, const std::shared_ptr<QVImageProcessorProtocol>& processor);
    void processWithImageRect(const std::shared_ptr<Run>& run, QVImageProcessorProtocol& processor,
                              ResultHandler completion);
    void completeWithFitSize(const QSizeF& fitSize, const QImage& lensCorrectionImage, const QImage& processedImage);
    void cleanCacheForLensCorrection(QVImageProcessorProtocol& processor);
    // Calls fn with this operation when it is still alive.
    ResultHandler weakHandler(std::function<void(QVImageProcessingOperation&, const QImage&)> fn);

    const std::shared_ptr<const QVImageProcessingContext> m_context;
    mutable std::mutex m_stateMutex;
    std::shared_ptr<QVCancelFlagWrapper> m_cancelFlag;
    QImage m_originalImage;
    QImage m_processedImage;
    QImage m_lensCorrectionImage;
    std::shared_ptr<QVDecodeAheadResult> m_ahead;
    std::shared_ptr<QVDecodeAheadSlot> m_aheadSlot;
};
