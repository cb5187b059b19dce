/*
 * Reads typed values out of a variant map, turning a missing key or an unsuitable type into zero,
 * false or nullopt. The number, flag and text readers convert between scalar types after
 * isScalar() has let the value through, while data() and dictionary() accept one exact type and
 * convert nothing.
 */
#include "export/batch/QVBatchPlistValues.h"

#include <cmath>

namespace QVBatchPlistValues {

namespace {

// Keeps out lists, maps and byte arrays, and also the invalid variant that a missing key yields.
bool isScalar(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

} // namespace

qint64 integer(const QVariantMap& dic, const QString& key)
{
    const QVariant v = dic.value(key);
    if (!isScalar(v))
        return 0;
    // The cast drops the fraction: 2.7 gives 2 and -2.7 gives -2.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // Out-of-range reals would be undefined behaviour as integers.
        return std::isfinite(d) && std::fabs(d) < 9.2e18 ? qint64(d) : 0;
    }
    // Values above the signed range turn negative here, and unsignedInteger() casts them back to
    // the original number.
    if (v.typeId() == QMetaType::ULongLong)
        return qint64(v.toULongLong());
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    // Reached by text that isn't a whole number, such as "1e3", which gives 1000.
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) && std::fabs(d) < 9.2e18 ? qint64(d) : 0;
}

quint64 unsignedInteger(const QVariantMap& dic, const QString& key)
{
    return quint64(integer(dic, key));
}

double real(const QVariantMap& dic, const QString& key)
{
    const QVariant v = dic.value(key);
    if (!isScalar(v))
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

bool flag(const QVariantMap& dic, const QString& key)
{
    const QVariant v = dic.value(key);
    if (!isScalar(v))
        return false;
    // QVariant's own conversion would take "no" as true; here text counts as true just for "yes",
    // "true" or a non-zero whole number.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("yes") || s == QLatin1String("true") || s.toLongLong() != 0;
    }
    return v.toBool();
}

std::optional<QString> string(const QVariantMap& dic, const QString& key)
{
    const auto it = dic.constFind(key);
    if (it == dic.constEnd() || !isScalar(*it))
        return std::nullopt;
    // Numbers and booleans become text, so 12 reads as "12".
    return it->toString();
}

std::optional<QByteArray> data(const QVariantMap& dic, const QString& key)
{
    const auto it = dic.constFind(key);
    if (it == dic.constEnd() || it->typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return it->toByteArray();
}

std::optional<QVariantMap> dictionary(const QVariantMap& dic, const QString& key)
{
    const auto it = dic.constFind(key);
    if (it == dic.constEnd() || it->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return it->toMap();
}

} // namespace QVBatchPlistValues
