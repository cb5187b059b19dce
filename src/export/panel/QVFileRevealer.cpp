/*
 * Asks the desktop's file manager over D-Bus to show the given files, and opens a folder instead
 * when that request cannot be made or fails. The short overload supplies the session bus and the
 * default folder opener; the long one does the work and reports through done which way was taken.
 */
#include "export/panel/QVFileRevealer.h"

#include "desktop/QVURLOpener.h"
#include "foundation/QVLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>

#include <memory>

void QVFileRevealer::revealPaths(const QStringList& paths)
{
    revealPaths(paths, QDBusConnection::sessionBus(), [](const QUrl& url) { return QVURLOpener::openURL(url); });
}

void QVFileRevealer::revealPaths(const QStringList& paths, const QDBusConnection& bus, FolderOpener openFolder,
                                 std::function<void(bool)> done)
{
    if (paths.isEmpty())
        return;
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(paths.first()).absolutePath());
    // Captures copies because it may run from the reply handler, long after this call has
    // returned.
    auto fallBack = [folder, openFolder, done] {
        if (openFolder)
            openFolder(folder);
        if (done)
            done(false);
    };
    // Without a bus the fallback runs at once, so done is called before revealPaths returns.
    if (!bus.isConnected()) {
        fallBack();
        return;
    }
    QStringList uris;
    for (const QString& path : paths)
        uris << QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded()); // a valid URI: spaces escaped
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << uris << QString();
    // Bounded, and never waited for on the main thread.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    // The watcher has no parent, so the handler itself must release it. A call that gets no answer
    // within 5000 ms also finishes, as an error, and ends in the fallback.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, fallBack, done] {
        watcher->deleteLater();
        QDBusPendingReply<> reply = *watcher;
        if (reply.isError()) {
            QVLogInfo("no file manager took the exported files (%s); opening their folder",
                      qPrintable(reply.error().name()));
            fallBack();
        } else if (done) {
            done(true);
        }
    });
}
