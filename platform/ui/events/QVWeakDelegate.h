#pragma once

#include <memory>

// Base of delegate interfaces that views hold weakly: a view keeps a
// QVWeakDelegate<D> and sees nullptr once the delegate object is destroyed.
class QVWeakReferenceable {
public:
    QVWeakReferenceable() : m_token(std::make_shared<char>(0)) {}
    QVWeakReferenceable(const QVWeakReferenceable&) : QVWeakReferenceable() {}
    QVWeakReferenceable& operator=(const QVWeakReferenceable&) { return *this; }
    virtual ~QVWeakReferenceable() = default;
    std::weak_ptr<void> weakToken() const { return m_token; }

private:
    std::shared_ptr<char> m_token;
};

template <class D>
class QVWeakDelegate {
public:
    QVWeakDelegate() = default;
    QVWeakDelegate(D* delegate) { reset(delegate); }
    void reset(D* delegate)
    {
        m_delegate = delegate;
        m_token = delegate ? delegate->weakToken() : std::weak_ptr<void>();
    }
    D* get() const { return m_token.expired() ? nullptr : m_delegate; }
    D* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    D* m_delegate = nullptr;
    std::weak_ptr<void> m_token;
};
