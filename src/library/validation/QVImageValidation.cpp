/*
 * Turns a request into operations on a queue of width one: a chunk's checks, the gallery reload
 * that depends on them, the next chunk, and a final step that depends on the reloads. Checks fill
 * shared result objects, which the final step turns into events, alerts and the valid paths. The
 * newest result and reload of each path also stay in mutex-guarded maps for lookups from other
 * threads.
 */
#include "library/validation/QVImageValidation.h"

#include "foundation/QVBlockOperation.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVOperationQueue.h"
#include "library/validation/QVImageValidationOperation.h"
#include "library/validation/QVImageValidationOperationResult.h"
#include "library/validation/QVImageValidationReporting.h"
#include "library/validation/QVReloadOperation.h"

#include <QFileInfo>
#include <QSet>

namespace {

constexpr qint64 kEventTypeError = 0;
constexpr qint64 kEventCodeValidationFailed = 4; // "Image Validation Failed"
constexpr qint64 kEventCodeWrongSize = 1;        // "Load image of wrong size"

} // namespace

QVImageValidation::QVImageValidation(QVImageValidationReporting& reporter, QVImageSizeCache& sizeCache,
                                     QVClock& clock, MainQueue mainQueue, QVClock::Duration reloadTimeout)
    : m_reporter(reporter)
    , m_sizeCache(sizeCache)
    , m_clock(clock)
    , m_mainQueue(mainQueue ? std::move(mainQueue) : MainQueue(&QVDispatchAsyncMain))
    , m_reloadTimeout(reloadTimeout)
    , m_queue(std::make_unique<QVOperationQueue>(QStringLiteral("QVImageValidation.Queue"), 1,
                                                 QVQualityOfService::utility))
{
    m_queue->setSuspended(true);
}

QVImageValidation::~QVImageValidation()
{
    m_queue->cancelAllOperations();
}

void QVImageValidation::validatePaths(const QStringList& requested, std::weak_ptr<QVGalleryReloading> gallery,
                                      Completion completion)
{
    // A path handed twice in one request is one photo: checked, reported and returned once.
    QStringList paths = requested;
    paths.removeDuplicates();
    // No further operation starts while the request is being assembled; the resume at the end
    // releases its checks, reloads and final step together.
    m_queue->setSuspended(true);

    QList<std::shared_ptr<QVImageValidationOperationResult>> results;
    std::vector<std::shared_ptr<QVAsyncOperation>> checks;
    std::vector<std::shared_ptr<QVReloadOperation>> reloads;
    // 120 paths give starts 0, 50 and 100 and chunks of 50, 50 and 20, since mid() stops at the
    // end of the list. An empty request makes no chunk: only the final step is queued, and the
    // completion gets an empty list.
    for (qsizetype start = 0; start < paths.size(); start += kChunkSize) {
        auto reload = std::make_shared<QVReloadOperation>(gallery, m_clock, m_reloadTimeout);
        for (const QString& path : paths.mid(start, kChunkSize)) {
            auto result = std::make_shared<QVImageValidationOperationResult>();
            auto check = std::make_shared<QVImageValidationOperation>(path, result, m_sizeCache, m_reporter);
            {
                // Replaces the entry an earlier request left for this path, so an old rejection
                // stops counting until the new check has ended.
                std::lock_guard lock(m_mutex);
                m_validationResults.insert(path, result);
                m_reloadOperations.insert(path, reload);
            }
            results.append(result);
            // Added before the outcome is known, so the gallery is asked to reload rejected paths
            // as well as valid ones.
            reload->paths().append(path);
            reload->addDependency(check);
            m_queue->addOperation(check);
        }
        m_queue->addOperation(reload);
        reloads.push_back(std::move(reload));
    }

    // The final step holds its own results, so a cancel in between can
    // never hand one request's results to another's completion.
    auto finalOperation = QVBlockOperation::make([this, results, completion] {
        const QStringList valid = evaluateResults(results);
        if (completion)
            completion(valid);
    });
    // Each reload waits for its own chunk's checks, so waiting for the reloads means the results
    // are filled before they are evaluated.
    for (const auto& reload : reloads)
        finalOperation->addDependency(reload);
    m_queue->addOperation(finalOperation);
    m_queue->setSuspended(false);
}

void QVImageValidation::cancel()
{
    m_queue->cancelAllOperations();
    std::lock_guard lock(m_mutex);
    m_validationResults.clear();
    m_reloadOperations.clear();
}

bool QVImageValidation::imageIsInvalidAtPath(const QString& path) const
{
    std::shared_ptr<QVImageValidationOperationResult> result;
    {
        std::lock_guard lock(m_mutex);
        result = m_validationResults.value(path);
    }
    // An unknown path yields a null result and counts as not invalid, as does a check still under
    // way. isComplete() must be tested first: its acquire load is what allows valid to be read
    // from another thread.
    return result && result->isComplete() && !result->valid;
}

std::shared_ptr<QVAsyncOperation> QVImageValidation::operationForPath(const QString& path) const
{
    std::lock_guard lock(m_mutex);
    return m_reloadOperations.value(path);
}

QStringList QVImageValidation::evaluateResults(const QList<std::shared_ptr<QVImageValidationOperationResult>>& results)
{
    QStringList valid;
    QSet<QString> reportedExtensions;
    QStringList unreadable;
    bool tooSmall = false;
    for (const auto& result : results) {
        if (result->valid) {
            valid.append(result->path);
            continue;
        }
        if (result->filesNotAvailable)
            unreadable.append(QFileInfo(result->path).fileName());
        if (result->filesSizeToLow)
            tooSmall = true;
        if (result->unsupportedExtension) {
            const QString extension = QFileInfo(result->path).suffix();
            // Two "x3f" files and one "kdc" file give two events and two alerts.
            if (!reportedExtensions.contains(extension)) {
                reportedExtensions.insert(extension);
                m_reporter.trackEvent(kEventTypeError, kEventCodeValidationFailed);
                // Captures the reporter's address and a copy of the extension, because the alert
                // may run after this function has returned.
                m_mainQueue([reporter = &m_reporter, extension] { reporter->showAllertNotSupportExtension(extension); });
            }
        }
    }
    if (!unreadable.isEmpty()) {
        m_reporter.trackEvent(kEventTypeError, kEventCodeValidationFailed);
        m_mainQueue([reporter = &m_reporter, unreadable] { reporter->showAlertSourceNotAvailableForFiles(unreadable); });
    }
    if (tooSmall) {
        m_reporter.trackEvent(kEventTypeError, kEventCodeWrongSize);
        m_mainQueue([reporter = &m_reporter] { reporter->showAlertLessThanMinimumSize(); });
    }
    return valid;
}
