/*
 * Resolves where one exported image goes and hands it to the writer. The image is checked first,
 * then its properties are gathered from the source path and optional format. A name collision is
 * settled before the write options are built, because the answer decides both the path and whether
 * replacing is allowed.
 */
#include "export/saving/QVImageSaver.h"

#include "export/batch/QVBatchSettingsFormat.h"
#include "export/saving/QVExportManagerHelper.h"
#include "export/saving/QVImageWriter.h"

#include <QFileInfo>

QVError QVImageSaver::imageSourceError()
{
    return QVError(QVImageWriter::kErrorDomain, QVImageWriter::kErrorCreateImageSource,
                   {{QStringLiteral("NSLocalizedDescription"), QStringLiteral("Failed to create image source")}});
}

// Short form: overwrites the target, uses no format and asks no collision block.
std::optional<QVError> QVImageSaver::saveImage(const QImage& image, const QString& fromPath, const QString& toPath,
                                               const QString& imageType)
{
    return saveImage(image, fromPath, toPath, imageType, true, nullptr, {});
}

std::optional<QVError> QVImageSaver::saveImage(const QImage& image, const QString& fromPath, const QString& toPath,
                                               const QString& imageType, bool shouldOverwrite,
                                               const QVBatchSettingsFormat* formatOptions,
                                               const FilenameCollisionBlock& filenameCollisionBlock,
                                               const QByteArray& iccProfile, QString* writtenPath)
{
    if (image.isNull())
        return imageSourceError();
    const QVariantMap properties = formatOptions
                                       ? QVExportManagerHelper::imagePropertiesForImage(image, fromPath, *formatOptions)
                                       : QVExportManagerHelper::imagePropertiesForImage(image, fromPath);
    QString path = toPath;
    bool replace = shouldOverwrite;
    // exists() follows links, so a link whose target is gone needs the separate isSymLink() test
    // to count as a collision.
    if (!shouldOverwrite && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && filenameCollisionBlock) {
        path = filenameCollisionBlock(path);
        // The block answering the same path is the user's "Overwrite".
        replace = path == toPath;
    }
    QVImageWriteOptions options = QVImageWriter::optionsFromProperties(imageType, properties);
    // optionsFromProperties leaves the profile and the replace rule at their defaults, so both are
    // set here. If the block picked a different name that is also taken, replace is false and the
    // write fails with EEXIST.
    options.iccProfile = iccProfile;
    options.replaceExisting = replace;
    if (auto error = QVImageWriter::writeImage(image, path, options))
        return error;
    if (writtenPath)
        *writtenPath = path;
    return std::nullopt;
}
