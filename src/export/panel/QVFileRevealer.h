#pragma once

#include <QDBusConnection>
#include <QStringList>
#include <QUrl>

#include <functional>

// Shows exported files in the desktop's file manager: the freedesktop
// org.freedesktop.FileManager1.ShowItems request on the session bus, and when
// no file manager answers it (no bus, no service, an error), the folder of
// the first file opened with the default application. Asynchronous; main thread.
class QVFileRevealer {
public:
    using FolderOpener = std::function<bool(const QUrl&)>;

    // An empty list does nothing.
    static void revealPaths(const QStringList& paths);
    static void revealPaths(const QStringList& paths, const QDBusConnection& bus, FolderOpener openFolder,
                            std::function<void(bool viaFileManager)> done = {});
};
