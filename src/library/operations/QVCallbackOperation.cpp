/*
 * Collects callbacks from joined requests and runs them when the operation succeeds. A successful
 * main() closes the list, drains it in order and then completes; a cancelled one goes straight to
 * complete(), which discards what is left. One mutex guards the list, its flags and the finished
 * callback, and callbacks are invoked with it released.
 */
#include "library/operations/QVCallbackOperation.h"

#include <QUuid>

#include <algorithm>

QString QVCallbackOperation::addCallback(Callback callback)
{
    if (!callback)
        return {};
    std::lock_guard lock(m_callbackMutex);
    // Tested under the same lock that sets the closed flag, so an entry is either in the list
    // before draining starts or refused. Cancelling does not set that flag, hence the separate
    // tests.
    if (m_closed || isCancelled() || isFinished())
        return {};
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m_callbacks.emplace_back(key, std::move(callback));
    return key;
}

bool QVCallbackOperation::removeCallbackWithID(const QString& key)
{
    if (key.isEmpty())
        return false;
    std::lock_guard lock(m_callbackMutex);
    const auto it = std::find_if(m_callbacks.begin(), m_callbacks.end(), [&](const auto& entry) { return entry.first == key; });
    if (it == m_callbacks.end())
        return false;
    m_callbacks.erase(it);
    return true;
}

void QVCallbackOperation::executeCallbacks()
{
    // Each callback is taken out under the lock and run outside it, so a
    // callback removed meanwhile is skipped and one that removes others works.
    {
        std::lock_guard lock(m_callbackMutex);
        // Closing before the loop means a callback that tries to add another gets a null key, so
        // the list can only shrink and the loop ends.
        m_closed = true;
    }
    for (;;) {
        Callback next;
        {
            std::lock_guard lock(m_callbackMutex);
            if (m_callbacks.empty())
                return;
            next = std::move(m_callbacks.front().second);
            m_callbacks.erase(m_callbacks.begin());
        }
        next();
    }
}

bool QVCallbackOperation::isClosedForCallbacks() const
{
    std::lock_guard lock(m_callbackMutex);
    return m_closed || isCancelled() || isFinished();
}

qsizetype QVCallbackOperation::callbackCount() const
{
    std::lock_guard lock(m_callbackMutex);
    return qsizetype(m_callbacks.size());
}

void QVCallbackOperation::performFinishedCallback()
{
    // Works on a copy taken under the lock, so the callback may replace itself through
    // setFinishedCallback().
    const Callback callback = finishedCallback();
    if (callback)
        callback();
}

QVCallbackOperation::Callback QVCallbackOperation::finishedCallback() const
{
    std::lock_guard lock(m_callbackMutex);
    return m_finishedCallback;
}

void QVCallbackOperation::setFinishedCallback(Callback callback)
{
    std::lock_guard lock(m_callbackMutex);
    m_finishedCallback = std::move(callback);
}

void QVCallbackOperation::complete()
{
    {
        std::lock_guard lock(m_callbackMutex);
        if (m_completed)
            return; // the finished callback runs once, however often the run is ended
        m_completed = true;
        m_closed = true;
        m_callbacks.clear();
    }
    // Runs before the base class ends the run, so the finished callback's work is done by then.
    performFinishedCallback();
    QVOperation::complete();
}

void QVCallbackOperation::completeAndExecuteCallbacks()
{
    executeCallbacks();
    complete();
}

bool QVCallbackOperation::waitUntilDone(std::chrono::milliseconds timeout)
{
    return waitUntilFinished(timeout);
}

void QVCallbackOperation::main()
{
    if (isCancelled())
        complete();
    else
        completeAndExecuteCallbacks();
}
