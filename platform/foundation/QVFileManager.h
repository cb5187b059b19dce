#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Folder enumeration for the directory scanner and the styles folder.
//
// Hidden entries (names starting with ".") are skipped, and so is everything
// inside a package. A package is a folder whose name ends in one of
// QVPackageExtensions() (compared without case), the way bundles and photo
// libraries are folders that users see as one file. Symbolic links to folders
// are reported but not entered, so links cannot make the walk loop. Entries
// that cannot be read are skipped and the walk goes on. Entries of one folder
// come in name order. Stateless: any thread, the block runs on the caller's.
using QVFilePathBlock = std::function<void(const QString& path, bool& stop)>;

QStringList QVPackageExtensions();
bool QVIsPackageAtPath(const QString& path);

// skipDirectories: report the folder's own entries only (files and folders
// alike), without descending into subfolders. Otherwise the walk descends
// into every subfolder that is not a package. Setting stop ends the walk.
void QVEnumerateFilePathsInDirectory(const QString& directory, bool skipDirectories, const QVFilePathBlock& block);
// The same with skipDirectories true.
void QVEnumerateFilePathsInDirectory(const QString& directory, const QVFilePathBlock& block);
