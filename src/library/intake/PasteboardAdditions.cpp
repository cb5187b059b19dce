/*
 * Reduces a list of paths to the files with an accepted extension. validURLs() collects the local
 * paths of a drop and passes them to the recursive validateURLs() with a depth of 1 and the
 * extensions the bundle declares.
 */
#include "library/intake/PasteboardAdditions.h"

#include "foundation/QVBundle.h"
#include "library/validation/QVAllowedFileTypes.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

QStringList validURLs(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return validateURLs(paths, allBundleTypes(), 1);
}

QStringList validateURLs(const QStringList& paths, const QStringList& validFileTypes, int deepness)
{
    QStringList valid;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // With deepness 1 a dropped folder is opened, but a subfolder found in it arrives with 0
        // and is judged by its suffix like a file.
        if (deepness > 0 && info.isDir()) {
            QStringList entries;
            const QDir folder(path);
            for (const QString& name :
                 folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
                entries.append(folder.filePath(name));
            valid.append(validateURLs(entries, validFileTypes, deepness - 1));
            continue;
        }
        if (validFileTypes.contains(info.suffix().toLower()))
            valid.append(path);
    }
    return valid;
}

QStringList allBundleTypes() { return QVAllowedFileTypesFromInfo(QVBundle::mainBundle().infoDictionary()); }
