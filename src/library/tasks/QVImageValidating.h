#pragma once

#include <QString>

#include <memory>

class QVAsyncOperation;

// What the image loader asks of the application's image validation.
class QVImageValidating {
public:
    virtual ~QVImageValidating() = default;
    virtual bool imageIsInvalidAtPath(const QString& path) const = 0;
    // The validation batch operation that handles the path, or null.
    virtual std::shared_ptr<QVAsyncOperation> operationForPath(const QString& path) const = 0;
};
