/*
 * Talks to SmugMug over signed, asynchronous HTTP requests. Sign-in takes two calls in order:
 * requestSignIn stores a request token, and completeSignIn trades it with the user's code for the
 * tokens that sign later calls. fetchAlbums and upload rely on those tokens, set by completeSignIn
 * or setTokens. Requests go out through send, and their replies are first checked by replyError,
 * so signing and error texts each live in one place.
 */
#include "export/smugmug/QVSmugMugClient.h"

#include "foundation/QVUserDefaults.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace {
// Code 1 covers set-up, file and answer-content failures, 2 a cancelled request, and 3 a network
// or HTTP failure.
QVError smugMugError(const QString& text, int code = 1)
{
    return QVError(QStringLiteral("QVSmugMugErrorDomain"), code, {{QStringLiteral("NSLocalizedDescription"), text}});
}

// Replaces the whole path, so a path in the host setting is lost while its scheme and port are
// kept.
QUrl endpoint(const QUrl& host, const QString& path)
{
    QUrl url = host;
    url.setPath(path);
    return url;
}
} // namespace

QVSmugMugConfig QVSmugMugConfig::fromSettings(QVUserDefaults* defaults)
{
    QVUserDefaults& d = defaults ? *defaults : QVUserDefaults::standard();
    QVSmugMugConfig config;
    config.apiKey = d.stringForKey(kAPIKeyKey);
    config.apiSecret = d.stringForKey(kAPISecretKey);
    // An empty host setting leaves the default from the struct. The key and secret have no
    // default, and isSetUp reports them missing when empty.
    if (const QString host = d.stringForKey(kAPIHostKey); !host.isEmpty())
        config.apiHost = QUrl(host);
    if (const QString host = d.stringForKey(kUploadHostKey); !host.isEmpty())
        config.uploadHost = QUrl(host);
    return config;
}

