/*
 * Posts blocks to one of two executors: the run queue, made when first asked for, and the callback
 * queue, which starts as the main thread's. Each post copies the executor under the mutex and
 * calls it after the lock is released, so a block may use the runner again without deadlock.
 */
#include "library/intake/QVBackgroundRunner.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVDispatchQueue.h"

QVBackgroundRunner::QVBackgroundRunner() : m_callbackQueue(mainQueue()) {}

// Defined here because destroying the unique_ptr member needs the complete QVDispatchQueue type.
QVBackgroundRunner::~QVBackgroundRunner() = default;

QString QVBackgroundRunner::runQueueName() const { return QStringLiteral("com.vntr.%1").arg(className()); }

QVBackgroundRunner::Queue QVBackgroundRunner::runQueue()
{
    std::lock_guard lock(m_mutex);
    if (!m_runQueue) {
        // By first use the object is fully built, so the virtual className() behind the name
        // reaches the subclass; a constructor would get the base name.
        m_ownQueue = std::make_unique<QVDispatchQueue>(runQueueName());
        m_runQueue = m_ownQueue->executor();
    }
    return m_runQueue;
}

void QVBackgroundRunner::setRunQueue(Queue queue)
{
    std::lock_guard lock(m_mutex);
    m_runQueue = std::move(queue);
}

QVBackgroundRunner::Queue QVBackgroundRunner::callbackQueue() const
{
    std::lock_guard lock(m_mutex);
    return m_callbackQueue;
}

void QVBackgroundRunner::setCallbackQueue(Queue queue)
{
    std::lock_guard lock(m_mutex);
    m_callbackQueue = std::move(queue);
}

void QVBackgroundRunner::runAsyncOnQueue(const Queue& queue, std::function<void()> block)
{
    if (queue && block)
        queue(std::move(block));
}

void QVBackgroundRunner::runAsyncOnBackgroundQueue(std::function<void()> block)
{
    runAsyncOnQueue(runQueue(), std::move(block));
}

void QVBackgroundRunner::runAsyncOnCallbackQueue(std::function<void()> block)
{
    runAsyncOnQueue(callbackQueue(), std::move(block));
}

QVBackgroundRunner::Queue QVBackgroundRunner::mainQueue()
{
    return [](std::function<void()> block) { QVDispatchAsyncMain(std::move(block)); };
}
