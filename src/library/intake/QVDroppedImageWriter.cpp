/*
 * Saves image bytes from a drop as a file in a temporary folder and returns its path.
 * writeImageFromMimeData() picks the MIME type and passes the bytes to writeImageData(), which
 * checks the type, chooses an unused name and writes the file.
 */
#include "library/intake/QVDroppedImageWriter.h"

#include "foundation/QVLog.h"
#include "library/intake/PasteboardAdditions.h"
#include "library/intake/QVPrivateFolder.h"
#include "library/intake/QVSafeFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

// MIME types of dropped image bytes and the extension their file gets.
const QList<std::pair<QString, QString>> kImageMimeTypes = {
    {QStringLiteral("image/jpeg"), QStringLiteral("jpg")}, {QStringLiteral("image/png"), QStringLiteral("png")},
    {QStringLiteral("image/tiff"), QStringLiteral("tiff")}, {QStringLiteral("image/webp"), QStringLiteral("webp")},
    {QStringLiteral("image/gif"), QStringLiteral("gif")},  {QStringLiteral("image/bmp"), QStringLiteral("bmp")},
};

} // namespace

QVDroppedImageWriter::QVDroppedImageWriter(const QString& parent) : m_parent(parent) {}

QVDroppedImageWriter::~QVDroppedImageWriter() = default;

QString QVDroppedImageWriter::directoryPath()
{
    if (!m_directory) {
        m_directory = QVMakePrivateFolder(m_parent, QStringLiteral("vantorel-drop"), "Cannot make a folder for dropped images");
        // A failed attempt leaves m_directory empty, so the next call tries again.
        if (!m_directory)
            return {};
    }
    return m_directory->path();
}

std::optional<QString> QVDroppedImageWriter::writeImageFromMimeData(const QMimeData& data, const QString& suggestedName)
{
    // The list's order decides when a drop offers several types: with both PNG and BMP, the PNG is
    // taken. The first match is final, even when its bytes turn out to be empty.
    for (const auto& [mime, extension] : kImageMimeTypes)
        if (data.hasFormat(mime))
            return writeImageData(data.data(mime), extension, suggestedName);
    return std::nullopt;
}

std::optional<QString> QVDroppedImageWriter::writeImageData(const QByteArray& bytes, const QString& extension,
                                                            const QString& suggestedName)
{
    const QStringList declared = allBundleTypes();
    if (bytes.isEmpty() || !declared.contains(extension))
        return std::nullopt;
    const QString folder = directoryPath();
    if (folder.isEmpty())
        return std::nullopt;

    QString name = QVSafeFileName(suggestedName);
    // For JPEG bytes, a first suggestion without a declared extension becomes "Dropped Image
    // 1.jpg". The counter advances only when a name is generated.
    if (name.isEmpty() || !declared.contains(QFileInfo(name).suffix().toLower()))
        name = QStringLiteral("Dropped Image %1.%2").arg(++m_count).arg(extension);
    // Never over an earlier drop's file.
    QString path = folder + QLatin1Char('/') + name;
    // If cat.jpg exists, "cat 2.jpg" is tried, then "cat 3.jpg". completeBaseName() keeps inner
    // dots, so a.b.jpg becomes "a.b 2.jpg".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + QFileInfo(name).completeBaseName() + QStringLiteral(" %1.").arg(n)
               + QFileInfo(name).suffix();

    // QSaveFile writes to a temporary file and renames it in commit(), so a failed or short write
    // leaves no partial image at the path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        QVLogError("Cannot write a dropped image to %s", qPrintable(path));
        return std::nullopt;
    }
    return path;
}
