#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

// Reads an archive written by QVKeyedArchiver. Input is treated as hostile:
// anything that is not a binary property list with a dictionary at its top,
// or is larger than maxArchiveSize, gives no unarchiver (the property-list
// reader refuses malformed, truncated and too deeply nested input), and
// values are handed out only with the type the caller asks for.
class QVKeyedUnarchiver {
public:
    static constexpr qint64 maxArchiveSize = qint64(1) << 31;

    static std::unique_ptr<QVKeyedUnarchiver> forReadingFromData(const QByteArray& data);

    QStringList allKeys() const { return m_values.keys(); }
    bool containsValueForKey(const QString& key) const { return m_values.contains(key); }
    // The integer under the key, or nothing when absent or not an integer.
    std::optional<qint64> decodeInteger(const QString& key) const;
    // The value under the key (QByteArray for data, QVariantList for arrays,
    // QVariantMap for dictionaries, else the scalar), or nothing.
    std::optional<QVariant> decodeObject(const QString& key) const;

private:
    explicit QVKeyedUnarchiver(QVariantMap values) : m_values(std::move(values)) {}
    QVariantMap m_values;
};
