/*
 * Keeps a validated path list and a pending one, and moves paths from the second to the first as
 * validation results arrive. Additions are written to the library as well as to the local list,
 * while a deletion notice works the other way and copies the library's list back. The pending list
 * is touched only under its mutex, which is released before validated paths are added.
 */
#include "window/main/QVExportImageDatasource.h"

#include "core/QVApp.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVNotificationCenter.h"
#include "window/main/QVWindowLibrary.h"

#include <QSet>

namespace {

// Keeps the first occurrence of a path, in input order, and drops empty ones: {a, "", b, a} with b
// excluded gives {a}.
QStringList uniqueNotIn(const QStringList& paths, const QSet<QString>& excluded)
{
    QStringList result;
    QSet<QString> seen = excluded;
    for (const QString& path : paths) {
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        result << path;
    }
    return result;
}

} // namespace

QVExportImageDatasource::QVExportImageDatasource(const QStringList& paths, QVWindowLibrary& library)
    : m_library(library), m_paths(uniqueNotIn(paths, {}))
{
    m_library.setImagesPaths(m_paths, false);
    subscribeForChanges();
}

QVExportImageDatasource::~QVExportImageDatasource() { unsubscribe(); }

void QVExportImageDatasource::subscribeForChanges()
{
    // The handler can still be queued on the main thread when this object is destroyed; the
    // QPointer then reads null and the call is skipped.
    QPointer<QVExportImageDatasource> self(this);
    m_deleteToken = QVNotificationCenter::defaultCenter().addObserver(
        kQVAppDidDeleteSourceItem, {}, this, [self](const QVNotification&) {
            QVDispatchOnMainThread([self] {
                if (self)
                    self->copyPathsAndNotify();
            });
        });
}

void QVExportImageDatasource::addPaths(const QStringList& paths)
{
    const QStringList current = this->paths();
    const QStringList added = uniqueNotIn(paths, QSet<QString>(current.begin(), current.end()));
    m_library.addImageWithPaths(added);
    m_paths = current + added;
}

void QVExportImageDatasource::addPathsWithoutValidation(const QStringList& paths)
{
    // The library is asked before the lock is taken, so the mutex is not held during that call.
    const QStringList fresh = m_library.pathWithoutAddedPaths(paths);
    std::lock_guard lock(m_pendingMutex);
    const QSet<QString> pending(m_mutablePathsWithoutValidation.begin(), m_mutablePathsWithoutValidation.end());
    m_mutablePathsWithoutValidation += uniqueNotIn(fresh, pending);
}

void QVExportImageDatasource::removePathsWithoutValidation(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const QSet<QString> gone(paths.begin(), paths.end());
    std::lock_guard lock(m_pendingMutex);
    m_mutablePathsWithoutValidation.removeIf([&gone](const QString& p) { return gone.contains(p); });
}

void QVExportImageDatasource::upatePaths(const QStringList& given, bool isValid)
{
    // Only paths still pending join: one removed while it was being validated
    // (validation can only be cancelled as a whole) must not come back.
    QStringList paths;
    {
        // Matches come out in pending order and leave the pending list whether valid or not. Given
        // {a, b} with {b, c} pending, paths becomes {b} and {c} stays pending.
        const QSet<QString> gone(given.begin(), given.end());
        std::lock_guard lock(m_pendingMutex);
        for (const QString& p : std::as_const(m_mutablePathsWithoutValidation))
            if (gone.contains(p))
                paths << p;
        m_mutablePathsWithoutValidation.removeIf([&gone](const QString& p) { return gone.contains(p); });
    }
    if (!isValid || paths.isEmpty())
        return;
    if (QVIsMainThread()) {
        addPaths(paths);
        return;
    }
    QPointer<QVExportImageDatasource> self(this);
    QVDispatchAsyncMain([self, paths] {
        if (self)
            self->addPaths(paths);
    });
}

QStringList QVExportImageDatasource::pathsWithoutValidation() const
{
    std::lock_guard lock(m_pendingMutex);
    return m_mutablePathsWithoutValidation;
}

void QVExportImageDatasource::clearPathsWithoutValidation()
{
    std::lock_guard lock(m_pendingMutex);
    m_mutablePathsWithoutValidation.clear();
}

void QVExportImageDatasource::saveTempPath(const QString& path)
{
    // Replaces the earlier path, so the list holds at most one entry.
    if (!path.isEmpty())
        m_tempPaths = QStringList{path};
}

std::optional<QStringList> QVExportImageDatasource::validateFilenames(
    QVWindowLibrary& library, const QStringList& paths, const std::function<void(const QString&, bool, bool*)>& handler)
{
    // Filtering first means that paths already in the source list are not validated again.
    return library.validatedFilenames(library.pathWithoutAddedPaths(paths), handler);
}

void QVExportImageDatasource::copyPathsAndNotify()
{
    // The copy comes before the notification so that a delegate calling paths() sees the refreshed
    // list.
    m_paths = m_library.imagesPaths();
    if (m_delegate && m_delegate->respondsToExportImagePathsDidChange())
        m_delegate->exportImagePathsDidChange(this);
}
