#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

// Image types: the number is part of every task key and selects the entity
// kinds of the cache.
enum QVImageType : qint64 {
    QVImageTypeThumbnail = 0,     // gallery cells, fitted into 396 x 264
    QVImageTypePreview = 1,       // single-image screen, fitted into 2000 x 2000
    QVImageTypeFullSize = 2,      // export; no fitting
    QVImageTypeLensedPreview = 3, // only read back from the cache
};

// Request priorities 1 (lowest) to 5 (reprocessing after a style change).
enum QVProcessingPriority : qint64 {
    QVProcessingPriorityLowest = 1,
    QVProcessingPriorityDefault = 2,
    QVProcessingPriorityLoading = 3,
    QVProcessingPriorityInteractive = 4,
    QVProcessingPriorityStyleReload = 5,
};

// All types of a photo: 0, 1 and 2, in that order (3 is not among them).
inline const QList<qint64> QVImageTypesAll = {QVImageTypeThumbnail, QVImageTypePreview, QVImageTypeFullSize};

// The fit size of a type; the zero size (use the image's own size) for every
// type but 0 and 1.
QSizeF sizeFromImageType(qint64 type);

// MD5 of the path, "_" and the type, then "_" and the UUID when one is given.
// A null or empty path gives no key (a null string). The processed-image
// notification always uses the form without UUID.
QString imageKeyAtPath(const QString& path, qint64 typeId, const QString& uuid = QString());
