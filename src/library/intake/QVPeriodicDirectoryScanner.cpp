#include "library/intake/QVPeriodicDirectoryScanner.h"

#include "foundation/QVError.h"
#include "foundation/QVNotificationCenter.h"
#include "library/intake/QVPeriodicDirectoryScannerDelegate.h"

#include <QDir>
#include <QFileInfo>

namespace {

QStringList visibleEntries(const QString& path)
{
    QStringList entries;
    const QDir folder(path);
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name))
        entries.append(folder.filePath(name));
    return entries;
}

} // namespace

QVPeriodicDirectoryScanner::QVPeriodicDirectoryScanner(QVClock* clock, QVNotificationCenter* center)
    : QVPeriodicBackgroundService(clock), m_center(center ? center : &QVNotificationCenter::defaultCenter())
{
    setUpdateRate(15.0);
}

void QVPeriodicDirectoryScanner::startService()
{
    const std::weak_ptr<QVBackgroundRunner> weak = weak_from_this();
    startTimerForKey(kTimerKey, [this, weak] {
        if (weak.lock())
            scan();
    });
}

void QVPeriodicDirectoryScanner::stopService() { stopTimerForKey(kTimerKey); }

QString QVPeriodicDirectoryScanner::targetDirectoryPath() const
{
    std::lock_guard lock(m_mutex);
    return m_targetDirectoryPath;
}

void QVPeriodicDirectoryScanner::setTargetDirectoryPath(const QString& path)
{
    std::lock_guard lock(m_mutex);
    m_targetDirectoryPath = path;
}

QVPeriodicDirectoryScannerDelegate* QVPeriodicDirectoryScanner::delegate() const
{
    std::lock_guard lock(m_mutex);
    return m_delegate;
}

void QVPeriodicDirectoryScanner::setDelegate(QVPeriodicDirectoryScannerDelegate* delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = delegate;
}

QStringList QVPeriodicDirectoryScanner::filePathsInDirectory(const QString& path)
{
    QStringList paths;
    for (const QString& entry : visibleEntries(path)) {
        if (QFileInfo(entry).isDir())
            paths.append(visibleEntries(entry));
        else
            paths.append(entry);
    }
    return paths;
}

void QVPeriodicDirectoryScanner::scan()
{
    const QString target = targetDirectoryPath();
    if (target.isEmpty()) {
        m_center->post(kProcessingErrorNotification,
                       QVariant::fromValue(QVError(kProcessingErrorDomain, kNoTargetDirectoryCode)));
        return;
    }
    const QStringList paths = filePathsInDirectory(target);
    QVPeriodicDirectoryScannerDelegate* listener = delegate();
    if (!listener || !listener->respondsToScannerDidTrackFilePaths())
        return;
    const std::weak_ptr<QVBackgroundRunner> weak = weak_from_this();
    runAsyncOnCallbackQueue([this, weak, paths] {
        if (!weak.lock())
            return;
        if (QVPeriodicDirectoryScannerDelegate* current = delegate())
            current->scannerDidTrackFilePaths(*this, paths);
    });
}
