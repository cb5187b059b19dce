/*
 * Joins protocol, host, path and query into URL text, encoding only the query. Static attributes
 * are merged over the given ones at each call, so the stored attributes stay unchanged.
 */
#include "telemetry/network/QVURLSerializer.h"

QVURLSerializer::QVURLSerializer(QString protocolName, QString hostName)
    : m_protocolName(std::move(protocolName)), m_hostName(std::move(hostName))
{
}

std::optional<QString> QVURLSerializer::URLString(bool ignoreStaticAttributes) const
{
    // One of the two being set is enough to go on; the missing one is then simply empty in the
    // text.
    if (m_protocolName.isEmpty() && m_hostName.isEmpty())
        return std::nullopt;
    QVariantMap query = m_attributes;
    if (!ignoreStaticAttributes) {
        const QVariantMap statics = staticAttributesDic();
        for (auto it = statics.cbegin(); it != statics.cend(); ++it)
            query.insert(it.key(), it.value());
    }
    QString text = m_protocolName + QStringLiteral("://") + m_hostName;
    // The path is appended as given after the slash: "v1/items" becomes "/v1/items", and
    // characters that need encoding must already be encoded.
    if (m_path)
        text += QLatin1Char('/') + *m_path;
    if (!query.isEmpty())
        text += QLatin1Char('?') + encodedQuery(query);
    return text;
}

QString QVURLSerializer::encodedQuery(const QVariantMap& attributes)
{
    // QVariantMap iterates its keys in ascending order already.
    QStringList pairs;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        if (it.value().isNull())
            pairs << percentEncoded(it.key());
        else
            pairs << percentEncoded(it.key()) + QLatin1Char('=') + percentEncoded(it.value().toString());
    }
    return pairs.join(QLatin1Char('&'));
}

// Encodes byte by byte, so "é" (C3 A9) becomes "%C3%A9" and a space "%20". "&" and "=" are encoded
// too, which keeps them apart from the separators encodedQuery() adds.
QString QVURLSerializer::percentEncoded(const QString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    QString out;
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_'
            || byte == '~' || byte == '/' || byte == '?';
        if (keep) {
            out += QLatin1Char(static_cast<char>(byte));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(kHex[byte >> 4]);
            out += QLatin1Char(kHex[byte & 0xF]);
        }
    }
    return out;
}
