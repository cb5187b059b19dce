#pragma once

#include "foundation/QVError.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QVBatchSettingsFormat;

// Writes one image of a preset-driven export with the source file's
// metadata completed by the preset's format. Any thread; the collision block
// runs on the calling thread.
class QVImageSaver {
public:
    // Given a path that exists, answers the path to write instead (the same
    // path means replace it).
    using FilenameCollisionBlock = std::function<QString(const QString& path)>;

    // Null on success, else an error of domain "com.quorbel.image": 1000 for
    // an image that cannot be read, 1001 when the file was not written.
    // shouldOverwrite NO and the file present: the block's answer is
    // written; without a block nothing is replaced (error 1001, EEXIST).
    // writtenPath, when given, receives the path actually written.
    static std::optional<QVError> saveImage(const QImage& image, const QString& fromPath, const QString& toPath,
                                            const QString& imageType, bool shouldOverwrite,
                                            const QVBatchSettingsFormat* formatOptions,
                                            const FilenameCollisionBlock& filenameCollisionBlock,
                                            const QByteArray& iccProfile = QByteArray(), QString* writtenPath = nullptr);
    static std::optional<QVError> saveImage(const QImage& image, const QString& fromPath, const QString& toPath,
                                            const QString& imageType);
    static QVError imageSourceError();
};
