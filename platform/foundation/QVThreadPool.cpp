#include "foundation/QVThreadPool.h"

#include "foundation/QVAlternateSignalStack.h"

QVThreadPool::QVThreadPool() : m_own(std::make_unique<QThreadPool>()), m_pool(m_own.get()) {}

QVThreadPool::QVThreadPool(QThreadPool& pool) : m_pool(&pool) {}

// An own pool waits for its tasks as it goes.
QVThreadPool::~QVThreadPool() = default;

QVThreadPool& QVThreadPool::shared()
{
    static QVThreadPool* pool = new QVThreadPool(*QThreadPool::globalInstance());
    return *pool;
}

void QVThreadPool::start(std::function<void()> work)
{
    m_pool->start([work = std::move(work)] {
        QVEnsureAlternateSignalStack();
        if (work)
            work();
    });
}
