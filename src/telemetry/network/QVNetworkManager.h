#pragma once

#include "foundation/QVError.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QNetworkRequest;

using QVRequestMethod = unsigned;
constexpr QVRequestMethod QVRequestMethodGET = 1;
constexpr QVRequestMethod QVRequestMethodPOST = 2;

inline const QString QVErrorDomainNetwork = QStringLiteral("QVErrorDomainNetwork");
inline const QString QVNetworkErrorDomain = QStringLiteral("QVNetworkErrorDomain");
// Failures below HTTP (refused connection, TLS, timeout): the QNetworkReply code.
inline const QString QVNetworkTransportErrorDomain = QStringLiteral("QVNetworkTransportErrorDomain");

// Error first; a failure always carries an error.
using QVNetworkCompletion = std::function<void(std::optional<QVError> error, QVariant reply)>;
// Decodes reply bytes; sets error on failure.
using QVNetworkDeserializer = std::function<QVariant(const QByteArray& data, std::optional<QVError>& error)>;

// JSON into QVariantMap/QVariantList; a parse error is the decoder's error.
QVariant QVNetworkJSONDeserializer(const QByteArray& data, std::optional<QVError>& error);

// The application's one HTTP client. Stateless between requests: no queue, no
// retry, no cache. Requests may start on any thread; the HTTP work runs on the
// main thread (QNetworkAccessManager lives there). Completions run on the main
// thread, asynchronously, except the immediate failures (offline 1000, bad
// method 1001, a multipart body that cannot be built), which run on the calling
// thread before the call returns. TLS peer verification is Qt's default (on).
// The manager is meant to live as long as the process: requests still in
// flight when it goes are dropped without their completions.
class QVNetworkManager {
public:
    static constexpr qint64 kMaxAttachmentBytes = 50LL * 1024 * 1024;
    static constexpr int kRequestTimeoutMs = 60 * 1000;

    // Guarded by QVInternetConnection().
    QVNetworkManager();
    // Guarded by the given probe (tests).
    explicit QVNetworkManager(std::function<bool()> internetConnection);
    ~QVNetworkManager();
    QVNetworkManager(const QVNetworkManager&) = delete;
    QVNetworkManager& operator=(const QVNetworkManager&) = delete;

    void performRequestWithURL(const QUrl& url, QVRequestMethod method, const QVariantMap& headers,
                               const std::optional<QByteArray>& bodyData, QVNetworkCompletion completion,
                               QVNetworkDeserializer deserializer);
    void performRequestWithURL(const QUrl& url, QVRequestMethod method, const QVariantMap& headers,
                               const std::optional<QByteArray>& bodyData, QVNetworkCompletion completion);
    void performRequestWithURL(const QUrl& url, QVRequestMethod method, const std::optional<QByteArray>& bodyData,
                               QVNetworkCompletion completion);
    void performRequestWithURL(const QUrl& url, QVRequestMethod method, const QVariantMap& headers,
                               const QString& body, QVNetworkCompletion completion,
                               QVNetworkDeserializer deserializer);
    void performRequestWithURL(const QUrl& url, QVRequestMethod method, const QString& body,
                               QVNetworkCompletion completion, QVNetworkDeserializer deserializer);

    // Multipart POST of text fields and an optional "image" part
    // ({"imagePath": file, "name": form field}); the reply must say "success".
    void sendMutlipartFormWithURL(const QUrl& url, const QVariantMap& params, QVNetworkCompletion completion);

    // Runs a prepared request; verb and body travel beside it.
    void performRequest(const QNetworkRequest& request, const QByteArray& verb,
                        const std::optional<QByteArray>& body, QVNetworkCompletion completion,
                        QVNetworkDeserializer deserializer);

    // The multipart body, or nullopt with error set. Header values (field
    // names, the file name) have quote, CR and LF percent-escaped.
    static std::optional<QByteArray> prepareMutlipartBodyWithParams(const QVariantMap& params,
                                                                     const QString& boundary,
                                                                     std::optional<QVError>& error);
    static std::optional<QByteArray> requestMethodStringFromType(QVRequestMethod method);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
