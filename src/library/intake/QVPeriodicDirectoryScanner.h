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
    // Not owned. Given a lifetime (the delegate's owner, held weakly), every
    // call to the delegate holds that owner, and calls stop once it has gone;
    // without one the delegate must clear itself before it goes away.
    QVPeriodicDirectoryScannerDelegate* delegate() const;
    void setDelegate(QVPeriodicDirectoryScannerDelegate* delegate, std::weak_ptr<const void> lifetime = {});

    // One scan as a tick runs it.
    void scan();
    static QStringList filePathsInDirectory(const QString& path);

private:
    // The delegate and, when it has a lifetime, its owner held for the call.
    struct HeldDelegate {
        QVPeriodicDirectoryScannerDelegate* delegate = nullptr;
        std::shared_ptr<const void> owner;
    };
    HeldDelegate heldDelegate() const;

    QVNotificationCenter* m_center;
    mutable std::mutex m_mutex;
    QString m_targetDirectoryPath;
    QVPeriodicDirectoryScannerDelegate* m_delegate = nullptr;
    std::weak_ptr<const void> m_delegateLifetime;
    bool m_delegateHasLifetime = false;
};
