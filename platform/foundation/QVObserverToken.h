#pragma once

#include <functional>

// Keeps a registration alive: destroying the token, or reset(), ends it.
// Movable, not copyable. Ending a registration from inside its own callback is safe.
class QVObserverToken {
public:
    QVObserverToken() = default;
    // unregister runs once, at reset() or destruction.
    explicit QVObserverToken(std::function<void()> unregister);
    ~QVObserverToken();
    QVObserverToken(QVObserverToken&& other) noexcept;
    QVObserverToken& operator=(QVObserverToken&& other) noexcept;
    QVObserverToken(const QVObserverToken&) = delete;
    QVObserverToken& operator=(const QVObserverToken&) = delete;

    void reset();
    bool isActive() const { return static_cast<bool>(m_unregister); }

private:
    std::function<void()> m_unregister;
};
