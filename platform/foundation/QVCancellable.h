#pragma once

#include <atomic>
#include <memory>

// Handle on scheduled work. Copies share one flag; cancel() from any of them,
// on any thread, keeps the work from starting. Work already running is not
// interrupted. A default-constructed handle is inert.
class QVCancellable {
public:
    QVCancellable() = default;
    // A live handle, not cancelled.
    static QVCancellable make();

    void cancel() const;
    bool isCancelled() const;
    bool isValid() const { return static_cast<bool>(m_cancelled); }

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};
