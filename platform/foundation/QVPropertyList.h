#pragma once

#include "foundation/QVError.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Property lists (XML and binary) mapped onto QVariant:
//   dict -> QVariantMap, array -> QVariantList, string -> QString, bool -> bool,
//   integer -> qint64, real -> double, data -> QByteArray, date -> QDateTime (UTC).
// Writing also accepts the other integer types, QStringList and QVariantHash.
// Reading detects the format from the content. Outside input never crashes the
// reader: malformed, truncated, too deep or too large input gives an error.
// Stateless; safe on any thread.
namespace QVPropertyList {

enum class Format { XML, Binary };

inline const QString kErrorDomain = QStringLiteral("QVPropertyListErrorDomain");
enum ErrorCode { ErrorMalformed = 1, ErrorUnsupportedValue = 2, ErrorIO = 3, ErrorTooLarge = 4 };

// Nesting deeper than this is refused on read and on write.
constexpr int kMaxDepth = 512;

std::optional<QVariant> fromData(const QByteArray& data, QVError* error = nullptr);
std::optional<QByteArray> toData(const QVariant& value, Format format, QVError* error = nullptr);

std::optional<QVariant> readFile(const QString& path, QVError* error = nullptr);
// Written to a temporary file in the same folder and renamed into place, so
// readers never see a half-written file.
bool writeFile(const QString& path, const QVariant& value, Format format, QVError* error = nullptr);

// Reads a file whose root must be a dictionary.
std::optional<QVariantMap> readDictionaryFile(const QString& path, QVError* error = nullptr);

} // namespace QVPropertyList
