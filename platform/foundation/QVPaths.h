#pragma once

#include <QString>

// The folders the application keeps its files in, on the XDG layout:
//   app-group container   $XDG_DATA_HOME/<group id>
//   application support   $XDG_DATA_HOME/<bundle id>
//   caches                $XDG_CACHE_HOME/<bundle id>
// Folders are made (mode 0700) when asked for; an empty string means the folder
// could not be made or the identifier is not a usable folder name. Safe on any
// thread; the environment is read on every call.
namespace QVPaths {

QString dataHome();   // $XDG_DATA_HOME, else ~/.local/share
QString cacheHome();  // $XDG_CACHE_HOME, else ~/.cache

// The app-group identifier: the container prefix and the bundle identifier joined
// with ".", every ".photoextension" removed.
QString appGroupIdentifier(const QString& containerIdentifier, const QString& bundleIdentifier);

// True when the identifier can name one folder: not empty, not "." or "..", no "/" or NUL.
bool isUsableFolderName(const QString& identifier);

QString containerDirectoryForGroup(const QString& groupIdentifier);
// For the main bundle's identifier when none is given.
QString applicationSupportDirectory(const QString& bundleIdentifier = QString());
QString cachesDirectory(const QString& bundleIdentifier = QString());

} // namespace QVPaths
