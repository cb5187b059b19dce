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
    scanner->setDelegate(this);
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
        if (safe.isEmpty()) {
            QVLogWarning("Refused a promised file name: %s", qPrintable(name));
            continue;
        }
        paths.append(folder + QLatin1Char('/') + safe);
    }
    if (paths.isEmpty())
        return;

    auto scanner = createDirectoryScannerWithPath(folder);
    std::shared_ptr<QVPeriodicDirectoryScanner> previous;
    {
        std::lock_guard lock(m_mutex);
        m_promisePaths = paths;
        previous = std::exchange(m_directoryScanner, scanner);
    }
    if (previous) {
        previous->setDelegate(nullptr);
        previous->stop();
    }
    scanner->start();
}

void QVFilePromisesFetcher::scannerDidTrackFilePaths(QVPeriodicDirectoryScanner& scanner, const QStringList& paths)
{
    if (paths.isEmpty() || &scanner != directoryScanner().get())
        return;
    QSet<QString> listedNames;
    for (const QString& path : paths)
        listedNames.insert(QFileInfo(path).fileName());
    const QStringList promised = promisePaths();
    for (const QString& path : promised)
        if (!listedNames.contains(QFileInfo(path).fileName()))
            return; // keep waiting
    scanner.stop();
    notifyOfCreatedPromiseFiles(promised);
}

void QVFilePromisesFetcher::notifyOfCreatedPromiseFiles(const QStringList& paths)
{
    const std::weak_ptr<QVBackgroundRunner> weak = weak_from_this();
    runAsyncOnCallbackQueue([this, weak, paths] {
        if (!weak.lock())
            return;
        FetchCompletion completion;
        {
            std::lock_guard lock(m_mutex);
            completion = m_fetchCompletion;
        }
        if (completion)
            completion(paths);
    });
}
