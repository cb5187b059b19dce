#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// OAuth 1.0a request signing (HMAC-SHA1, RFC 5849).
namespace qvoauth {

using Params = QList<QPair<QString, QString>>;

QByteArray percentEncode(const QString& text);
// The signature base string: method, the URL without query, and every
// parameter (the URL's query, form parameters and the oauth_ ones) sorted.
QByteArray signatureBaseString(const QByteArray& method, const QUrl& url, const Params& params);
QByteArray signature(const QByteArray& baseString, const QString& consumerSecret, const QString& tokenSecret);

struct Credentials {
    QString consumerKey;
    QString consumerSecret;
    QString token;       // empty before sign-in
    QString tokenSecret;
};

// The Authorization header of a request. extraOAuth holds oauth_callback or
// oauth_verifier where the step needs them; formParams the body's
// parameters of a form request.
QByteArray authorizationHeader(const QByteArray& method, const QUrl& url, const Credentials& credentials,
                               const Params& extraOAuth, const Params& formParams, const QString& nonce,
                               qint64 timestamp);

} // namespace qvoauth
