#include "telemetry/tracker/QVAppEventTracker.h"

#include "foundation/QVLog.h"
#include "foundation/QVUserDefaults.h"
#include "services/QVContainerDirectory.h"
#include "telemetry/QVTelemetryHost.h"
#include "telemetry/network/QVBackendSettings.h"
#include "telemetry/network/QVConnectivityMonitor.h"
#include "telemetry/tracker/QVCrashCapture.h"

#include <QDir>
#include <QFile>

#include <execinfo.h>

QVAppEventTracker::QVAppEventTracker()
    : QVAppEventTracker(QVUserDefaults::standard(), QVNetworkInformationMonitor::shared(),
                        QVBackendSettings::isTelemetryEnabled)
{
    QVLogDebug("Singleton created %p", static_cast<void*>(this));
}

QVAppEventTracker::QVAppEventTracker(QVUserDefaults& defaults, QVConnectivityMonitor& monitor,
                                     std::function<bool()> uploadsAllowed)
    : m_defaults(defaults), m_monitor(monitor), m_uploadsAllowed(std::move(uploadsAllowed))
{
}

// The monitor may outlive the tracker: its handler must not call a gone one.
QVAppEventTracker::~QVAppEventTracker() { m_monitor.stop(); }

QMap<QVAppEventType, QString> QVAppEventTracker::defaultLogFiles()
{
    return {
        {QVAppEventTypeError, QStringLiteral("Errors.log")},
        {QVAppEventTypeInfo, QStringLiteral("Info.log")},
        {QVAppEventTypeImageLoad, QStringLiteral("ImageLoads.log")},
        {QVAppEventTypeImageExport, QStringLiteral("ImageExports.log")},
    };
}

void QVAppEventTracker::setupWithDelegate(QVAppEventTrackerDelegate* delegate, QVTelemetryHost* host)
{
    QVTelemetryHost::setShared(host);
    QVAppEventTracker& tracker = shared();
    const QString container = QVContainerDirectory();
    if (container.isEmpty())
        QVLogWarning("no app-group container: events are not recorded");
    else
        tracker.setupStorageBasePath(QDir(container).filePath(QStringLiteral("Logs")), defaultLogFiles());
    tracker.setDelegate(delegate);
    tracker.startTracking();
}

void QVAppEventTracker::setupStorageBasePath(const QString& basePath, const QMap<QVAppEventType, QString>& logFilesInfo)
{
    if (!QDir().mkpath(basePath))
        QVLogWarning("cannot make the event log folder");
    QFile::setPermissions(basePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const bool removePrevious = analyticsVersion() < kCurrentAnalyticsVersion;
    if (removePrevious) {
        setAnalyticsVersion(kCurrentAnalyticsVersion);
        // Crash records belong to the error log and go with it.
        QFile::remove(QDir(basePath).filePath(kCrashRecordFileName));
    }
    std::map<QVAppEventType, std::shared_ptr<QVAppEventStorage>> storages;
    for (auto it = logFilesInfo.cbegin(); it != logFilesInfo.cend(); ++it)
        storages[it.key()] = std::make_shared<QVAppEventStorage>(QDir(basePath).filePath(it.value()), removePrevious);
    std::lock_guard lock(m_mutex);
    m_basePath = basePath;
    m_storages = std::move(storages);
}

std::shared_ptr<QVAppEventStorage> QVAppEventTracker::sharedStorageForType(QVAppEventType type) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_storages.find(type);
    return it == m_storages.end() ? nullptr : it->second;
}

QVAppEventStorage* QVAppEventTracker::storageForType(QVAppEventType type) const
{
    return sharedStorageForType(type).get();
}

QString QVAppEventTracker::crashRecordPath() const
{
    std::lock_guard lock(m_mutex);
    return m_basePath.isEmpty() ? QString() : QDir(m_basePath).filePath(kCrashRecordFileName);
}

void QVAppEventTracker::startTracking()
{
    importPendingCrashes();
    subscribeForUncaughtExceptions();
    setupReachabilityObserver();
    trySendStorage();
}

void QVAppEventTracker::importPendingCrashes()
{
    const QString path = crashRecordPath();
    const std::shared_ptr<QVAppEventStorage> errors = sharedStorageForType(QVAppEventTypeError);
    if (path.isEmpty() || !errors)
        return;
    const QList<QVAppEvent> crashes = QVCrashCapture::readPendingCrashes(path);
    bool allSaved = true;
    for (const QVAppEvent& crash : crashes)
        allSaved = errors->saveEvent(crash) && allSaved;
    // Kept for the next launch when the error log could not take them.
    if (allSaved)
        QVCrashCapture::clearPendingCrashes(path);
}

void QVAppEventTracker::setupReachabilityObserver()
{
    m_monitor.start([this] { trySendStorage(); });
}

