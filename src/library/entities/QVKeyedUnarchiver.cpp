#include "library/entities/QVKeyedUnarchiver.h"

#include "foundation/QVPropertyList.h"

#include <cstring>

namespace {

quint64 readBigEndian(const uchar* bytes, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// libplist aborts the process on a string object holding a NUL character, so
// such archives are refused before it sees them. Walks the object offset
// table of the binary property list; anything out of bounds is refused too.
bool stringsAreFreeOfNul(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const quint64 size = quint64(data.size());
    if (size < 8 + 32)
        return false;
    const uchar* trailer = bytes + size - 32;
    const int offsetSize = trailer[6];
    const quint64 count = readBigEndian(trailer + 8, 8);
    const quint64 table = readBigEndian(trailer + 24, 8);
    const quint64 objectsEnd = size - 32;
    if (offsetSize < 1 || offsetSize > 8 || table > objectsEnd || count > (objectsEnd - table) / quint64(offsetSize))
        return false;
    for (quint64 i = 0; i < count; ++i) {
        const quint64 offset = readBigEndian(bytes + table + i * quint64(offsetSize), offsetSize);
        if (offset >= objectsEnd)
            return false;
        const int kind = bytes[offset] >> 4;
        if (kind != 0x5 && kind != 0x6)
            continue; // ASCII and UTF-16 strings only
        quint64 length = bytes[offset] & 0xF;
        quint64 start = offset + 1;
        if (length == 0xF) {
            if (start >= objectsEnd || (bytes[start] >> 4) != 0x1)
                return false;
            const int lengthSize = 1 << (bytes[start] & 0xF);
            if (lengthSize > 8 || start + 1 + quint64(lengthSize) > objectsEnd)
                return false;
            length = readBigEndian(bytes + start + 1, lengthSize);
            start += 1 + quint64(lengthSize);
        }
        const quint64 unit = kind == 0x6 ? 2 : 1;
        if (length > (objectsEnd - start) / unit)
            return false;
        for (quint64 at = start; at < start + length * unit; at += unit) {
            if (bytes[at] == 0 && (unit == 1 || bytes[at + 1] == 0))
                return false;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<QVKeyedUnarchiver> QVKeyedUnarchiver::forReadingFromData(const QByteArray& data)
{
    // Archives are always binary; XML or anything else is not one of ours.
    if (data.size() < 8 || data.size() > maxArchiveSize || std::memcmp(data.constData(), "bplist00", 8) != 0)
        return nullptr;
    if (!stringsAreFreeOfNul(data))
        return nullptr;
    const std::optional<QVariant> root = QVPropertyList::fromData(data);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return nullptr;
    return std::unique_ptr<QVKeyedUnarchiver>(new QVKeyedUnarchiver(root->toMap()));
}

std::optional<qint64> QVKeyedUnarchiver::decodeInteger(const QString& key) const
{
    const auto it = m_values.constFind(key);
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
