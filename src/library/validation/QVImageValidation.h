#pragma once

#include "foundation/QVClock.h"
#include "library/tasks/QVImageValidating.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class QVGalleryReloading;
class QVImageSizeCache;
class QVImageValidationOperationResult;
class QVImageValidationReporting;
class QVOperationQueue;
class QVReloadOperation;

// Validates the photos the main window puts into the gallery, behind the
// gallery, in chunks of 50: each chunk's checks, then one reload of the
// chunk in the gallery, then the next chunk; a request's completion gets its
// valid paths once all its chunks are done. Loads of a path wait for its
// chunk's reload (operationForPath) and a rejected path is never loaded
// (imageIsInvalidAtPath).
//
// Each request reports, after all its checks: per distinct refused extension
// an event (0, 4) and the unsupported-format alert; once for unreadable files
// an event (0, 4) and the unreadable-file alert; once for small photos an
// event (0, 1) and the too-small alert. Events are recorded on the worker,
// alerts posted to the main queue in that order.
//
// Threads: validatePaths and cancel on the main thread; checks, reloads and
// completions on the validation queue's worker; the lookups from any thread.
class QVImageValidation : public QVImageValidating {
public:
    using Completion = std::function<void(const QStringList& validPaths)>;
    using MainQueue = std::function<void(std::function<void()>)>;

    static constexpr qsizetype kChunkSize = 50;
    // How long a chunk waits for the gallery's reload callback.
    static constexpr QVClock::Duration kReloadTimeout = std::chrono::seconds(10);

    // The collaborators must outlive the validation. mainQueue posts the
    // alerts (null: the application's main thread).
    QVImageValidation(QVImageValidationReporting& reporter, QVImageSizeCache& sizeCache, QVClock& clock,
                      MainQueue mainQueue = {}, QVClock::Duration reloadTimeout = kReloadTimeout);
    ~QVImageValidation() override;

    // Returns at once. The completion is required; it is never called for a
    // request that is cancelled before it ends. Repeated paths count once.
    void validatePaths(const QStringList& paths, std::weak_ptr<QVGalleryReloading> gallery, Completion completion);
    // Stops every check, reload and completion not yet started and forgets
    // every result; a reload already waiting finishes when the gallery calls
    // back (or at its timeout).
    void cancel();

    // True only once the path's latest check has ended with a rejection.
    bool imageIsInvalidAtPath(const QString& path) const override;
    // The reload operation of the chunk that held the path, or null.
    std::shared_ptr<QVAsyncOperation> operationForPath(const QString& path) const override;

    // The valid paths of the results, in order, with the request's events and alerts.
    QStringList evaluateResults(const QList<std::shared_ptr<QVImageValidationOperationResult>>& results);

private:
    QVImageValidationReporting& m_reporter;
    QVImageSizeCache& m_sizeCache;
    QVClock& m_clock;
    MainQueue m_mainQueue;
    const QVClock::Duration m_reloadTimeout;
    std::unique_ptr<QVOperationQueue> m_queue;

    mutable std::mutex m_mutex;
    QHash<QString, std::shared_ptr<QVImageValidationOperationResult>> m_validationResults;
    QHash<QString, std::shared_ptr<QVReloadOperation>> m_reloadOperations;
};
