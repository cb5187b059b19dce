#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Builds URL text from a protocol, a host, an optional path and query
// attributes. Subclasses add the attributes every URL of theirs carries by
// overriding staticAttributesDic(). Made per call; not shared between threads.
class QVURLSerializer {
public:
    QVURLSerializer(QString protocolName, QString hostName);
    virtual ~QVURLSerializer() = default;

    QString protocolName() const { return m_protocolName; }
    QString hostName() const { return m_hostName; }
    std::optional<QString> path() const { return m_path; }
    void setPath(std::optional<QString> path) { m_path = std::move(path); }
    QVariantMap attributes() const { return m_attributes; }
    void setAttributes(QVariantMap attributes) { m_attributes = std::move(attributes); }

    // The attributes every URL of the class carries; a static attribute
    // replaces a given one with the same key.
    virtual QVariantMap staticAttributesDic() const { return {}; }

    // Nullopt when neither protocol nor host is set.
    std::optional<QString> URLString() const { return URLString(false); }
    std::optional<QString> URLString(bool ignoreStaticAttributes) const;

    // Keys sorted, "key=value" pairs joined by "&"; a null value gives the key alone.
    static QString encodedQuery(const QVariantMap& attributes);
    // UTF-8 bytes; keeps ASCII letters, digits and "-._~/?" as they are.
    static QString percentEncoded(const QString& text);

private:
    QString m_protocolName;
    QString m_hostName;
    std::optional<QString> m_path;
    QVariantMap m_attributes;
};
