/*
 * Connects the application's settings, image data and event calls to the shared telemetry objects.
 * QVAppTelemetry owns the host that telemetry reads from, the uploader and the bridge that
 * forwards events. Construction publishes nothing; start() registers these objects with the shared
 * tracker and QVApp, and the destructor withdraws them before they are freed.
 */
#include "core/runtime/QVAppTelemetry.h"

#include "core/QVApp.h"
#include "core/QVAppSettings.h"
#include "library/presets/QVImageSettingsManager.h"
#include "library/validation/QVImageHelpers.h"
#include "library/validation/QVImageSizeCache.h"
#include "telemetry/statistics/QVStatisticsUploader.h"
#include "telemetry/statistics/QVUsageStatistics.h"
#include "telemetry/tracker/QVAppEventTracker.h"

QVAppTelemetryHost::QVAppTelemetryHost(const QVAppSettings& settings, QVImageSettingsManager& imageSettings,
                                       const QVImageSizeCache* sizes)
    : m_settings(settings), m_imageSettings(imageSettings), m_sizes(sizes)
{
}

QString QVAppTelemetryHost::sessionID() const { return m_settings.sessionID(); }
quint64 QVAppTelemetryHost::appLocationType() const { return m_settings.appLocationType(); }

double QVAppTelemetryHost::boostAmountForImagePath(const QString& path)
{
    return m_imageSettings.amountAtImagePath(path);
}

std::optional<QSizeF> QVAppTelemetryHost::sizeForImageWithPath(const QString& path)
{
    // A size known to the cache is returned as it is and spares reading the file.
    if (m_sizes)
        if (const std::optional<QSizeF> known = m_sizes->imageSizeForImagePath(path))
            return known;
    const QSizeF size = QVImageHelpers::sizeForPath(path);
    // isEmpty is true when either side is zero or negative, so 0 x 600 counts as unknown.
    if (size.isEmpty())
        return std::nullopt;
    return size;
}

// The load and export counts live in the image settings manager; the host keeps no copy that could
// drift.
quint64 QVAppTelemetryHost::imageLoadsCount() const { return m_imageSettings.imageLoadsCount(); }
void QVAppTelemetryHost::setImageLoadsCount(quint64 count) { m_imageSettings.setImageLoadsCount(count); }
quint64 QVAppTelemetryHost::imageExportsCount() const { return m_imageSettings.imageExportsCount(); }
void QVAppTelemetryHost::setImageExportsCount(quint64 count) { m_imageSettings.setImageExportsCount(count); }

QVAppEventTrackerBridge::QVAppEventTrackerBridge(QVAppEventTracker& tracker, QVUsageStatistics& statistics)
    : m_tracker(tracker), m_statistics(statistics)
{
}

void QVAppEventTrackerBridge::trackEvent(unsigned type, int code) { m_tracker.trackEvent(type, code); }
void QVAppEventTrackerBridge::setAppLaunched(bool launched) { m_tracker.setAppLaunched(launched); }

void QVAppEventTrackerBridge::trackEventImageLoadWithPaths(const QStringList& paths)
{
    m_statistics.trackEventImageLoadWithPaths(paths);
}

QVAppTelemetry::QVAppTelemetry(QVNetworkManager& network, const QVAppSettings& settings,
                               QVImageSettingsManager& imageSettings, const QVImageSizeCache* sizes)
    : m_host(settings, imageSettings, sizes), m_uploader(std::make_unique<QVStatisticsUploader>(network))
{
}

// The shared tracker outlives this object: it must not keep pointers into it.
QVAppTelemetry::~QVAppTelemetry()
{
    // Without a bridge start() never ran, so there is nothing registered to withdraw.
    if (!m_bridge)
        return;
    // Each registration is cleared only if it still points at this object's part, so a tracker,
    // delegate or host installed by someone else since then stays in place.
    if (&QVApp::eventTracker() == m_bridge.get())
        QVApp::setEventTracker(nullptr);
    QVAppEventTracker& tracker = QVAppEventTracker::shared();
    if (tracker.delegate() == m_uploader.get())
        tracker.setDelegate(nullptr);
    if (QVTelemetryHost::shared() == &m_host)
        QVTelemetryHost::setShared(nullptr);
}

void QVAppTelemetry::start()
{
    // The bridge doubles as the started flag, which makes a second call do nothing.
    if (m_bridge)
        return;
    QVAppEventTracker::setupWithDelegate(m_uploader.get(), &m_host);
    // Created after the shared tracker has its delegate and host, so events coming through QVApp
    // meet a tracker that is already set up.
    m_bridge = std::make_unique<QVAppEventTrackerBridge>(QVAppEventTracker::shared(), QVUsageStatistics::shared());
    QVApp::setEventTracker(m_bridge.get());
}
