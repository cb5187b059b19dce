#pragma once

#include "library/tasks/QVImageTaskManager.h"

#include <QImage>

class QVImageValidating;
class QVQueueManager;

// Makes image-loading operations for the loading queue. A photo is loaded
// only after its validation batch has been handled.
class QVImageLoader : public QVImageTaskManager {
public:
    using LoadCompletion = std::function<void(const QString& path, const QImage& image)>;

    // validation and faceEnhancerEnabled stand for the application's; both
    // must outlive the loader.
    QVImageLoader(QVQueueManager& queues, OperationFactory operationClass, const QVImageValidating& validation,
                  std::function<bool()> faceEnhancerEnabled);

    std::shared_ptr<QVRecordedOperationQueue> syncQueue() const override;
    OperationFactory operationClass() const override { return m_operationClass; }

    bool runOperation(const std::shared_ptr<QVSyncOperation>& operation);

    // A loading operation at priority 3, or null (completion never called)
    // for a path the validation found invalid. Not queued.
    std::shared_ptr<QVSyncOperation> imageLoadOperationAtPath(const QString& path, qint64 imageType,
                                                              const QString& uuid, const LoadCompletion& completion);
    std::shared_ptr<QVSyncOperation> imageLoadOperationAtPath(const QString& path, qint64 imageType,
                                                              const LoadCompletion& completion);

    void addDependencyIfNeeded(const std::shared_ptr<QVSyncOperation>& operation, const QString& path) override;

private:
    QVQueueManager& m_queues;
    OperationFactory m_operationClass;
    const QVImageValidating& m_validation;
    std::function<bool()> m_faceEnhancerEnabled;
};
