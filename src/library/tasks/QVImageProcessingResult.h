#pragma once

#include <QImage>
#include <QString>

// What the processed-image notification carries: the photo, its original at
// the request's type and the enhanced image.
struct QVImageProcessingResult {
    QString path;
    QImage image;
    QImage processedImage;
};
