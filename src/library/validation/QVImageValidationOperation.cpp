/*
 * Checks one path and records the outcome as a single flag in the shared result. The size cache or
 * the reporter is told first, and completion is published last.
 */
#include "library/validation/QVImageValidationOperation.h"

#include "library/tasks/QVImageTypes.h"
#include "library/validation/QVImageHelpers.h"
#include "library/validation/QVImageSizeCache.h"
#include "library/validation/QVImageValidationOperationResult.h"
#include "library/validation/QVImageValidationReporting.h"

QVImageValidationOperation::QVImageValidationOperation(QString path,
                                                       std::shared_ptr<QVImageValidationOperationResult> result,
                                                       QVImageSizeCache& sizeCache,
                                                       QVImageValidationReporting& reporter)
    : m_path(std::move(path)), m_result(std::move(result)), m_sizeCache(sizeCache), m_reporter(reporter)
{
}

void QVImageValidationOperation::main()
{
    const QSizeF size = QVImageHelpers::sizeForPath(m_path);
    QVError error;
    const bool openable = QVImageHelpers::validateImageAtPath(m_path, &error);
    // A file that failed the first test is never judged on size, so an unreadable one with size
    // zero is reported as unreadable, not as too small.
    const bool largeEnough = openable && QVImageHelpers::validateSize(size);

    if (largeEnough)
        m_sizeCache.addSize(size, m_path);
    else
        m_reporter.cancelLoadingImageAtPath(m_path, QVImageTypeThumbnail);

    if (!openable && error.code == QVImageHelpers::ErrorCodeRefusedType)
        m_result->unsupportedExtension = true;
    else if (!openable)
        m_result->filesNotAvailable = true;
    else if (!largeEnough)
        m_result->filesSizeToLow = true;
    else
        m_result->valid = true;
    m_result->path = m_path;
    // Must stay the last write: the release store makes the path and flag above visible to a
    // thread that sees the result complete.
    m_result->setComplete();
}
