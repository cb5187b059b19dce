#pragma once

#include "core/interfaces/QVEventTracking.h"
#include "telemetry/QVTelemetryHost.h"

#include <memory>

class QVAppEventTracker;
class QVAppSettings;
class QVImageSettingsManager;
class QVImageSizeCache;
class QVNetworkManager;
class QVStatisticsUploader;
class QVUsageStatistics;

// What telemetry reads of the facade. Any thread: every source it reads is
// thread-safe (atomics or locked maps).
class QVAppTelemetryHost : public QVTelemetryHost {
public:
    // sizes: consulted before the file is read; may be null.
    QVAppTelemetryHost(const QVAppSettings& settings, QVImageSettingsManager& imageSettings,
                       const QVImageSizeCache* sizes);

    QString sessionID() const override;
    quint64 appLocationType() const override;
    double boostAmountForImagePath(const QString& path) override;
    std::optional<QSizeF> sizeForImageWithPath(const QString& path) override;
    quint64 imageLoadsCount() const override;
    void setImageLoadsCount(quint64 count) override;
    quint64 imageExportsCount() const override;
    void setImageExportsCount(quint64 count) override;

private:
    const QVAppSettings& m_settings;
    QVImageSettingsManager& m_imageSettings;
    const QVImageSizeCache* m_sizes;
};

// The tracker the application reaches through QVApp::eventTracker() once
// telemetry is up: events to the event tracker, image loads to the usage
// statistics.
class QVAppEventTrackerBridge : public QVEventTracking {
public:
    QVAppEventTrackerBridge(QVAppEventTracker& tracker, QVUsageStatistics& statistics);
    void trackEvent(unsigned type, int code) override;
    void setAppLaunched(bool launched) override;
    void trackEventImageLoadWithPaths(const QStringList& paths) override;

private:
    QVAppEventTracker& m_tracker;
    QVUsageStatistics& m_statistics;
};

// The facade's telemetry for the rest of the process: the host, the upload
// of the logs through the facade's network manager and the bridge. Uploads
// leave the machine only as the backend settings allow (never in tests).
class QVAppTelemetry {
public:
    // Everything handed in must outlive this object.
    QVAppTelemetry(QVNetworkManager& network, const QVAppSettings& settings, QVImageSettingsManager& imageSettings,
                   const QVImageSizeCache* sizes);
    ~QVAppTelemetry();

    // Once, on the main thread: the shared tracker gets its logs, this host
    // and the uploader, and becomes the facade's tracker.
    void start();

    QVAppTelemetryHost& host() { return m_host; }

private:
    QVAppTelemetryHost m_host;
    std::unique_ptr<QVStatisticsUploader> m_uploader;
    std::unique_ptr<QVAppEventTrackerBridge> m_bridge;
};
