#pragma once

#include <QString>

// Where the backend lives and whether telemetry may talk to it. Both are
// settings, never constants: the host comes from the standard user defaults
// ("QVBackendAPIHost"), else from the bundle's Info.plist (same key). Without
// a configured host nothing leaves the machine. Test programs (VANTOREL_TEST
// set) answer loopback and keep telemetry off unless a test enables it with
// "QVTelemetryEnabled". Safe on any thread.
namespace QVBackendSettings {

inline const QString kHostKey = QStringLiteral("QVBackendAPIHost");
inline const QString kTelemetryEnabledKey = QStringLiteral("QVTelemetryEnabled");
inline const QString kLoopbackHost = QStringLiteral("127.0.0.1");

// The API host, possibly with ":port"; loopback when none is configured. A
// setting may name the scheme ("http://127.0.0.1:8080"); it is dropped here.
QString apiHost();
// "https", or "http" for a setting that asks for it on a loopback host
// (a local test backend): TLS is never dropped for another host.
QString apiScheme();
bool hasConfiguredHost();
// Uploads of event logs are allowed.
bool isTelemetryEnabled();

} // namespace QVBackendSettings
