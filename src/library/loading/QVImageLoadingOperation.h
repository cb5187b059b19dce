#pragma once

#include "library/loading/QVDecodeAheadPool.h"
#include "library/loading/QVImageTaskOperation.h"
#include "library/tasks/QVSyncTaskManager.h"

#include <QImage>

// Loads one photo at the fit size of its type, without enhancing it: the
// file's embedded thumbnail for type 0, the engine's decode otherwise. A
// file that gives nothing ends successfully with a null loadedImage; a
// cancelled load completes without callbacks.
//
// A thumbnail may be decoded ahead of its turn (QVDecodeAheadPool); its turn
// then takes the decoded image instead of reading the file.
//
// Threads: main runs on the loading queue's worker; for types other than 0
// the end (and the callbacks) run on the processor's thread, for an early
// thumbnail on the thread that decoded it when it was not ready at its turn.
// The loaded image is read after the operation has finished.
class QVImageLoadingOperation : public QVImageTaskOperation, public QVDecodeAheadable {
public:
    using QVImageTaskOperation::QVImageTaskOperation;

    // The operation class the image loader is given.
    static QVSyncTaskManager::OperationFactory operationFactory(ProcessorFactory makeProcessor = {});

    QImage loadedImage() const override;
    void setLoadedImage(const QImage& image);

    void cancel() override;

    bool canDecodeAhead() const override;
    bool startDecodingAhead(std::shared_ptr<QVDecodeAheadSlot> slot, QVThreadPool& threads) override;
    // The thumbnail of a photo at its type's fit size, as the load makes it.
    static QImage thumbnailAtPath(const QString& path, qint64 imageType);

    // The fit size of a load: the file's pixel size fitted into the type's
    // fit size (the pixel size itself for types without one).
    static QSizeF fitSizeForImage(const QSizeF& imageSize, qint64 imageType);

protected:
    void main() override;

private:
    mutable std::mutex m_imageMutex;
    QImage m_loadedImage;
    std::shared_ptr<QVDecodeAheadResult> m_ahead;
    std::shared_ptr<QVDecodeAheadSlot> m_aheadSlot;
};
