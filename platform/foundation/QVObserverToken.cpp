#include "foundation/QVObserverToken.h"

#include <utility>

QVObserverToken::QVObserverToken(std::function<void()> unregister) : m_unregister(std::move(unregister)) {}

QVObserverToken::~QVObserverToken() { reset(); }

QVObserverToken::QVObserverToken(QVObserverToken&& other) noexcept
    : m_unregister(std::exchange(other.m_unregister, nullptr))
{
}

QVObserverToken& QVObserverToken::operator=(QVObserverToken&& other) noexcept
{
    if (this != &other) {
        reset();
        m_unregister = std::exchange(other.m_unregister, nullptr);
    }
    return *this;
}

void QVObserverToken::reset()
{
    // Cleared before the call so that a reset reached again from inside it does nothing.
    if (std::function<void()> unregister = std::exchange(m_unregister, nullptr))
        unregister();
}
