#pragma once

#include "library/operations/QVSyncOperation.h"
#include "library/tasks/QVImageProcessable.h"

#include <QSizeF>

#include <functional>
#include <memory>
#include <mutex>

class QVImageProcessorProtocol;

// The base of the image operations: owns the request and an image processor
// of the engine, made on first use.
class QVImageTaskOperation : public QVSyncOperation, public QVImageProcessable {
public:
    using ProcessorFactory = std::function<std::shared_ptr<QVImageProcessorProtocol>()>;

    // The operation takes the request's priority. makeProcessor: null for the
    // engine's QVCoreInjectorService.
    QVImageTaskOperation(std::shared_ptr<QVImageTaskParams> params, ProcessorFactory makeProcessor);

    std::shared_ptr<QVImageTaskParams> params() const override;
    void setParams(std::shared_ptr<QVImageTaskParams> params);

    // Made and configured on first call (notify off, local cache on, one
    // layer created, processor cache off), then kept. Thread-safe.
    std::shared_ptr<QVImageProcessorProtocol> processor();
    void setProcessor(std::shared_ptr<QVImageProcessorProtocol> processor);
    // The processor if one was made or set; never makes one.
    std::shared_ptr<QVImageProcessorProtocol> existingProcessor() const;

    // Tells an existing processor to stop its queue (none is made for this).
    void cancel() override;

    QString description() const;

    // The engine's processor factory.
    static std::shared_ptr<QVImageProcessorProtocol> makeEngineProcessor();
    // The image at the fit size (unchanged when the fit size is zero or already met).
    static QImage imageAtFitSize(const QImage& image, const QSizeF& fitSize);

protected:
    QString fileName() const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<QVImageTaskParams> m_params;
    ProcessorFactory m_makeProcessor;
    std::shared_ptr<QVImageProcessorProtocol> m_processor;
};
