/*
 * Holds the process-wide host pointer atomically, without owning it; null until set.
 */
#include "telemetry/QVTelemetryHost.h"

#include <atomic>

namespace {
std::atomic<QVTelemetryHost*> gHost{nullptr};
}

QVTelemetryHost* QVTelemetryHost::shared() { return gHost.load(); }

void QVTelemetryHost::setShared(QVTelemetryHost* host) { gHost.store(host); }
