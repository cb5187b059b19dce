#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class QTemporaryDir;

// The private folder (mkdtemp, mode 0700) of the temporary share and upload
// files of this run. Files are made with O_CREAT | O_EXCL | O_NOFOLLOW, so a
// name that exists, or a link planted there, is never written through. The
// folder and whatever is left in it go with the object (the shared one at
// quit). Any thread.
class QVShareTempFolder {
public:
    // parent: where the folder is made (empty: the system's temporary folder).
    explicit QVShareTempFolder(QString parent = QString());
    ~QVShareTempFolder();

    static QVShareTempFolder& shared();

    // The folder, made on first use; empty when it cannot be made.
    QString path();
    // A new empty file named after baseName with that extension (baseName,
    // then baseName-2, ...), created exclusively; empty on failure.
    QString createFile(const QString& baseName, const QString& extension);
    void remove(const QStringList& files);
    // Removes the folder now; the next use makes a new one.
    void removeAll();

private:
    QString m_parent;
    std::mutex m_mutex;
    std::unique_ptr<QTemporaryDir> m_folder;
};
