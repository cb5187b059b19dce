/*
 * Maps an image type to its fit size and builds the keys that identify a photo's tasks.
 */
#include "library/tasks/QVImageTypes.h"

#include "foundation/QVStringUtils.h"

QSizeF sizeFromImageType(qint64 type)
{
    switch (type) {
    case QVImageTypeThumbnail: return QSizeF(396, 264);
    case QVImageTypePreview: return QSizeF(2000, 2000);
    default: return QSizeF(0, 0);
    }
}

QString imageKeyAtPath(const QString& path, qint64 typeId, const QString& uuid)
{
    if (path.isEmpty())
        return {};
    // "%lu": the type is written as an unsigned number.
    QString key = QVStringMD5(path) + QLatin1Char('_') + QString::number(quint64(typeId));
    // Tests for null, not empty: an empty non-null UUID still adds a "_".
    if (!uuid.isNull())
        key += QLatin1Char('_') + uuid;
    return key;
}
