/*
 * Keeps an image request and the processor working on it under one mutex, so different threads can
 * reach both. The processor is built by the factory when first asked for, while cancel() goes
 * through existingProcessor() and so never builds one. The static scaling helper uses none of this
 * state.
 */
#include "library/loading/QVImageTaskOperation.h"

#include "library/tasks/QVImageTaskParams.h"
#include "vexa/QVCoreInjectorService.h"

#include <QFileInfo>

// The priority is read once, here; a later setParams() swaps the request but leaves the
// operation's priority as it was.
QVImageTaskOperation::QVImageTaskOperation(std::shared_ptr<QVImageTaskParams> params, ProcessorFactory makeProcessor)
    : m_params(std::move(params)), m_makeProcessor(makeProcessor ? std::move(makeProcessor) : &makeEngineProcessor)
{
    if (m_params)
        setProcessingPriority(m_params->priority());
}

std::shared_ptr<QVImageTaskParams> QVImageTaskOperation::params() const
{
    std::lock_guard lock(m_mutex);
    return m_params;
}

void QVImageTaskOperation::setParams(std::shared_ptr<QVImageTaskParams> params)
{
    std::lock_guard lock(m_mutex);
    m_params = std::move(params);
}

std::shared_ptr<QVImageProcessorProtocol> QVImageTaskOperation::makeEngineProcessor()
{
    return QVCoreInjectorService::makeInstanceByProtocol<QVVantorelImageProcessorProtocol>();
}

std::shared_ptr<QVImageProcessorProtocol> QVImageTaskOperation::processor()
{
    std::lock_guard lock(m_mutex);
    if (!m_processor) {
        // The factory runs with the mutex held, so two first callers cannot build two processors.
        // It must not call params() or processor() on this operation, since the mutex is not
        // recursive. A null result leaves the member empty, and the next call tries again.
        m_processor = m_makeProcessor();
        if (m_processor) {
            m_processor->setNotify(false);
            m_processor->setLocalCacheDisabled(false);
            m_processor->createLayer();
            m_processor->setProcessorCacheEnabled(false);
        }
    }
    return m_processor;
}

void QVImageTaskOperation::setProcessor(std::shared_ptr<QVImageProcessorProtocol> processor)
{
    std::lock_guard lock(m_mutex);
    // A processor set here is used as it comes: the configuration in processor() applies to
    // factory-made ones.
    m_processor = std::move(processor);
}

std::shared_ptr<QVImageProcessorProtocol> QVImageTaskOperation::existingProcessor() const
{
    std::lock_guard lock(m_mutex);
    return m_processor;
}

void QVImageTaskOperation::cancel()
{
    if (const auto processor = existingProcessor())
        processor->cancelProcessingQueue();
    QVSyncOperation::cancel();
}

QString QVImageTaskOperation::fileName() const
{
    const auto request = params();
    return request ? QFileInfo(request->path()).fileName() : QString();
}

QString QVImageTaskOperation::description() const
{
    const auto request = params();
    return QStringLiteral("<%1 %2> name: %3, type: %4")
        .arg(QString::fromLatin1(typeid(*this).name()))
        .arg(quintptr(this), 0, 16)
        .arg(request ? request->path() : QString())
        .arg(request ? request->type() : 0);
}

QImage QVImageTaskOperation::imageAtFitSize(const QImage& image, const QSizeF& fitSize)
{
    if (image.isNull() || fitSize.isEmpty())
        return image;
    // Rounds to whole pixels, so 300 x 0.3 passes the first test but becomes 300 x 0 and is caught
    // by the next one.
    const QSize target = fitSize.toSize();
    if (target.isEmpty() || image.size() == target)
        return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
