#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QMimeData;
class QTemporaryDir;

// A drop that carries image bytes instead of files (a browser's image): the
// bytes are written to a file in a private folder (mode 0700, made on first
// use, removed with the writer) so the rest of the intake can treat it as a
// dropped file. Main thread.
class QVDroppedImageWriter {
public:
    // parent: where the private folder is made (empty: the system's temporary folder).
    explicit QVDroppedImageWriter(const QString& parent = QString());
    ~QVDroppedImageWriter();

    // The drop's image as a file, or nothing when it carries no image bytes
    // of a type we declare. The suggested name (made safe) is used when it
    // has one of those extensions; otherwise "Dropped Image N.<type>".
    std::optional<QString> writeImageFromMimeData(const QMimeData& data, const QString& suggestedName = QString());
    // The bytes under a file of that extension (lower case, a declared type).
    std::optional<QString> writeImageData(const QByteArray& bytes, const QString& extension,
                                          const QString& suggestedName = QString());

    QString directoryPath();

private:
    QString m_parent;
    std::unique_ptr<QTemporaryDir> m_directory;
    int m_count = 0;
};