// A network manager passed in is not owned here and must outlive the client's use of it; one made
// here is a child of the client. Passing a fixed nonce and clock makes the signatures repeatable.
QVSmugMugClient::QVSmugMugClient(QVSmugMugConfig config, QNetworkAccessManager* network, Nonce nonce, Clock clock,
                                 QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_network(network ? network : new QNetworkAccessManager(this)),
      m_nonce(std::move(nonce)), m_clock(std::move(clock))
{
    // 64 random bits in base 36, at most 13 characters.
    if (!m_nonce)
        m_nonce = [] { return QString::number(QRandomGenerator::system()->generate64(), 36); };
    if (!m_clock)
        m_clock = [] { return QDateTime::currentSecsSinceEpoch(); };
}

QVSmugMugClient::~QVSmugMugClient() = default;

// Signs and sends one request, taking a new nonce and timestamp each time. The body takes no part
// in the signature: no form parameters are handed to the signer. The caller has to connect to the
// reply and delete it.
QNetworkReply* QVSmugMugClient::send(const QByteArray& method, const QUrl& url, const qvoauth::Params& extraOAuth,
                                     const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers)
{
    qvoauth::Credentials credentials{m_config.apiKey, m_config.apiSecret, m_tokens.token, m_tokens.secret};
    // The request token signs only the exchange for the user's tokens, recognised by
    // oauth_verifier being the first extra parameter, so a caller must keep it first. Once valid
    // user tokens are set, they are used instead.
    if (!m_tokens.isValid() && m_requestToken.isValid() && !extraOAuth.isEmpty() &&
        extraOAuth.first().first == QLatin1String("oauth_verifier")) {
        credentials.token = m_requestToken.token;
        credentials.tokenSecret = m_requestToken.secret;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Authorization",
                         qvoauth::authorizationHeader(method, url, credentials, extraOAuth, {}, m_nonce(), m_clock()));
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    if (method == "POST")
        return m_network->post(request, body);
    return m_network->sendCustomRequest(request, method, body);
}

// Returns nothing when the reply succeeded. It looks at the transport and status only; callers
// judge the content of the answer themselves.
std::optional<QVError> QVSmugMugClient::replyError(QNetworkReply* reply)
{
    // Stays 0 when no HTTP answer arrived, for example when the host was not found.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested before the general case, because a cancel is also an error other than NoError and
    // would come out with code 3.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return smugMugError(QStringLiteral("The upload was cancelled"), 2);
    if (reply->error() != QNetworkReply::NoError || status >= 400)
        return smugMugError(QStringLiteral("SmugMug answered %1: %2").arg(status).arg(reply->errorString()), 3);
    return std::nullopt;
}

void QVSmugMugClient::requestSignIn(std::function<void(std::optional<QVError>, const QUrl&)> completion)
{
    // This completion runs before requestSignIn returns; the others come from the event loop.
    if (!m_config.isSetUp()) {
        completion(smugMugError(QStringLiteral("SmugMug is not set up")), QUrl());
        return;
    }
    // Without valid user tokens the request is signed by the application's key alone, and
    // completeSignIn can later pick the request token. The earlier tokens are gone even if this
    // sign-in fails.
    m_tokens = {};
    QNetworkReply* reply = send("POST", endpoint(m_config.apiHost, QStringLiteral("/services/oauth/1.0a/getRequestToken")),
                                {{QStringLiteral("oauth_callback"), QStringLiteral("oob")}});
    // Having this as the context drops the connection when the client is destroyed, so the lambda
    // never touches a dead client.
    connect(reply, &QNetworkReply::finished, this, [this, reply, completion] {
        reply->deleteLater();
        if (auto error = replyError(reply)) {
            completion(error, QUrl());
            return;
        }
        // The answer is form text such as oauth_token=a&oauth_token_secret=b, which parses like a
        // URL query.
        const QUrlQuery answer(QString::fromUtf8(reply->readAll()));
        m_requestToken = {answer.queryItemValue(QStringLiteral("oauth_token")),
                          answer.queryItemValue(QStringLiteral("oauth_token_secret"))};
        if (!m_requestToken.isValid()) {
            completion(smugMugError(QStringLiteral("SmugMug gave no sign-in token")), QUrl());
            return;
        }
        QUrl authorize = endpoint(m_config.apiHost, QStringLiteral("/services/oauth/1.0a/authorize"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("oauth_token"), m_requestToken.token);
        query.addQueryItem(QStringLiteral("Access"), QStringLiteral("Full"));
        query.addQueryItem(QStringLiteral("Permissions"), QStringLiteral("Add"));
        authorize.setQuery(query);
        completion(std::nullopt, authorize);
    });
}

void QVSmugMugClient::completeSignIn(const QString& verifier,
                                     std::function<void(std::optional<QVError>, const QVSmugMugTokens&)> completion)
{
    // Needs the request token stored by requestSignIn. The code is trimmed because pasted text
    // often carries spaces or a line break.
    QNetworkReply* reply = send("POST", endpoint(m_config.apiHost, QStringLiteral("/services/oauth/1.0a/getAccessToken")),
                                {{QStringLiteral("oauth_verifier"), verifier.trimmed()}});
    connect(reply, &QNetworkReply::finished, this, [this, reply, completion] {
        reply->deleteLater();
        if (auto error = replyError(reply)) {
            completion(error, {});
            return;
        }
        const QUrlQuery answer(QString::fromUtf8(reply->readAll()));
        const QVSmugMugTokens tokens{answer.queryItemValue(QStringLiteral("oauth_token")),
                                     answer.queryItemValue(QStringLiteral("oauth_token_secret"))};
        if (!tokens.isValid()) {
            completion(smugMugError(QStringLiteral("SmugMug did not sign you in")), {});
            return;
        }
        // Set before the completion runs, so that the completion can already send requests signed
        // as the user.
        m_tokens = tokens;
        m_requestToken = {};
        completion(std::nullopt, tokens);
    });
}

// Takes two requests: the first asks who is signed in and where that user's albums are, the second
// fetches the list from that address. An error in either one ends the chain with a single
// completion call.
void QVSmugMugClient::fetchAlbums(std::function<void(std::optional<QVError>, const QList<QVSmugMugAlbum>&)> completion)
{
    QNetworkReply* user = send("GET", endpoint(m_config.apiHost, QStringLiteral("/api/v2!authuser")), {});
    connect(user, &QNetworkReply::finished, this, [this, user, completion] {
        user->deleteLater();
        if (auto error = replyError(user)) {
            completion(error, {});
            return;
        }
        // A missing level or invalid JSON gives empty objects all the way down, so every malformed
        // answer ends in the empty albumsPath check.
        const QJsonObject me = QJsonDocument::fromJson(user->readAll()).object().value("Response").toObject().value("User").toObject();
        const QString albumsPath = me.value("Uris").toObject().value("UserAlbums").toObject().value("Uri").toString();
        if (albumsPath.isEmpty()) {
            completion(smugMugError(QStringLiteral("SmugMug sent no album list")), {});
            return;
        }
        QNetworkReply* albums = send("GET", endpoint(m_config.apiHost, albumsPath), {});
        connect(albums, &QNetworkReply::finished, this, [albums, completion] {
            albums->deleteLater();
            if (auto error = replyError(albums)) {
                completion(error, {});
                return;
            }
            // An answer without an Album array gives an empty list and no error.
            QList<QVSmugMugAlbum> list;
            const QJsonArray entries =
                QJsonDocument::fromJson(albums->readAll()).object().value("Response").toObject().value("Album").toArray();
            for (const QJsonValue& entry : entries)
                list.append({entry.toObject().value("Name").toString(), entry.toObject().value("Uri").toString()});
            completion(std::nullopt, list);
        });
    });
}

void QVSmugMugClient::upload(const QString& filePath, const QString& albumUri, const QString& name,
                             std::function<void(qint64, qint64)> progress,
                             std::function<void(std::optional<QVError>, const QString&)> completion)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        completion(smugMugError(QStringLiteral("%1 cannot be read").arg(QFileInfo(filePath).fileName())), QString());
        return;
    }
    // Read whole, because the MD5 of the content goes in a header that is sent ahead of the body.
    const QByteArray body = file.readAll();
    // The name "Beach" is sent as "Beach.jpg"; with no name the file keeps its own.
    const QString fileName = name.isEmpty() ? QFileInfo(filePath).fileName() : name + QStringLiteral(".jpg");
    QNetworkReply* reply =
        send("POST", endpoint(m_config.uploadHost, QStringLiteral("/")), {}, body,
             {{"Content-Type", "image/jpeg"},
              {"Content-MD5", QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex()},
              {"X-Smug-AlbumUri", albumUri.toUtf8()},
              {"X-Smug-FileName", fileName.toUtf8()},
              {"X-Smug-ResponseType", "JSON"},
              {"X-Smug-Version", "v2"}});
    // Remembers just the latest upload for cancelUpload. The QPointer turns null once the reply is
    // deleted.
    m_upload = reply;
    if (progress)
        connect(reply, &QNetworkReply::uploadProgress, this, [progress](qint64 sent, qint64 total) { progress(sent, total); });
    connect(reply, &QNetworkReply::finished, this, [reply, completion] {
        reply->deleteLater();
        if (auto error = replyError(reply)) {
            completion(error, QString());
            return;
        }
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        // A successful HTTP status is not enough: the photo counts as taken only when stat is
        // "ok". Otherwise the service's own message is reported, or the fixed text if it sent
        // none.
        if (answer.value("stat").toString() != QLatin1String("ok")) {
            completion(smugMugError(answer.value("message").toString(QStringLiteral("SmugMug refused the photo"))), QString());
            return;
        }
        completion(std::nullopt, answer.value("Image").toObject().value("ImageUri").toString());
    });
}

void QVSmugMugClient::cancelUpload()
{
    // abort() finishes the reply with OperationCanceledError, so upload's finished handler still
    // runs and reports code 2.
    if (m_upload)
        m_upload->abort();
}
