/*
 * Stands in for the system's connectivity monitor: start stores a handler, stop clears it, and
 * setReachable plays the change of state.
 */
#pragma once

#include "telemetry/network/QVConnectivityMonitor.h"

#include <atomic>
#include <mutex>

// Connectivity a test sets by hand; going from unreachable to reachable calls
// the handler on the calling thread.
class QVManualConnectivityMonitor final : public QVConnectivityMonitor {
public:
    explicit QVManualConnectivityMonitor(bool reachable = true) : m_reachable(reachable) {}

    void start(ReachableHandler onReachable) override
    {
        std::lock_guard lock(m_mutex);
        m_handler = std::move(onReachable);
        ++m_starts;
    }
    void stop() override
    {
        std::lock_guard lock(m_mutex);
        m_handler = nullptr;
    }
    bool isInternetReachable() const override { return m_reachable.load(); }
    int starts() const { return m_starts; }
    bool hasHandler()
    {
        std::lock_guard lock(m_mutex);
        return bool(m_handler);
    }

    void setReachable(bool reachable)
    {
        const bool was = m_reachable.exchange(reachable);
        // Only a change from false to true goes on; repeating true calls nothing.
        if (!reachable || was)
            return;
        // The handler is copied under the lock but called after its release. The mutex is not
        // recursive, so a handler that calls start or stop would otherwise deadlock.
        ReachableHandler handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_handler;
        }
        if (handler)
            handler();
    }

private:
    std::mutex m_mutex;
    ReachableHandler m_handler;
    std::atomic<bool> m_reachable;
    int m_starts = 0;
};
