#pragma once

#include "library/operations/QVSyncOperation.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vantorel::test {

// A one-shot signal with a bounded wait, so that no test sleeps.
class Latch {
public:
    void signal()
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
        m_condition.notify_all();
    }
    bool wait(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_mutex);
        return m_condition.wait_for(lock, timeout, [this] { return m_signalled; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
};

// An operation that holds its queue from start until the test ends it,
// as an image operation does while it waits for the processor.
class GateOperation : public QVSyncOperation {
public:
    Latch started;

protected:
    void main() override { started.signal(); }
};

} // namespace vantorel::test
