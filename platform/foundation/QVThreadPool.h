#pragma once

#include <QThreadPool>

#include <functional>
#include <memory>

// A Qt thread pool whose every task runs on a thread with an alternate
// signal stack (QVAlternateSignalStack.h), so that the crash handler can
// record a stack overflow there too. Qt starts the pool's threads itself and
// offers no hook, so each task makes sure of it first (once per thread).
// Any thread.
class QVThreadPool {
public:
    // A pool of its own.
    QVThreadPool();
    // Tasks on a pool someone else owns, which must outlive this object.
    explicit QVThreadPool(QThreadPool& pool);
    ~QVThreadPool();
    QVThreadPool(const QVThreadPool&) = delete;
    QVThreadPool& operator=(const QVThreadPool&) = delete;

    // Short background work of the whole application: Qt's global pool,
    // which the application waits for when it ends.
    static QVThreadPool& shared();

    void start(std::function<void()> work);
    void setMaxThreadCount(int count) { m_pool->setMaxThreadCount(count); }
    void setExpiryTimeout(int milliseconds) { m_pool->setExpiryTimeout(milliseconds); }
    // True when every task has ended within the time (-1: no limit).
    bool waitForDone(int milliseconds = -1) { return m_pool->waitForDone(milliseconds); }

private:
    std::unique_ptr<QThreadPool> m_own;
    QThreadPool* m_pool;
};
