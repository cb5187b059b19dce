#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Numeric conversion of property-list values as the preset readers use it: a
// missing or unconvertible number counts as 0, a missing flag as NO. Strings
// accept numbers (written as text); dictionaries and lists are never a string.
namespace QVBatchPlistValues {

qint64 integer(const QVariantMap& dic, const QString& key);
quint64 unsignedInteger(const QVariantMap& dic, const QString& key);
double real(const QVariantMap& dic, const QString& key);
bool flag(const QVariantMap& dic, const QString& key);
std::optional<QString> string(const QVariantMap& dic, const QString& key);
std::optional<QByteArray> data(const QVariantMap& dic, const QString& key);
// Absent unless the value is a dictionary.
std::optional<QVariantMap> dictionary(const QVariantMap& dic, const QString& key);

} // namespace QVBatchPlistValues
