/*
 * Posts the service hooks to the run queue, each in a closure that first locks a weak reference
 * and so keeps the service alive until the hook returns.
 */
#include "library/intake/QVBackgroundService.h"

namespace {

// The hook runs only while the service is alive.
std::function<void()> guarded(std::weak_ptr<QVBackgroundRunner> weak, void (QVDiscreteService::*hook)())
{
    return [weak, hook] {
        // The downcast holds because both callers pass a QVBackgroundService's own weak reference.
        if (const auto runner = weak.lock())
            (static_cast<QVBackgroundService&>(*runner).*hook)();
    };
}

} // namespace

void QVBackgroundService::start() { runAsyncOnBackgroundQueue(guarded(weak_from_this(), &QVDiscreteService::startService)); }

void QVBackgroundService::stop() { runAsyncOnBackgroundQueue(guarded(weak_from_this(), &QVDiscreteService::stopService)); }
