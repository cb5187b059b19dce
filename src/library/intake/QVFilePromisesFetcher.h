#pragma once

#include "library/intake/QVBackgroundService.h"
#include "library/intake/QVPeriodicDirectoryScannerDelegate.h"

#include <QStringList>

#include <memory>

class QTemporaryDir;
class QVClock;
class QVFilePromiseDragSource;
class QVPeriodicDirectoryScanner;

// Receives the files a drag promises: asks the drag source to write them into
// a private folder of the fetcher (mode 0700, made on first use, kept for
// later drags, removed with the fetcher), then watches that folder every
// 0.5 s until a file of every promised name is there, and hands the promised
// paths, in promise order, to the fetch completion on the callback queue.
//
// Promised names keep only their last path component; ".", ".." and empty
// names are refused. One drag at a time: starting again replaces the names
// and the scanner. stop() does not stop a running scanner. A drag is answered
// at most once, however many scans were already queued when its files appeared.
//
// Made with std::make_shared: its scanner reaches it only while it lives.
class QVFilePromisesFetcher : public QVBackgroundService, public QVPeriodicDirectoryScannerDelegate {
public:
    using FetchCompletion = std::function<void(const QStringList& paths)>;
    static constexpr double kScannerUpdateRate = 0.5;

    // clock serves the scanner (null: the main thread's); parent is where the
    // private folder is made (empty: the system's temporary folder).
    explicit QVFilePromisesFetcher(QVClock* clock = nullptr, const QString& parent = QString());
    ~QVFilePromisesFetcher() override;

    QString className() const override { return QStringLiteral("QVFilePromisesFetcher"); }

    static bool hasPromiseFiles(const QVFilePromiseDragSource* drag);

    std::shared_ptr<QVFilePromiseDragSource> draggingInfo() const;
    void setDraggingInfo(std::shared_ptr<QVFilePromiseDragSource> drag);
    void setFetchCompletion(FetchCompletion completion);
    QStringList promisePaths() const;
    // The scanner waiting for the current drag's files; null once they came.
    std::shared_ptr<QVPeriodicDirectoryScanner> directoryScanner() const;

    void startService() override;
    void scannerDidTrackFilePaths(QVPeriodicDirectoryScanner& scanner, const QStringList& paths) override;
    void notifyOfCreatedPromiseFiles(const QStringList& paths);

    // Empty when it cannot be made (tried again on the next use).
    QString promisesDirectoryPath();
    virtual std::shared_ptr<QVPeriodicDirectoryScanner> createDirectoryScannerWithPath(const QString& path);

private:
    QVClock* m_clock;
    QString m_parent;
    mutable std::mutex m_mutex;
    std::shared_ptr<QVFilePromiseDragSource> m_draggingInfo;
    FetchCompletion m_fetchCompletion;
    QStringList m_promisePaths;
    std::shared_ptr<QVPeriodicDirectoryScanner> m_directoryScanner;
    std::unique_ptr<QTemporaryDir> m_promisesDirectory;
};
