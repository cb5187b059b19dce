#pragma once

#include <atomic>
#include <memory>

// A flag a caller raises to stop a running load early. Shared between the
// caller (any thread) and the processor's worker, hence atomic.
class QVCancelFlagWrapper {
public:
    static std::shared_ptr<QVCancelFlagWrapper> create() { return std::make_shared<QVCancelFlagWrapper>(); }

    void setCancelFlagToTrue() { m_flag.store(true, std::memory_order_release); }
    bool isCancelled() const { return m_flag.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_flag{false};
};
