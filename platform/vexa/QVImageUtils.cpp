/*
 * Answers questions about image files by handing the work to qvdecode, keeping no state between
 * calls.
 */
#include "vexa/QVImageUtils.h"

#include "vexa/engine/QVDecoder.h"

QSizeF QVImageUtils::sizeForImageWithPath(const QString& path)
{
    const std::optional<QVImageHeader> header = qvdecode::readHeader(path);
    return header ? QSizeF(header->size) : QSizeF(0, 0);
}

QImage QVImageUtils::thumbnailJPEGFromImageAtPath(const QString& path, int size)
{
    if (size <= 0)
        return {};
    QImage thumbnail = qvdecode::embeddedThumbnail(path, size);
    if (!thumbnail.isNull())
        return thumbnail;
    // The square box caps the longer side in either orientation: with size 300, a 6000x4000 photo
    // has to fit 300x200 and a 4000x6000 one 200x300.
    const std::shared_ptr<QVSourceImage> source = qvdecode::decode(path, QSize(size, size), nullptr);
    return source ? qvdecode::toQImage8(*source) : QImage();
}

bool QVImageUtils::canOpenImageAtURL(const QString& path, QVError* error)
{
    return qvdecode::readHeader(path, error).has_value();
}

bool QVImageUtils::isRawImage(const QString& path) { return qvdecode::isRawExtension(path); }
