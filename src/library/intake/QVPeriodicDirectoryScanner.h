#pragma once

#include "library/intake/QVPeriodicBackgroundService.h"

#include <QStringList>

class QVNotificationCenter;
class QVPeriodicDirectoryScannerDelegate;

// Lists a folder at every tick (15 s unless changed): its visible entries,
// and for a subfolder that subfolder's visible entries instead, as full
// paths. Each scan runs on the callback queue, and the delegate hears of the
// result there. Without a folder a tick posts "QVNotificationProcessingError"
// (error "QVErrorDomainProcessing", code 103) and tells the delegate nothing.
class QVPeriodicDirectoryScanner : public QVPeriodicBackgroundService {
public:
    static inline const QString kTimerKey = QStringLiteral("QVPeriodicDirectoryScannerTimerKey");
    static inline const QString kProcessingErrorNotification = QStringLiteral("QVNotificationProcessingError");
    static inline const QString kProcessingErrorDomain = QStringLiteral("QVErrorDomainProcessing");
    static constexpr int kNoTargetDirectoryCode = 103;

    // center: null for the default centre.
    explicit QVPeriodicDirectoryScanner(QVClock* clock = nullptr, QVNotificationCenter* center = nullptr);

    QString className() const override { return QStringLiteral("QVPeriodicDirectoryScanner"); }

    void startService() override;
    void stopService() override;

    QString targetDirectoryPath() const;
    void setTargetDirectoryPath(const QString& path);
    // Not owned; the delegate clears itself before it goes away.
    QVPeriodicDirectoryScannerDelegate* delegate() const;
    void setDelegate(QVPeriodicDirectoryScannerDelegate* delegate);

    // One scan as a tick runs it.
    void scan();
    static QStringList filePathsInDirectory(const QString& path);

private:
    QVNotificationCenter* m_center;
    mutable std::mutex m_mutex;
    QString m_targetDirectoryPath;
    QVPeriodicDirectoryScannerDelegate* m_delegate = nullptr;
};
