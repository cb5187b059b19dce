/*
 * Writes an entity into a fresh archiver through the virtual encodeWithCoder, so fields added by
 * overrides land in the same archive.
 */
#include "library/entities/QVEntity.h"

#include "library/entities/QVKeyedArchiver.h"
#include "library/entities/QVKeyedUnarchiver.h"

const QString QVEntity::versionKey = QStringLiteral("Version");

QByteArray QVEntity::entityData() const
{
    QVKeyedArchiver coder;
    encodeWithCoder(coder);
    return coder.finishEncoding();
}

void QVEntity::encodeWithCoder(QVKeyedArchiver& coder) const
{
    coder.encodeInteger(currentVersion(), versionKey);
}

bool QVEntity::initWithCoder(const QVKeyedUnarchiver& coder)
{
    const std::optional<qint64> version = coder.decodeInteger(versionKey);
    // Versions must be equal: an archive of version 1 is refused by a class at version 2, not
    // converted.
    return version && *version == currentVersion();
}
