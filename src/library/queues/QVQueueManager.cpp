/*
 * Builds a fixed set of serial queues on first use and hands them out by type number. Both the
 * lookup by type and the cancelling of all queues go through queues(), so whichever call comes
 * first creates them. After that the map is only read, which is why readers take no lock.
 */
#include "library/queues/QVQueueManager.h"

#include "foundation/QVLog.h"

QVQueueManager::QVQueueManager(QVClock* clock) : m_clock(clock) {}

QVQueueManager& QVQueueManager::shared()
{
    // Allocated once and not deleted, so no static destructor tears the queues down at process
    // exit.
    static QVQueueManager* instance = [] {
        auto* manager = new QVQueueManager();
        QVLogDebug("Singleton created %p", static_cast<void*>(manager));
        return manager;
    }();
    return *instance;
}

const QMap<qint64, std::shared_ptr<QVRecordedOperationQueue>>& QVQueueManager::queues() const
{
    std::call_once(m_once, [this] {
        const struct {
            qint64 type;
            const char* label;
            QVQualityOfService quality;
        } table[] = {
            {QVQueueTypeApp, "QVApp.Queue", QVQualityOfService::utility},
            {QVQueueTypeCache, "QVCache.Queue", QVQualityOfService::utility},
            {QVQueueTypeCacheInternal, "QVCacheInternal.Queue", QVQualityOfService::utility},
            {QVQueueTypeImageLoading, "QVImageLoading.Queue", QVQualityOfService::utility},
            {QVQueueTypeImageProcessing, "QVImageProcessing.Queue", QVQualityOfService::utility},
            {QVQueueTypeImageHighPriorityProcessing, "QVImageHighPriorityProcessing.Queue",
             QVQualityOfService::userInteractive},
            {QVQueueTypeImageBlending, "QVImageBlending.Queue", QVQualityOfService::utility},
            {QVQueueTypeImageStyleReloadProcessing, "QVImageStyleReloadingProcessing.Queue",
             QVQualityOfService::userInteractive},
        };
        for (const auto& row : table)
            m_queues.insert(row.type, std::make_shared<QVRecordedOperationQueue>(QString::fromLatin1(row.label), 1,
                                                                                 row.quality, m_clock));
    });
    return m_queues;
}

std::shared_ptr<QVRecordedOperationQueue> QVQueueManager::queueWithType(qint64 type) const
{
    // value() gives an empty pointer for a number outside the table, such as 8.
    return queues().value(type);
}

void QVQueueManager::cancelTasksOnAllQueues()
{
    // Cancels in ascending order of type number, since QMap iterates by key.
    for (const auto& queue : queues())
        queue->cancelAllOperations();
}
