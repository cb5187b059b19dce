#include "library/loading/QVImageLoadingOperation.h"

#include "foundation/QVNotificationCenter.h"
#include "library/services/QVLibraryImageServices.h"

#include "foundation/QVLog.h"
#include "library/tasks/QVImageTaskParams.h"
#include "library/tasks/QVImageTypes.h"
#include "vexa/QVImageProcessorProtocol.h"
#include "vexa/QVImageUtils.h"

#include <algorithm>
#include <cmath>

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
    QVImageTaskOperation::cancel();
    const auto request = params();
    QVLogDebug("Cancelled loading %s, type: %lld", qUtf8Printable(request ? request->path() : QString()),
               request ? request->type() : 0);
}

QSizeF QVImageLoadingOperation::fitSizeForImage(const QSizeF& imageSize, qint64 imageType)
{
    return QVImageUtils::convertSize(imageSize, sizeFromImageType(imageType));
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
    const QSizeF typeFitSize = sizeFromImageType(type);
    const QSizeF fitSize = fitSizeForImage(QVImageUtils::sizeForImageWithPath(path), type);
    QVLogDebug("Image will load: %s, type: %lld", qUtf8Printable(fileName()), type);

    if (type == QVImageTypeThumbnail) {
        const int longerSide = int(std::max(typeFitSize.width(), typeFitSize.height()));
        // Pixels at the fit size, so the image is the same after a round trip through the store.
        setLoadedImage(imageAtFitSize(QVImageUtils::thumbnailJPEGFromImageAtPath(path, longerSide), fitSize));
        if (isCancelled()) {
            complete();
            return;
        }
        if (loadedImage().isNull())
            QVNotificationCenter::defaultCenter().post(QVLibraryImageServices::kDidFailToDecodeImageNotification, path);
        completeAndExecuteCallbacks();
        const QSize size = loadedImage().size();
        QVLogDebug("Image did load: %s, type: %lld, size {%d, %d}", qUtf8Printable(fileName()), qint64(0),
                   size.width(), size.height());
        return;
    }

    if (isCancelled()) {
        complete();
        return;
    }
    const auto imageProcessor = processor();
    if (isCancelled() || !imageProcessor) {
        complete();
        return;
    }
    const std::weak_ptr<QVAsyncOperation> weakSelf = weak_from_this();
    imageProcessor->loadImageAtURL(path, fitSize, [weakSelf, fitSize, type](const QImage& image) {
        const auto self = std::static_pointer_cast<QVImageLoadingOperation>(weakSelf.lock());
        if (!self)
            return;
        if (self->isCancelled()) {
            self->complete();
            return;
        }
        self->setLoadedImage(imageAtFitSize(image, fitSize));
        if (self->isCancelled()) {
            self->complete();
            return;
        }
        if (image.isNull())
            QVNotificationCenter::defaultCenter().post(QVLibraryImageServices::kDidFailToDecodeImageNotification,
                                                       self->params() ? self->params()->path() : QString());
        const QSize size = self->loadedImage().size();
        QVLogDebug("Image did load: %s, type: %lld, size {%d, %d}", qUtf8Printable(self->fileName()), type,
                   size.width(), size.height());
        self->completeAndExecuteCallbacks();
    });
}
