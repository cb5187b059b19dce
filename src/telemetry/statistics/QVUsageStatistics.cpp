#include "telemetry/statistics/QVUsageStatistics.h"

#include "foundation/QVBundle.h"
#include "foundation/QVLog.h"
#include "foundation/QVThreadPool.h"
#include "telemetry/QVTelemetryHost.h"
#include "telemetry/events/QVAppEvent.h"
#include "telemetry/tracker/QVAppEventTracker.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace {

// Read, increment and store of a run counter is one step across all callers.
std::mutex gCounterMutex;

quint64 nextRunCount(QVTelemetryHost& host, quint64 (QVTelemetryHost::*get)() const,
                     void (QVTelemetryHost::*set)(quint64))
{
    std::lock_guard lock(gCounterMutex);
    const quint64 count = (host.*get)() + 1;
    (host.*set)(count);
    return count;
}

} // namespace

QVUsageStatistics& QVUsageStatistics::shared()
{
    static auto* statistics = new QVUsageStatistics(
        QVAppEventTracker::shared(), nullptr, QDir(QVBundle::mainBundle().resourcePath()).filePath(QStringLiteral("Samples")),
        backgroundExecutor());
    return *statistics;
}

QVUsageStatistics::Executor QVUsageStatistics::backgroundExecutor()
{
    return [](std::function<void()> work) { QVThreadPool::shared().start(std::move(work)); };
}

QVUsageStatistics::QVUsageStatistics(QVAppEventTracker& tracker, QVTelemetryHost* host, QString samplesFolder,
                                     Executor background)
    : m_tracker(tracker), m_host(host), m_samplesFolder(std::move(samplesFolder)), m_background(std::move(background))
{
}

QVTelemetryHost* QVUsageStatistics::host() const { return m_host ? m_host : QVTelemetryHost::shared(); }

void QVUsageStatistics::trackEventImageLoadWithPaths(const QStringList& paths)
{
    // The work keeps its own copy: nothing of this object is needed when it runs.
    m_background([statistics = *this, paths]() mutable { statistics.recordImageLoads(paths); });
}

void QVUsageStatistics::recordImageLoads(const QStringList& paths)
{
    QVTelemetryHost* telemetryHost = host();
    if (!telemetryHost)
        return;
    const quint64 count =
        nextRunCount(*telemetryHost, &QVTelemetryHost::imageLoadsCount, &QVTelemetryHost::setImageLoadsCount);
    const QList<QVariantMap> infos = imageLoadInfoDicsFromPaths(paths, count);
    if (!infos.isEmpty())
        m_tracker.trackEventsOfType(QVAppEventTypeImageLoad, infos);
}

void QVUsageStatistics::trackEventImageExportWithPaths(const QStringList& paths, quint64 exportType)
{
    QVTelemetryHost* telemetryHost = host();
    if (!telemetryHost)
        return;
    const quint64 count =
        nextRunCount(*telemetryHost, &QVTelemetryHost::imageExportsCount, &QVTelemetryHost::setImageExportsCount);
    const QList<QVariantMap> infos = imageExportInfoDicsFromPaths(paths, count, exportType);
    if (!infos.isEmpty())
        m_tracker.trackEventsOfType(QVAppEventTypeImageExport, infos);
}

QStringList QVUsageStatistics::filterTrackablePaths(const QStringList& paths) const
{
    QStringList trackable;
    for (const QString& path : paths)
        if (m_samplesFolder.isEmpty() || !path.contains(m_samplesFolder))
            trackable << path;
    return trackable;
}

QVariantMap QVUsageStatistics::imageInfoDicFromPath(const QString& path)
{
    QVTelemetryHost* telemetryHost = host();
    const QSizeF size = (telemetryHost ? telemetryHost->sizeForImageWithPath(path) : std::nullopt).value_or(QSizeF());
    // Whole pixels, cut rather than rounded; a negative size reads as 0.
    const auto whole = [](double v) { return v > 0 ? static_cast<unsigned long long>(v) : 0ULL; };
    return {
        {QVImageSizeKey, QStringLiteral("%1,%2").arg(whole(size.width())).arg(whole(size.height()))},
        {QVImageExtensionKey, QFileInfo(path).suffix().toLower()},
    };
}

QList<QVariantMap> QVUsageStatistics::imageLoadInfoDicsFromPaths(const QStringList& paths, quint64 count)
{
    QHash<QString, quint64> groups;
    for (const QString& path : filterTrackablePaths(paths)) {
        const QVariantMap info = imageInfoDicFromPath(path);
        groups[info.value(QVImageSizeKey).toString() + QLatin1Char('|') + info.value(QVImageExtensionKey).toString()]++;
    }
    QList<QVariantMap> infos;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char('|'));
        if (parts.size() != 2)
            continue; // an extension with "|" cannot be told apart
        infos << QVariantMap{{QVImageSizeKey, parts[0]}, {QVImageExtensionKey, parts[1]},
                             {QVImageCountKey, it.value()}, {QVCountKey, count}};
    }
    return infos;
}

QList<QVariantMap> QVUsageStatistics::imageExportInfoDicsFromPaths(const QStringList& paths, quint64 count,
                                                                    quint64 exportType)
{
    QVTelemetryHost* telemetryHost = host();
    QList<QVariantMap> infos;
    for (const QString& path : filterTrackablePaths(paths)) {
        QVariantMap info = imageInfoDicFromPath(path);
        info.insert(QVImageSliderValueKey, telemetryHost ? telemetryHost->boostAmountForImagePath(path) : 1.0);
        info.insert(QVImageExportTypeKey, exportType);
        info.insert(QVCountKey, count);
        infos << info;
    }
    return infos;
}
