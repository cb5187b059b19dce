#pragma once

#include "telemetry/network/QVURLSerializer.h"

#include <QtGlobal>

class QUrl;

// Every backend URL: "https", the API host setting, a path and the attributes
// "os", "locale" and "version" that every request carries. Builders return the
// URL text; callers make the QUrl (see toURL()).
class QVVantorelURL : public QVURLSerializer {
public:
    QVVantorelURL();

    QVariantMap staticAttributesDic() const override;

    static QString URLWithPathAttributesIngoreStaticAttributes(const QString& path, const QVariantMap& attributes,
                                                               bool ignoreStaticAttributes);
    static QString URLWithPath(const QString& path, const QVariantMap& attributes);
    static QString URLWithPath(const QString& path);
    static QString viewURLWithPath(const QString& path, const QVariantMap& attributes);
    static QString viewURLWithPath(const QString& path);
    static QString feedback();
    // Event types 0 to 3: "errors", "pc-info", "upload", "download" under "stats".
    static QString statsForEventType(quint64 type);

    // The URL object for builder text, keeping its percent-encoding as it is.
    static QUrl toURL(const QString& text);
};
