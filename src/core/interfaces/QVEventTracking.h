#pragma once

#include <QStringList>

#include <functional>

// What the telemetry subsystem's event tracker offers the rest of the
// application, reached through QVApp::eventTracker(). May be called from any
// thread; it never fails visibly and reports nothing back.
class QVEventTracking {
public:
    virtual ~QVEventTracking() = default;
    // Event types: 0 error, 1 info, 2 image load, 3 image export.
    virtual void trackEvent(unsigned type, int code) = 0;
    // The first change to true records "App was launched".
    virtual void setAppLaunched(bool launched) = 0;
    // Counts the loads and records one image-load event, off the caller's thread.
    virtual void trackEventImageLoadWithPaths(const QStringList& paths) = 0;
};
