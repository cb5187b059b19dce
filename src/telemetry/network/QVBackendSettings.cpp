/*
 * Reads the host setting afresh on each query and keeps no copy here, so an answer follows the
 * settings as they stand at that call. The host and scheme queries start from the same trimmed
 * text: one drops the scheme prefix, the other judges it together with the loopback check.
 */
#include "telemetry/network/QVBackendSettings.h"

#include "foundation/QVBundle.h"
#include "foundation/QVUserDefaults.h"

namespace {

bool isTestRun() { return qEnvironmentVariableIsSet("VANTOREL_TEST"); }

QString configuredHost()
{
    // Trimming comes before the empty test, so a default of only spaces counts as unset and the
    // bundle is asked next.
    QString host = QVUserDefaults::standard().stringForKey(QVBackendSettings::kHostKey).trimmed();
    if (host.isEmpty() && !isTestRun())
        host = QVBundle::mainBundle().objectForInfoDictionaryKey(QVBackendSettings::kHostKey).toString().trimmed();
    return host;
}

QString withoutScheme(const QString& host)
{
    for (const QString& scheme : {QStringLiteral("https://"), QStringLiteral("http://")})
        if (host.startsWith(scheme, Qt::CaseInsensitive))
            return host.mid(scheme.size());
    return host;
}

bool isLoopback(const QString& hostAndPort)
{
    QString host = hostAndPort;
    // A bracketed IPv6 host holds colons itself: "[::1]:8080" gives "::1", while "localhost:8080"
    // is cut at its first colon.
    if (host.startsWith(QLatin1Char('[')))
        host = host.mid(1, host.indexOf(QLatin1Char(']')) - 1);
    else
        host = host.section(QLatin1Char(':'), 0, 0);
    return host == QLatin1String("127.0.0.1") || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || host == QLatin1String("::1");
}

} // namespace

namespace QVBackendSettings {

QString apiHost()
{
    const QString host = withoutScheme(configuredHost());
    return host.isEmpty() ? kLoopbackHost : host;
}

QString apiScheme()
{
    const QString host = configuredHost();
    if (host.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) && isLoopback(withoutScheme(host)))
        return QStringLiteral("http");
    return QStringLiteral("https");
}

bool hasConfiguredHost() { return !configuredHost().isEmpty(); }

bool isTelemetryEnabled()
{
    QVUserDefaults& defaults = QVUserDefaults::standard();
    // A stored value wins both ways, even during a test run.
    if (defaults.hasKey(kTelemetryEnabledKey))
        return defaults.boolForKey(kTelemetryEnabledKey);
    return !isTestRun() && hasConfiguredHost();
}

} // namespace QVBackendSettings
