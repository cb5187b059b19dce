/*
 * Checks one photo file without keeping state: extension and readability in one test, pixel size
 * in another, so a caller that needs both must run both.
 */
#include "library/validation/QVImageHelpers.h"

#include "vexa/QVImageUtils.h"

#include <QFileInfo>

bool QVImageHelpers::validateImageAtPath(const QString& path, QVError* error)
{
    // The suffix is the part after the last dot, so "a.b.kdc" is refused as "kdc" without the file
    // being opened.
    if (exceptionalImageTypes().contains(QFileInfo(path).suffix())) {
        assingError(error, ErrorCodeRefusedType);
        return false;
    }
    if (!QVImageUtils::canOpenImageAtURL(path)) {
        assingError(error, ErrorCodeCannotOpen);
        return false;
    }
    return true;
}

bool QVImageHelpers::validateImageAtPath(const QString& path)
{
    return validateImageAtPath(path, nullptr);
}

QSizeF QVImageHelpers::sizeForPath(const QString& path)
{
    return QVImageUtils::sizeForImageWithPath(path);
}

bool QVImageHelpers::validateSize(const QSizeF& size)
{
    const double w = size.width();
    const double h = size.height();
    // 700 x 900 fails the first pair on width but passes the second; 700 x 700 fails both.
    return (w >= kMinimumLongSide && h >= kMinimumShortSide) || (w >= kMinimumShortSide && h >= kMinimumLongSide);
}

bool QVImageHelpers::validateSizeForPath(const QString& path)
{
    return validateSize(sizeForPath(path));
}

const QStringList& QVImageHelpers::exceptionalImageTypes()
{
    static const QStringList types = {QStringLiteral("x3f"), QStringLiteral("kdc"), QStringLiteral("exr")};
    return types;
}

void QVImageHelpers::assingError(QVError* error, int code)
{
    if (error)
        *error = QVError(kErrorDomain, code);
}