QString QVAppEventTracker::reasonFromEventType(QVAppEventType type, qint64 code)
{
    switch (type) {
    case QVAppEventTypeError:
        switch (code) {
        case 1: return QStringLiteral("Load image of wrong size");
        case 3: return QStringLiteral("App crashed");
        case 4: return QStringLiteral("Image Validation Failed");
        case 5: return QStringLiteral("App crashed before launch");
        default: return QStringLiteral("Unknown Error");
        }
    case QVAppEventTypeInfo:
        switch (code) {
        case 1: return QStringLiteral("App was launched");
        case 2: return QStringLiteral("Sample Image Button Clicked");
        default: return QString();
        }
    case QVAppEventTypeImageLoad: return QStringLiteral("Image Load");
    case QVAppEventTypeImageExport: return QStringLiteral("Image Export");
    default: return QString();
    }
}

QStringList QVAppEventTracker::currentCallStackSymbols()
{
    void* frames[128];
    const int count = backtrace(frames, 128);
    QStringList lines;
    if (char** symbols = backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i)
            lines << QString::fromLocal8Bit(symbols[i]);
        std::free(symbols);
    }
    return lines;
}

void QVAppEventTracker::trackEvent(QVAppEventType type, qint64 code)
{
    QVariantMap info{{QVCodeName, code}};
    const QString reason = reasonFromEventType(type, code);
    if (!reason.isNull())
        info.insert(QVReasonName, reason);
    std::optional<QStringList> stack;
    if (type == QVAppEventTypeError)
        stack = currentCallStackSymbols();
    trackEventInfoCallStackSymbols(type, info, stack);
}

void QVAppEventTracker::trackEventInfoCallStackSymbols(QVAppEventType type, const QVariantMap& info,
                                                       const std::optional<QStringList>& callStackSymbols)
{
    const std::shared_ptr<QVAppEventStorage> storage = sharedStorageForType(type);
    if (!storage)
        return;
    storage->saveEvent(QVAppEvent(type, info, callStackSymbols));
    trySend(storage);
}

void QVAppEventTracker::trackEventsOfType(QVAppEventType type, const QList<QVariantMap>& infos)
{
    const std::shared_ptr<QVAppEventStorage> storage = sharedStorageForType(type);
    if (!storage || infos.isEmpty())
        return;
    for (const QVariantMap& info : infos)
        storage->saveEvent(QVAppEvent(type, info, std::nullopt));
    trySend(storage);
}

std::shared_ptr<QVAppEventStorage> QVAppEventTracker::sharedStorage(const QVAppEventStorage* storage) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& entry : m_storages)
        if (entry.second.get() == storage)
            return entry.second;
    return nullptr;
}

void QVAppEventTracker::trySendStorage()
{
    std::vector<std::shared_ptr<QVAppEventStorage>> storages;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_storages)
            storages.push_back(entry.second);
    }
    for (const auto& storage : storages)
        trySend(storage);
}

void QVAppEventTracker::trySendStorage(QVAppEventStorage& storage)
{
    if (std::shared_ptr<QVAppEventStorage> owned = sharedStorage(&storage))
        trySend(owned);
}

void QVAppEventTracker::trySend(const std::shared_ptr<QVAppEventStorage>& storage)
{
    if (m_uploadsAllowed && !m_uploadsAllowed())
        return;
    if (!m_monitor.isInternetReachable())
        return;
    if (!storage->beginSending())
        return;
    QVAppEventStorage::Snapshot snapshot = storage->readSnapshot();
    QVAppEventTrackerDelegate* delegate = m_delegate.load();
    if (snapshot.events.isEmpty() || !delegate || !delegate->respondsToEventTrackerDidTrackEventsOnline()) {
        storage->setSending(false);
        return;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    const QList<QVAppEvent> events = snapshot.events;
    // The completion keeps the log alive, even if set-up replaced it meanwhile.
    delegate->eventTrackerDidTrackEventsOnlineSendCompletion(
        *this, events, [storage, snapshot = std::move(snapshot), done](std::optional<QVError> error) {
            if (done->exchange(true))
                return;
            // Removed before the flag clears, so no second upload can pick them up.
            if (!error)
                storage->removeEventsOfSnapshot(snapshot);
            storage->setSending(false);
        });
}

void QVAppEventTracker::setAppLaunched(bool launched)
{
    if (!launched || m_appLaunched.exchange(true))
        return;
    QVCrashCapture::setLaunched(true);
    trackEvent(QVAppEventTypeInfo, 1);
}

qint64 QVAppEventTracker::crashTypeForCurrentLaunchStatus() const { return m_appLaunched.load() ? 3 : 5; }

void QVAppEventTracker::subscribeForUncaughtExceptions()
{
    const QString path = crashRecordPath();
    if (path.isEmpty())
        return;
    QVCrashCapture::install(path, QVAppEventContext::current(), m_appLaunched.load());
}

void QVAppEventTracker::unsubscribeForUncaughtExceptions() { QVCrashCapture::uninstall(); }

qint64 QVAppEventTracker::analyticsVersion() const { return m_defaults.integerForKey(kAnalyticsVersionKey); }

void QVAppEventTracker::setAnalyticsVersion(qint64 version)
{
    m_defaults.setInteger(version, kAnalyticsVersionKey);
    m_defaults.sync();
}
