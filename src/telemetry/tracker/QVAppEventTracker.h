#pragma once

#include "foundation/QVError.h"
#include "services/QVSingleton.h"
#include "telemetry/events/QVAppEventStorage.h"

#include <QMap>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QVAppEventTracker;
class QVConnectivityMonitor;
class QVTelemetryHost;
class QVUserDefaults;

// Uploads a log's records. The facade implements it (see QVStatisticsUploader
// for the upload itself) and answers respondsToEventTrackerDidTrackEventsOnline()
// with true.
class QVAppEventTrackerDelegate {
public:
    using SendCompletion = std::function<void(std::optional<QVError> error)>;

    virtual ~QVAppEventTrackerDelegate() = default;
    virtual bool respondsToEventTrackerDidTrackEventsOnline() const { return false; }
    // Called on the thread that attempts the upload. Call completion exactly
    // once, with no error when the backend accepted the records.
    virtual void eventTrackerDidTrackEventsOnlineSendCompletion(QVAppEventTracker& tracker,
                                                                const QList<QVAppEvent>& events,
                                                                SendCompletion completion)
    {
        (void)tracker;
        (void)events;
        completion(QVError(QStringLiteral("QVAppEventTracker"), 1));
    }
};

// The process-wide recorder of events: one log file per event type, uploads
// through the delegate whenever the internet is reachable, crash capture.
// Every method may be called from any thread once set-up has run; records
// made before set-up are dropped. Uploads of one log never overlap, and a
// successful upload removes exactly the records it sent.
class QVAppEventTracker : public QVSingleton<QVAppEventTracker> {
public:
    // The version of the log format; a lower stored version empties the logs.
    static constexpr qint64 kCurrentAnalyticsVersion = 1;
    static inline const QString kAnalyticsVersionKey = QStringLiteral("QVAnalyticsVersionKey");
    static inline const QString kCrashRecordFileName = QStringLiteral("PendingCrashes.txt");

    // The standard user defaults, the shared connectivity monitor, uploads
    // allowed as QVBackendSettings says.
    QVAppEventTracker();
    // Collaborators handed in (tests); they must outlive the tracker, which
    // stops the monitor's handler when it goes.
    QVAppEventTracker(QVUserDefaults& defaults, QVConnectivityMonitor& monitor, std::function<bool()> uploadsAllowed);
    ~QVAppEventTracker();

    // The start-up call of the application facade, once, on the main thread:
    // the host for records, the logs "Errors.log", "Info.log",
    // "ImageLoads.log", "ImageExports.log" in the app-group container's
    // "Logs" folder, the delegate, then startTracking(). Both pointers must
    // stay valid for the rest of the process.
    static void setupWithDelegate(QVAppEventTrackerDelegate* delegate, QVTelemetryHost* host);
    static QMap<QVAppEventType, QString> defaultLogFiles();

    // Opens one log per entry under the folder (made when missing).
    void setupStorageBasePath(const QString& basePath, const QMap<QVAppEventType, QString>& logFilesInfo);
    // Turns crash records of earlier runs into error events, installs the
    // crash handlers, starts the connectivity monitor and tries every upload.
    void startTracking();

    void trackEvent(QVAppEventType type, qint64 code);
    void trackEventInfoCallStackSymbols(QVAppEventType type, const QVariantMap& info,
                                        const std::optional<QStringList>& callStackSymbols);
    void trackEventsOfType(QVAppEventType type, const QList<QVariantMap>& infos);

    void trySendStorage();
    void trySendStorage(QVAppEventStorage& storage);

    void setAppLaunched(bool launched);
    bool appLaunched() const { return m_appLaunched.load(); }
    // 3 once the launch is complete, 5 before.
    qint64 crashTypeForCurrentLaunchStatus() const;

    void subscribeForUncaughtExceptions();
    void unsubscribeForUncaughtExceptions();

    qint64 analyticsVersion() const;
    void setAnalyticsVersion(qint64 version);

    void setupReachabilityObserver();

    // The reason text of a code; null where the table has none.
    static QString reasonFromEventType(QVAppEventType type, qint64 code);
    // The calling thread's call stack, one symbol line per frame.
    static QStringList currentCallStackSymbols();

    QVAppEventTrackerDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(QVAppEventTrackerDelegate* delegate) { m_delegate.store(delegate); }

    // The log of a type; nullptr before set-up or for a type without one.
    QVAppEventStorage* storageForType(QVAppEventType type) const;
    QString crashRecordPath() const;

private:
    void importPendingCrashes();
    void trySend(const std::shared_ptr<QVAppEventStorage>& storage);
    std::shared_ptr<QVAppEventStorage> sharedStorage(const QVAppEventStorage* storage) const;
    std::shared_ptr<QVAppEventStorage> sharedStorageForType(QVAppEventType type) const;

    QVUserDefaults& m_defaults;
    QVConnectivityMonitor& m_monitor;
    std::function<bool()> m_uploadsAllowed;
    std::atomic<QVAppEventTrackerDelegate*> m_delegate{nullptr};
    std::atomic<bool> m_appLaunched{false};

    mutable std::mutex m_mutex;
    QString m_basePath;
    std::map<QVAppEventType, std::shared_ptr<QVAppEventStorage>> m_storages;
};
