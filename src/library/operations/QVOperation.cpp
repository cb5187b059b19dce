/*
 * Maps a request priority to the queue priority and quality of service of the operation.
 */
#include "library/operations/QVOperation.h"

void QVOperation::setProcessingPriority(qint64 priority)
{
    // The stored value starts at 0, so setting 0 on a new operation returns here.
    if (m_processingPriority.exchange(priority) == priority)
        return;
    switch (priority) {
    case 1:
        setQueuePriority(QVQueuePriority::veryLow);
        setQualityOfService(QVQualityOfService::background);
        break;
    case 2:
        setQueuePriority(QVQueuePriority::normal);
        setQualityOfService(QVQualityOfService::utility);
        break;
    case 3:
        setQueuePriority(QVQueuePriority::high);
        setQualityOfService(QVQualityOfService::userInitiated);
        break;
    case 4:
    case 5:
        setQueuePriority(QVQueuePriority::veryHigh);
        setQualityOfService(QVQualityOfService::userInitiated);
        break;
    // Both scheduling settings keep their earlier values: going from 3 to 0 leaves high and user
    // initiated.
    default:
        break;
    }
}
