/*
 * Asks a drag source to write its promised files into a temporary folder and waits until they are
 * listed there. startService() works out the expected paths and starts a directory scanner; its
 * scans come back through scannerDidTrackFilePaths(), which retires the scanner and posts the
 * completion once the promised names are present. The drag must be set before the service starts,
 * while the completion is read only at delivery. The mutex guards this state and is released
 * before a scanner is stopped or the completion is called.
 */
#include "library/intake/QVFilePromisesFetcher.h"

#include "foundation/QVLog.h"
#include "library/intake/QVFilePromiseDragSource.h"
#include "library/intake/QVPeriodicDirectoryScanner.h"
#include "library/intake/QVPrivateFolder.h"
#include "library/intake/QVSafeFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

QVFilePromisesFetcher::QVFilePromisesFetcher(QVClock* clock, const QString& parent) : m_clock(clock), m_parent(parent) {}

QVFilePromisesFetcher::~QVFilePromisesFetcher()
{
    // directoryScanner() hands out shared ownership, so the scanner can outlive the fetcher and
    // must not go on pointing at it.
    if (m_directoryScanner)
        m_directoryScanner->setDelegate(nullptr);
}

bool QVFilePromisesFetcher::hasPromiseFiles(const QVFilePromiseDragSource* drag) { return drag && drag->hasPromisedFiles(); }

std::shared_ptr<QVFilePromiseDragSource> QVFilePromisesFetcher::draggingInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_draggingInfo;
}

void QVFilePromisesFetcher::setDraggingInfo(std::shared_ptr<QVFilePromiseDragSource> drag)
{
    std::lock_guard lock(m_mutex);
    m_draggingInfo = std::move(drag);
}

void QVFilePromisesFetcher::setFetchCompletion(FetchCompletion completion)
{
    std::lock_guard lock(m_mutex);
    m_fetchCompletion = std::move(completion);
}

QStringList QVFilePromisesFetcher::promisePaths() const
{
    std::lock_guard lock(m_mutex);
    return m_promisePaths;
}

std::shared_ptr<QVPeriodicDirectoryScanner> QVFilePromisesFetcher::directoryScanner() const
{
    std::lock_guard lock(m_mutex);
    return m_directoryScanner;
}

QString QVFilePromisesFetcher::promisesDirectoryPath()
{
    std::lock_guard lock(m_mutex);
    // Later drags reuse the same folder; after a failure the pointer stays empty and the next call
    // tries again.
    if (!m_promisesDirectory) {
        m_promisesDirectory = QVMakePrivateFolder(m_parent, QStringLiteral("vantorel-promises"),
                                                  "Cannot make the folder for promised files");
        if (!m_promisesDirectory)
            return {};
    }
    return m_promisesDirectory->path();
}

std::shared_ptr<QVPeriodicDirectoryScanner> QVFilePromisesFetcher::createDirectoryScannerWithPath(const QString& path)
{
    auto scanner = std::make_shared<QVPeriodicDirectoryScanner>(m_clock);
    scanner->setTargetDirectoryPath(path);
    scanner->setUpdateRate(kScannerUpdateRate);
    // Scans reach the fetcher only while it lives, also from other threads.
    scanner->setDelegate(this, weak_from_this());
    // Scans are delivered on the queue that also runs startService(), so on a serial queue the two
    // cannot overlap.
    scanner->setCallbackQueue(runQueue());
    return scanner;
}

void QVFilePromisesFetcher::startService()
{
    const auto drag = draggingInfo();
    if (!drag)
        return;
    const QString folder = promisesDirectoryPath();
    if (folder.isEmpty())
        return;
    QStringList paths;
    for (const QString& name : drag->namesOfPromisedFilesDroppedAtDestination(folder)) {
        const QString safe = QVSafeFileName(name);
        // A refused name is left out of the wait, and the remaining files are still delivered.
        if (safe.isEmpty()) {
            QVLogWarning("Refused a promised file name: %s", qPrintable(name));
            continue;
        }
        paths.append(folder + QLatin1Char('/') + safe);
    }
    // With nothing to wait for, no scanner starts and the completion is not called.
    if (paths.isEmpty())
        return;

    auto scanner = createDirectoryScannerWithPath(folder);
    std::shared_ptr<QVPeriodicDirectoryScanner> previous;
    {
        // The paths and their scanner change under one lock, so a late scan from the previous
        // scanner cannot be compared with the new paths.
        std::lock_guard lock(m_mutex);
        m_promisePaths = paths;
        previous = std::exchange(m_directoryScanner, scanner);
    }
    // A new drag replaces one still being awaited, whose completion is then not called for its
    // files.
    if (previous) {
        previous->setDelegate(nullptr);
        previous->stop();
    }
    // Started only once it is stored in m_directoryScanner, because scannerDidTrackFilePaths()
    // ignores scans from any other scanner.
    scanner->start();
}

void QVFilePromisesFetcher::scannerDidTrackFilePaths(QVPeriodicDirectoryScanner& scanner, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    QSet<QString> listedNames;
    // Only file names are compared, so a folder path that the scanner spells differently, for
    // example through a symbolic link, still matches.
    for (const QString& path : paths)
        listedNames.insert(QFileInfo(path).fileName());
    QStringList promised;
    std::shared_ptr<QVPeriodicDirectoryScanner> done;
    {
        std::lock_guard lock(m_mutex);
        if (&scanner != m_directoryScanner.get())
            return;
        // With a.jpg and b.jpg promised, a scan listing just a.jpg returns here; one listing both
        // goes on, whatever else the folder holds.
        for (const QString& path : std::as_const(m_promisePaths))
            if (!listedNames.contains(QFileInfo(path).fileName()))
                return; // keep waiting
        promised = m_promisePaths;
        // The drag is answered once: scans already queued behind this one
        // find the scanner retired.
        done = std::exchange(m_directoryScanner, nullptr);
    }
    // done has taken over the fetcher's reference, which keeps the scanner alive until stop() has
    // returned.
    done->setDelegate(nullptr);
    done->stop();
    notifyOfCreatedPromiseFiles(promised);
}

void QVFilePromisesFetcher::notifyOfCreatedPromiseFiles(const QStringList& paths)
{
    const std::weak_ptr<QVBackgroundRunner> weak = weak_from_this();
    // The fetcher may be gone when the callback queue reaches this block, so the weak reference is
    // locked before a member is touched; alive then holds the fetcher until the completion
    // returns.
    runAsyncOnCallbackQueue([this, weak, paths] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        FetchCompletion completion;
        {
            // Copied under the lock but called outside it, so the completion can use the fetcher's
            // setters without deadlock.
            std::lock_guard lock(m_mutex);
            completion = m_fetchCompletion;
        }
        if (completion)
            completion(paths);
    });
}
