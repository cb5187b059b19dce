/*
 * Each timer tick runs scan, which copies the target path, lists the folder and queues a second
 * callback-queue task that hands the list to the delegate. The mutex guards the target path, the
 * delegate and its lifetime, which may be set from other threads while a scan runs; it is released
 * before the disk is read or the delegate is called. The delegate is looked up twice, once to
 * decide whether to report and once at delivery.
 */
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
    // Hidden entries are left out because QDir::Hidden is not asked for. A folder that does not
    // exist gives an empty list.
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
    // The two-argument form sends the block to the callback queue, where it can still be waiting
    // after the service has gone; hence the weak pointer.
    startTimerForKey(kTimerKey, [this, weak] {
        if (const auto alive = weak.lock())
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

void QVPeriodicDirectoryScanner::setDelegate(QVPeriodicDirectoryScannerDelegate* delegate,
                                             std::weak_ptr<const void> lifetime)
{
    // An empty weak pointer (no owner at all) is told apart from one whose owner has gone.
    const bool hasLifetime = lifetime.owner_before(std::weak_ptr<const void>())
                             || std::weak_ptr<const void>().owner_before(lifetime);
    // All three change under one lock, so heldDelegate cannot pair a new delegate with the old
    // one's lifetime.
    std::lock_guard lock(m_mutex);
    m_delegate = delegate;
    m_delegateLifetime = std::move(lifetime);
    m_delegateHasLifetime = hasLifetime;
}

// Without a lifetime the bare pointer is returned with no owner; with a living owner, both; with
// an owner that has gone, neither. The caller must keep the returned object until its call to the
// delegate is over, since that is what holds the owner.
QVPeriodicDirectoryScanner::HeldDelegate QVPeriodicDirectoryScanner::heldDelegate() const
{
    std::lock_guard lock(m_mutex);
    if (!m_delegateHasLifetime)
        return {m_delegate, nullptr};
    auto owner = m_delegateLifetime.lock();
    if (!owner)
        return {};
    return {m_delegate, std::move(owner)};
}

// Goes one level down and no further: a.jpg and sub holding b.jpg and a folder deep give a.jpg,
// sub/b.jpg and sub/deep, the last as a folder path. An empty subfolder adds nothing.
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
    // Asked before queuing, so no task is made when nobody wants the result. The owner is let go
    // again at the end of this statement.
    if (const HeldDelegate listener = heldDelegate();
        !listener.delegate || !listener.delegate->respondsToScannerDidTrackFilePaths())
        return;
    const std::weak_ptr<QVBackgroundRunner> weak = weak_from_this();
    runAsyncOnCallbackQueue([this, weak, paths] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        // Looked up anew, because the delegate may have been replaced or its owner released while
        // the task waited. An empty list is delivered too.
        if (const HeldDelegate current = heldDelegate(); current.delegate)
            current.delegate->scannerDidTrackFilePaths(*this, paths);
    });
}
