#pragma once

#include <QString>

#include <mutex>

// The folders of the entity store. Each running instance (the normal one and
// one started by a plug-in host may run side by side) gets a private folder
// below "Entities", held by an exclusive lock on "<name>.lock" beside it for
// as long as the instance lives; the kernel releases the lock when the
// process ends, however it ends. Folders whose lock is free are stale and are
// removed when a new instance folder is made. Thread-safe.
class QVFilesManager {
public:
    // applicationFilesDirectory empty: the application-support folder.
    explicit QVFilesManager(QString applicationFilesDirectory = QString());
    ~QVFilesManager();
    QVFilesManager(const QVFilesManager&) = delete;
    QVFilesManager& operator=(const QVFilesManager&) = delete;

    static QVFilesManager& sharedManager();

    QString applicationFilesDirectoryPath();
    // applicationFilesDirectoryPath + "Entities", made when missing.
    QString entitiesDirectoryPath();
    // This instance's private folder below entitiesDirectoryPath (mode 0700),
    // made and locked on first use and again whenever it has gone missing.
    // Empty when it cannot be made.
    QString instanceDirectoryPath();

    // Unlocks and removes this instance's folder (at quit).
    void removeInstanceDirectory();

    // Removes every folder below Entities whose lock no one holds; answers
    // how many went.
    int removeStaleInstanceDirectories();

private:
    QString makeInstanceDirectoryLocked();
    void releaseLocked();

    std::mutex m_mutex;
    QString m_applicationFilesDirectory;
    QString m_instanceDirectory;
    QString m_lockPath;
    int m_lockFd = -1;
};
