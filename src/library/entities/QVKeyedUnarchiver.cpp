/*
 * Parses the archive once, in the factory, and keeps the resulting map; the decode methods are
 * then plain lookups in which an empty result means the key gave nothing usable.
 */
#include "library/entities/QVKeyedUnarchiver.h"

#include "foundation/QVPropertyList.h"

#include <cstring>

std::unique_ptr<QVKeyedUnarchiver> QVKeyedUnarchiver::forReadingFromData(const QByteArray& data)
{
    // Archives are always binary; XML or anything else is not one of ours.
    if (data.size() < 8 || data.size() > maxArchiveSize || std::memcmp(data.constData(), "bplist00", 8) != 0)
        return nullptr;
    const std::optional<QVariant> root = QVPropertyList::fromData(data);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return nullptr;
    return std::unique_ptr<QVKeyedUnarchiver>(new QVKeyedUnarchiver(root->toMap()));
}

std::optional<qint64> QVKeyedUnarchiver::decodeInteger(const QString& key) const
{
    const auto it = m_values.constFind(key);
    // The stored type must be exactly LongLong: a double or a string under the key gives nothing,
    // where toLongLong() alone would convert it or return 0.
    if (it == m_values.cend() || it->typeId() != QMetaType::LongLong)
        return std::nullopt;
    return it->toLongLong();
}

std::optional<QVariant> QVKeyedUnarchiver::decodeObject(const QString& key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}
