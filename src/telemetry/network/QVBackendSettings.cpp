#include "telemetry/network/QVBackendSettings.h"

#include "foundation/QVBundle.h"
#include "foundation/QVUserDefaults.h"

namespace {

bool isTestRun() { return qEnvironmentVariableIsSet("VANTOREL_TEST"); }

QString configuredHost()
{
    QString host = QVUserDefaults::standard().stringForKey(QVBackendSettings::kHostKey).trimmed();
    if (host.isEmpty() && !isTestRun())
        host = QVBundle::mainBundle().objectForInfoDictionaryKey(QVBackendSettings::kHostKey).toString().trimmed();
    return host;
}

} // namespace

namespace QVBackendSettings {

QString apiHost()
{
    const QString host = configuredHost();
    return host.isEmpty() ? kLoopbackHost : host;
}

bool hasConfiguredHost() { return !configuredHost().isEmpty(); }

bool isTelemetryEnabled()
{
    QVUserDefaults& defaults = QVUserDefaults::standard();
    if (defaults.hasKey(kTelemetryEnabledKey))
        return defaults.boolForKey(kTelemetryEnabledKey);
    return !isTestRun() && hasConfiguredHost();
}

} // namespace QVBackendSettings
