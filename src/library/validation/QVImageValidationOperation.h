#pragma once

#include "foundation/QVAsyncOperation.h"

#include <QString>

#include <memory>

class QVImageSizeCache;
class QVImageValidationOperationResult;
class QVImageValidationReporting;

// Checks one path (synchronously, in main) and fills its result:
// the size is read first, then the refused type (code 2), the open test
// (code 1) and the minimum size. A valid photo's size goes to the size
// cache; a rejected photo's pending thumbnail load is cancelled.
class QVImageValidationOperation : public QVAsyncOperation {
public:
    QVImageValidationOperation(QString path, std::shared_ptr<QVImageValidationOperationResult> result,
                               QVImageSizeCache& sizeCache, QVImageValidationReporting& reporter);

    bool isAsynchronous() const override { return false; }
    const QString& path() const { return m_path; }
    const std::shared_ptr<QVImageValidationOperationResult>& result() const { return m_result; }

protected:
    void main() override;

private:
    const QString m_path;
    const std::shared_ptr<QVImageValidationOperationResult> m_result;
    QVImageSizeCache& m_sizeCache;
    QVImageValidationReporting& m_reporter;
};
