/*
 * Hashes the text as UTF-8 cut at its first NUL, so strings differing only after it share a
 * digest.
 */
#include "foundation/QVStringUtils.h"

#include <QCryptographicHash>

QString QVStringMD5(const QString& string)
{
    QByteArray bytes = string.toUtf8();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}
