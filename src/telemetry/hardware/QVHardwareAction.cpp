/*
 * Sends the hardware report through the analytics service until one is accepted, and remembers the
 * acceptance in the user defaults. The service is a process-wide pointer that stays null until
 * setShared() is called.
 */
#include "telemetry/hardware/QVHardwareAction.h"

#include "foundation/QVLog.h"
#include "foundation/QVUserDefaults.h"

#include <atomic>

namespace {
// Holds a plain pointer and does not own the service.
std::atomic<QVAnalytics*> gAnalytics{nullptr};
}

QVAnalytics* QVAnalytics::shared() { return gAnalytics.load(); }

void QVAnalytics::setShared(QVAnalytics* analytics) { gAnalytics.store(analytics); }

QVHardwareAction QVHardwareAction::hardware() { return QVHardwareAction(QVUserDefaults::standard(), QVAnalytics::shared()); }

QVHardwareAction::QVHardwareAction(QVUserDefaults& defaults, QVAnalytics* analytics)
    : m_defaults(defaults), m_analytics(analytics)
{
}

void QVHardwareAction::fire()
{
    const QString key = QString::fromLatin1(kAnalyticsHardwareKey);
    if (m_defaults.boolForKey(key))
        return;
    if (!m_analytics) {
        QVLogDebug("no analytics service: hardware report not sent");
        m_defaults.setBool(false, key);
        return;
    }
    // The defaults outlive every handler: they are the process's own settings
    // or, in tests, owned by the test.
    QVUserDefaults* defaults = &m_defaults;
    // A refused report stores false, so a later fire() tries again. The handler captures the
    // defaults and key, not this, because the action may be gone by then.
    m_analytics->sendHardwareWithCompletionHandler([defaults, key](bool accepted) { defaults->setBool(accepted, key); });
}
