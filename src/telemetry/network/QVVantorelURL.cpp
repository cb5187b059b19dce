#include "telemetry/network/QVVantorelURL.h"

#include "foundation/QVMultiversionedHelpers.h"
#include "telemetry/network/QVBackendSettings.h"

#include <QUrl>

namespace {

QString joinedPath(const QString& section, const QString& name)
{
    if (section.isEmpty())
        return name;
    if (name.isEmpty())
        return section;
    QString head = section;
    while (head.endsWith(QLatin1Char('/')))
        head.chop(1);
    QString tail = name;
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    return head + QLatin1Char('/') + tail;
}

} // namespace

QVVantorelURL::QVVantorelURL() : QVURLSerializer(QVBackendSettings::apiScheme(), QVBackendSettings::apiHost()) {}

QVariantMap QVVantorelURL::staticAttributesDic() const
{
    return {
        {QStringLiteral("os"), QStringLiteral("mac")},
        {QStringLiteral("locale"), QVMultiversionedHelpers::localeLanguageCode()},
        {QStringLiteral("version"), QStringLiteral("2.0")},
    };
}

QString QVVantorelURL::URLWithPathAttributesIngoreStaticAttributes(const QString& path, const QVariantMap& attributes,
                                                                   bool ignoreStaticAttributes)
{
    QVVantorelURL url;
    url.setPath(path);
    url.setAttributes(attributes);
    return url.URLString(ignoreStaticAttributes).value_or(QString());
}

QString QVVantorelURL::URLWithPath(const QString& path, const QVariantMap& attributes)
{
    return URLWithPathAttributesIngoreStaticAttributes(path, attributes, false);
}

QString QVVantorelURL::URLWithPath(const QString& path) { return URLWithPath(path, {}); }

QString QVVantorelURL::viewURLWithPath(const QString& path, const QVariantMap& attributes)
{
    return URLWithPath(joinedPath(QStringLiteral("views"), path), attributes);
}

QString QVVantorelURL::viewURLWithPath(const QString& path) { return viewURLWithPath(path, {}); }

QString QVVantorelURL::feedback() { return viewURLWithPath(QStringLiteral("feedback")); }

QString QVVantorelURL::statsForEventType(quint64 type)
{
    static const char* const kNames[] = {"errors", "pc-info", "upload", "download"};
    // Callers pass 0 to 3 only; anything else falls back to the error path
    // rather than building a URL outside the API.
    const char* name = type < 4 ? kNames[type] : kNames[0];
    return URLWithPath(joinedPath(QStringLiteral("stats"), QString::fromLatin1(name)));
}

QUrl QVVantorelURL::toURL(const QString& text) { return QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode); }
