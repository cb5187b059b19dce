#pragma once

#include "library/operations/QVOperation.h"

#include <QString>

#include <chrono>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// An operation that calls back the requests joined to it when it ends
// successfully. A callback accepted by addCallback() runs exactly once if
// the operation succeeds and never if it is cancelled; once the callbacks
// have started to run, or the operation is cancelled or has completed, new
// callbacks are refused (a null key) so that no join is silently lost: the
// caller then makes a new operation. Callbacks run in the order they were
// added, on the thread that completes the operation, with no lock held.
class QVCallbackOperation : public QVOperation {
public:
    using Callback = std::function<void()>;

    // A new key under which the callback is kept; null for no callback or
    // when the operation no longer takes callbacks.
    QString addCallback(Callback callback);
    // False for an unknown key.
    bool removeCallbackWithID(const QString& key);
    // Closes the list and runs every callback still in it, in order.
    void executeCallbacks();
    // True once the operation takes no more callbacks.
    bool isClosedForCallbacks() const;
    qsizetype callbackCount() const;

    void performFinishedCallback();
    Callback finishedCallback() const;
    void setFinishedCallback(Callback callback);

    // Closes the list without running it, runs the finished callback, ends
    // the run. Only the first call does anything.
    void complete() override;
    // executeCallbacks(), then complete(): the end of a successful run.
    void completeAndExecuteCallbacks();

    // Blocks until the operation has finished (no lost wake-up when it
    // finishes at that moment); false when the timeout passed first.
    bool waitUntilDone(std::chrono::milliseconds timeout = std::chrono::hours(24 * 365));

protected:
    // Ends the run: without callbacks when cancelled, else with them.
    void main() override;

private:
    mutable std::mutex m_callbackMutex;
    std::vector<std::pair<QString, Callback>> m_callbacks;
    bool m_closed = false;
    bool m_completed = false;
    Callback m_finishedCallback;
};
