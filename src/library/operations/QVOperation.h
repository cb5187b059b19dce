#pragma once

#include "foundation/QVAsyncOperation.h"

#include <atomic>

// An operation with a request priority 1 to 5, which sets its queue priority
// and quality of service:
//   1 very low / background, 2 normal / utility, 3 high / user initiated,
//   4 and 5 very high / user initiated. Other values are only stored.
class QVOperation : public QVAsyncOperation {
public:
    qint64 processingPriority() const { return m_processingPriority.load(); }
    void setProcessingPriority(qint64 priority);

private:
    std::atomic<qint64> m_processingPriority{0};
};
