#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

#include <functional>

class QVAppEventTracker;
class QVTelemetryHost;

// Turns photos just added or exported into image-load and image-export
// records. Calls made before the tracker is set up are dropped.
class QVUsageStatistics {
public:
    using Executor = std::function<void(std::function<void()>)>;

    // The shared tracker and host, the main bundle's "Samples" folder and
    // backgroundExecutor(); the host is looked up per call, so this may be
    // made before set-up.
    static QVUsageStatistics& shared();
    // Work on the application's shared thread pool.
    static Executor backgroundExecutor();
    // host == nullptr means QVTelemetryHost::shared() at each call.
    QVUsageStatistics(QVAppEventTracker& tracker, QVTelemetryHost* host, QString samplesFolder, Executor background);

    // Called by the main window with the photos it has just added; returns at
    // once, the sizes are read on the background executor (which may run
    // after this object is gone; the tracker and host must stay).
    void trackEventImageLoadWithPaths(const QStringList& paths);
    // Called by the export engine when an export finishes, on its thread.
    void trackEventImageExportWithPaths(const QStringList& paths, quint64 exportType);

    // One info per group of equal size text and extension, in no particular order.
    QList<QVariantMap> imageLoadInfoDicsFromPaths(const QStringList& paths, quint64 count);
    QList<QVariantMap> imageExportInfoDicsFromPaths(const QStringList& paths, quint64 count, quint64 exportType);
    // The paths without the bundle's sample images, in order.
    QStringList filterTrackablePaths(const QStringList& paths) const;
    // "QVImageSizeKey" "width,height" in whole pixels ("0,0" when unreadable)
    // and "QVImageExtensionKey" in lower case.
    QVariantMap imageInfoDicFromPath(const QString& path);

private:
    QVTelemetryHost* host() const;
    void recordImageLoads(const QStringList& paths);

    QVAppEventTracker& m_tracker;
    QVTelemetryHost* m_host;
    QString m_samplesFolder;
    Executor m_background;
};
