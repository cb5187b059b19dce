#pragma once

#include <functional>

class QVUserDefaults;

// The analytics service's one call used here: it collects and sends the
// hardware report itself and tells, on any thread, whether it was accepted.
class QVAnalytics {
public:
    virtual ~QVAnalytics() = default;
    virtual void sendHardwareWithCompletionHandler(std::function<void(bool accepted)> handler) = 0;

    // The service the application registered at start-up; nullptr when none.
    static QVAnalytics* shared();
    static void setShared(QVAnalytics* analytics);
};

// Sends the hardware report once per installation: "AnalyticsHardware" in the
// user defaults turns YES when the service accepted it, and a refusal (or no
// service at all) stores NO so the next launch tries again. fire() returns at
// once; the handler only writes the default.
class QVHardwareAction {
public:
    static inline const char* const kAnalyticsHardwareKey = "AnalyticsHardware";

    // The standard user defaults and the shared analytics service.
    static QVHardwareAction hardware();
    QVHardwareAction(QVUserDefaults& defaults, QVAnalytics* analytics);

    void fire();

private:
    QVUserDefaults& m_defaults;
    QVAnalytics* m_analytics;
};
