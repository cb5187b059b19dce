#pragma once

#include "export/smugmug/QVOAuth1.h"
#include "foundation/QVError.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QVUserDefaults;

// Where the SmugMug client talks to, and as whom. Settings, never constants
// in the code; the key and secret are never logged.
struct QVSmugMugConfig {
    static inline const QString kAPIKeyKey = QStringLiteral("SmugMugAPIKey");
    static inline const QString kAPISecretKey = QStringLiteral("SmugMugAPISecret");
    static inline const QString kAPIHostKey = QStringLiteral("SmugMugAPIHost");
    static inline const QString kUploadHostKey = QStringLiteral("SmugMugUploadHost");

    QString apiKey;
    QString apiSecret;
    QUrl apiHost = QUrl(QStringLiteral("https://api.smugmug.com"));
    QUrl uploadHost = QUrl(QStringLiteral("https://upload.smugmug.com"));

    bool isSetUp() const { return !apiKey.isEmpty() && !apiSecret.isEmpty(); }
    // The standard user defaults unless a test hands in its own.
    static QVSmugMugConfig fromSettings(QVUserDefaults* defaults = nullptr);
};

struct QVSmugMugTokens {
    QString token;
    QString secret;
    bool isValid() const { return !token.isEmpty() && !secret.isEmpty(); }
};

struct QVSmugMugAlbum {
    QString name;
    QString uri;
};

// The SmugMug API: sign-in by OAuth 1.0a out of band (the user reads a code
// in the browser), the signed-in user's albums, and the upload of one file
// with progress. Main thread; completions run once on the main thread.
class QVSmugMugClient : public QObject {
    Q_OBJECT
public:
    using Nonce = std::function<QString()>;
    using Clock = std::function<qint64()>;

    explicit QVSmugMugClient(QVSmugMugConfig config, QNetworkAccessManager* network = nullptr, Nonce nonce = {},
                             Clock clock = {}, QObject* parent = nullptr);
    ~QVSmugMugClient() override;

    const QVSmugMugConfig& config() const { return m_config; }
    void setTokens(const QVSmugMugTokens& tokens) { m_tokens = tokens; }
    const QVSmugMugTokens& tokens() const { return m_tokens; }

    // Asks for a request token; the completion gets the page where the user
    // approves and reads the code.
    void requestSignIn(std::function<void(std::optional<QVError>, const QUrl& authorizeURL)> completion);
    // Trades the code for the user's tokens (then kept in tokens()).
    void completeSignIn(const QString& verifier,
                        std::function<void(std::optional<QVError>, const QVSmugMugTokens&)> completion);
    void fetchAlbums(std::function<void(std::optional<QVError>, const QList<QVSmugMugAlbum>&)> completion);
    // progress(sent, total) as the body goes; the completion gets the new
    // image's URI.
    void upload(const QString& filePath, const QString& albumUri, const QString& name,
                std::function<void(qint64 sent, qint64 total)> progress,
                std::function<void(std::optional<QVError>, const QString& imageUri)> completion);
    // Stops a running upload; its completion reports the cancel.
    void cancelUpload();

private:
    QNetworkReply* send(const QByteArray& method, const QUrl& url, const qvoauth::Params& extraOAuth,
                        const QByteArray& body = QByteArray(), const QList<QPair<QByteArray, QByteArray>>& headers = {});
    static std::optional<QVError> replyError(QNetworkReply* reply);

    QVSmugMugConfig m_config;
    QNetworkAccessManager* m_network;
    Nonce m_nonce;
    Clock m_clock;
    QVSmugMugTokens m_tokens;
    QVSmugMugTokens m_requestToken;
    QPointer<QNetworkReply> m_upload;
};
