#pragma once

#include <QImage>

#include <memory>

class QVImageTaskParams;

// What the image queues require of an operation: the request it runs and the
// images it produced. The loading and processing operations implement it
// (with the engine's processor); results are read after a successful run.
class QVImageProcessable {
public:
    virtual ~QVImageProcessable() = default;

    virtual std::shared_ptr<QVImageTaskParams> params() const = 0;
    virtual QImage loadedImage() const { return {}; }
    virtual QImage originalImage() const { return {}; }
    virtual QImage processedImage() const { return {}; }
    virtual QImage lensCorrectionImage() const { return {}; }
};
