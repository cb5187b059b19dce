#pragma once

#include <QString>

#include <memory>

class QVImageProcessorProtocol;

// Where a photo's preview processor is kept between preview requests (the
// application settings' imageProcessorForPath: / setImageProcessor:forPath:).
// Called from the processing queues' threads; implementations lock.
class QVPreviewProcessorStore {
public:
    virtual ~QVPreviewProcessorStore() = default;
    virtual std::shared_ptr<QVImageProcessorProtocol> imageProcessorForPath(const QString& path) = 0;
    virtual void setImageProcessor(std::shared_ptr<QVImageProcessorProtocol> processor, const QString& path) = 0;
};
