/*
 * Signs HTTP requests with OAuth 1.0a and HMAC-SHA1. authorizationHeader gathers the oauth_
 * parameters, has signatureBaseString turn them and the request into one canonical text, and has
 * signature key that text with both secrets. The functions keep no state: nonce and timestamp come
 * from the caller, so equal input gives an equal header.
 */
#include "export/smugmug/QVOAuth1.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QUrlQuery>

#include <algorithm>

namespace qvoauth {

// A space becomes %20, not the + of form encoding, which would change the signature.
QByteArray percentEncode(const QString& text) { return QUrl::toPercentEncoding(text, "-._~"); }

QByteArray signatureBaseString(const QByteArray& method, const QUrl& url, const Params& params)
{
    // Encoding comes before sorting because the order is defined on the encoded bytes.
    QList<QPair<QByteArray, QByteArray>> encoded;
    for (const auto& [key, value] : params)
        encoded.append({percentEncode(key), percentEncode(value)});
    // Decoded first so that each value is encoded just once here: %20 in the URL stays %20 instead
    // of becoming %2520.
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        encoded.append({percentEncode(key), percentEncode(value)});
    // Pairs compare by key and then by value, so repeated keys get a fixed order too.
    std::sort(encoded.begin(), encoded.end());
    QByteArray joined;
    for (const auto& [key, value] : encoded) {
        if (!joined.isEmpty())
            joined += '&';
        joined += key + '=' + value;
    }
    // scheme://host[:port]/path, the port only when it is not the scheme's own.
    const QString scheme = url.scheme().toLower();
    // -1 means the URL names no port. https with 443 signs without a port, https with 8443 keeps
    // ":8443".
    const int port = url.port();
    const bool defaultPort = port == -1 || (scheme == QLatin1String("http") && port == 80) ||
                             (scheme == QLatin1String("https") && port == 443);
    const QString baseText = scheme + QStringLiteral("://") + url.host().toLower() +
                             (defaultPort ? QString() : QStringLiteral(":%1").arg(port)) +
                             (url.path().isEmpty() ? QStringLiteral("/") : url.path(QUrl::FullyDecoded));
    // The joined parameters are encoded a second time, so a space that is %20 in joined ends as
    // %2520.
    return method.toUpper() + '&' + percentEncode(baseText) + '&' + percentEncode(QString::fromLatin1(joined));
}

QByteArray signature(const QByteArray& baseString, const QString& consumerSecret, const QString& tokenSecret)
{
    // The '&' stays even when the token secret is empty, as it is before sign-in.
    const QByteArray key = percentEncode(consumerSecret) + '&' + percentEncode(tokenSecret);
    return QMessageAuthenticationCode::hash(baseString, key, QCryptographicHash::Sha1).toBase64();
}

QByteArray authorizationHeader(const QByteArray& method, const QUrl& url, const Credentials& credentials,
                               const Params& extraOAuth, const Params& formParams, const QString& nonce,
                               qint64 timestamp)
{
    Params oauth{{QStringLiteral("oauth_consumer_key"), credentials.consumerKey},
                 {QStringLiteral("oauth_nonce"), nonce},
                 {QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")},
                 {QStringLiteral("oauth_timestamp"), QString::number(timestamp)},
                 {QStringLiteral("oauth_version"), QStringLiteral("1.0")}};
    if (!credentials.token.isEmpty())
        oauth.append({QStringLiteral("oauth_token"), credentials.token});
    oauth.append(extraOAuth);
    // Form parameters are signed but not put in the header. The signature is appended afterwards,
    // as it cannot cover itself.
    const QByteArray signed_ = signature(signatureBaseString(method, url, oauth + formParams), credentials.consumerSecret,
                                         credentials.tokenSecret);
    oauth.append({QStringLiteral("oauth_signature"), QString::fromLatin1(signed_)});
    QByteArray header = "OAuth ";
    for (int i = 0; i < oauth.size(); ++i) {
        if (i)
            header += ", ";
        header += percentEncode(oauth[i].first) + "=\"" + percentEncode(oauth[i].second) + '"';
    }
    return header;
}

} // namespace qvoauth
