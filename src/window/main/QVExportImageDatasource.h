#pragma once

#include "foundation/QVObserverToken.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <mutex>
#include <optional>

class QVExportImageDatasource;
class QVWindowLibrary;

class QVExportImageDatasourceDelegate {
public:
    virtual ~QVExportImageDatasourceDelegate() = default;
    virtual bool respondsToExportImagePathsDidChange() const { return true; }
    // The validated list was refreshed from the source list after a deletion.
    virtual void exportImagePathsDidChange(QVExportImageDatasource* list) = 0;
};

// The main window's photo list: the validated paths the screens show and
// export (kept in step with the library's source list), the pending paths
// dropped but not yet validated, and one temporary path kept while the
// gallery hands its last photo to the single image.
//
// Threads: the pending list may be used from any thread (one lock for its
// whole life); everything else, including every touch of the source list,
// runs on the main thread. upatePaths from another thread hands the
// validated part to the main thread.
class QVExportImageDatasource : public QObject {
    Q_OBJECT
public:
    // Replaces the library's source list with exactly these paths and starts
    // listening for deletions ("QVAppDidDeleteSourceItem"). The library must
    // outlive the list.
    QVExportImageDatasource(const QStringList& paths, QVWindowLibrary& library);
    ~QVExportImageDatasource() override;

    // Nothing after clear().
    QStringList paths() const { return m_paths; }
    bool hasPaths() const { return !m_paths.isEmpty(); }
    QStringList tempPaths() const { return m_tempPaths; }

    void setDelegate(QVExportImageDatasourceDelegate* delegate) { m_delegate = delegate; }

    // Appends the paths not listed yet (each once) to the list and the source list.
    void addPaths(const QStringList& paths);
    // Appends to the pending list the paths neither in the source list nor pending.
    void addPathsWithoutValidation(const QStringList& paths);
    void removePathsWithoutValidation(const QStringList& paths);
    // Takes the paths off the pending list; valid ones that were still pending join the list.
    void upatePaths(const QStringList& paths, bool isValid);
    QStringList pathsWithoutValidation() const;
    void clearPathsWithoutValidation();

    // An empty path keeps the earlier one.
    void saveTempPath(const QString& path);
    void clearTempPaths() { m_tempPaths.clear(); }
    void clear() { m_paths.clear(); }

    // The paths the source list does not hold yet, validated on this thread.
    static std::optional<QStringList> validateFilenames(QVWindowLibrary& library, const QStringList& paths,
                                                        const std::function<void(const QString&, bool, bool*)>& handler);

    // The source list is the truth after a deletion.
    void copyPathsAndNotify();
    void subscribeForChanges();
    void unsubscribe() { m_deleteToken.reset(); }

private:
    QVWindowLibrary& m_library;
    QStringList m_paths;
    QStringList m_tempPaths;
    mutable std::mutex m_pendingMutex;
    QStringList m_mutablePathsWithoutValidation;
    QVExportImageDatasourceDelegate* m_delegate = nullptr;
    QVObserverToken m_deleteToken;
};
