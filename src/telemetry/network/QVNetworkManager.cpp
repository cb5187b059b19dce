/*
 * Turns a request into one HTTP exchange and hands its outcome to a completion as an error or a
 * decoded value. The performRequestWithURL() overloads narrow down to one that checks connectivity
 * and the method, while the multipart path builds its body first; both then meet in
 * performRequest(), which moves to the main thread, sends, and classifies the finished reply.
 * State holds the connectivity probe and the access manager, and a queued send keeps it alive
 * through its own reference.
 */
#include "telemetry/network/QVNetworkManager.h"

#include "foundation/QVLog.h"
#include "services/QVSLocalization.h"
#include "telemetry/network/QVConnectivityMonitor.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QUuid>

namespace {

// The local refusals 1000 and 1001 carry their text under this key; errors made by
// describedError() use the description key below.
const QString kReasonKey = QStringLiteral("Reason");
const QString kDescriptionKey = QStringLiteral("NSLocalizedDescription");

QVError describedError(const QString& domain, int code, const QString& description)
{
    return QVError(domain, code, {{kDescriptionKey, description}});
}

// Work runs inline when the caller is already on the main thread or no application exists;
// otherwise it is queued, and the caller goes on before it has run.
void runOnMainThread(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

// Completions never run inside the reply handler: the hand-over is queued.
void completeNetworkRequest(QVNetworkCompletion completion, std::optional<QVError> error, QVariant reply)
{
    QCoreApplication* app = QCoreApplication::instance();
    // The closure owns the completion, error and reply, because the reply handler's locals are
    // gone by the time a queued call runs.
    auto call = [completion = std::move(completion), error = std::move(error), reply = std::move(reply)] {
        completion(error, reply);
    };
    // Without an application object there is nothing to queue on, so the completion runs at once.
    if (app)
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
    else
        call();
}

// Quote, CR and LF would end or split a header value.
QByteArray escapedHeaderValue(const QString& value)
{
    // Works on UTF-8 bytes, so a name such as a"b becomes a%22b while non-ASCII characters pass
    // through as their UTF-8 bytes.
    QByteArray out;
    for (const char c : value.toUtf8()) {
        switch (c) {
        case '"': out += "%22"; break;
        case '\r': out += "%0D"; break;
        case '\n': out += "%0A"; break;
        default: out += c;
        }
    }
    return out;
}

// Yields the whole file in memory, or nullopt with error set. Both kinds of failure use code 103,
// so only the description tells an oversized file from an unreadable one.
std::optional<QByteArray> readAttachment(const QString& path, std::optional<QVError>& error)
{
    const QString tooBig = QVSLocalization::localizedStringForKey(
                               QStringLiteral("Unfortunately, the file you’re attaching is too big. "
                                              "The maximum file size is %d MB."))
                               .replace(QStringLiteral("%d"),
                                        QString::number(QVNetworkManager::kMaxAttachmentBytes / (1024 * 1024)));
    const QString unreadable = QVSLocalization::localizedStringForKey(QStringLiteral("Failed to read an image"));
    const QFileInfo info(path);
    // The limit itself is allowed: 52428800 bytes pass and 52428801 do not. Testing the size first
    // refuses a large file without opening it.
    if (info.exists() && info.isFile() && info.size() > QVNetworkManager::kMaxAttachmentBytes) {
        error = describedError(QVNetworkErrorDomain, 103, tooBig);
        return std::nullopt;
    }
    QFile file(path);
    // A missing path, an empty path and a directory all end here, since isFile() is false for
    // them.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        error = describedError(QVNetworkErrorDomain, 103, unreadable);
        return std::nullopt;
    }
    // Read one byte past the limit: the file may have grown since it was measured.
    QByteArray bytes = file.read(QVNetworkManager::kMaxAttachmentBytes + 1);
    // read() may return the bytes it got before a failure, so the error state is tested before the
    // data is used; otherwise a truncated file could be sent as a whole one.
    if (file.error() != QFileDevice::NoError) {
        error = describedError(QVNetworkErrorDomain, 103, unreadable);
        return std::nullopt;
    }
    if (bytes.size() > QVNetworkManager::kMaxAttachmentBytes) {
        error = describedError(QVNetworkErrorDomain, 103, tooBig);
        return std::nullopt;
    }
    return bytes;
}

} // namespace

// Empty input is a parse error too, so a 2xx reply without a body ends as a failure when this
// decoder is used.
QVariant QVNetworkJSONDeserializer(const QByteArray& data, std::optional<QVError>& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = describedError(QStringLiteral("QVJSONErrorDomain"), parseError.error, parseError.errorString());
        return {};
    }
    return document.toVariant();
}

// Held by shared pointer so that a send still queued for the main thread can outlive the manager
// that asked for it.
struct QVNetworkManager::State {
    std::function<bool()> internetConnection;
    QPointer<QNetworkAccessManager> access; // main thread only

    QNetworkAccessManager* accessManager()
    {
        // Created on first use, inside the main-thread work. The application is its parent and may
        // delete it first; the QPointer then reads null instead of dangling.
        if (!access)
            access = new QNetworkAccessManager(QCoreApplication::instance());
        return access;
    }
    ~State()
    {
        // The last reference may be dropped on another thread, so deletion is left to the event
        // loop of the thread the access manager lives in.
        if (access)
            access->deleteLater();
    }
};

QVNetworkManager::QVNetworkManager() : QVNetworkManager(QVInternetConnection) {}

QVNetworkManager::QVNetworkManager(std::function<bool()> internetConnection) : m_state(std::make_shared<State>())
{
    m_state->internetConnection = std::move(internetConnection);
}

QVNetworkManager::~QVNetworkManager() = default;

std::optional<QByteArray> QVNetworkManager::requestMethodStringFromType(QVRequestMethod method)
{
    // QVRequestMethod is a plain unsigned, so numbers other than the two constants can arrive;
    // they give nullopt, which the caller reports as 1001.
    switch (method) {
    case QVRequestMethodGET: return QByteArrayLiteral("GET");
    case QVRequestMethodPOST: return QByteArrayLiteral("POST");
    default: return std::nullopt;
    }
}

void QVNetworkManager::performRequestWithURL(const QUrl& url, QVRequestMethod method, const QVariantMap& headers,
                                             const std::optional<QByteArray>& bodyData,
                                             QVNetworkCompletion completion, QVNetworkDeserializer deserializer)
{
    // An empty probe skips this check. It comes before the method check, so an offline call with a
    // wrong method reports 1000, not 1001. Multipart forms go directly to performRequest() and do
    // not consult the probe.
    if (m_state->internetConnection && !m_state->internetConnection()) {
        if (completion)
            completion(QVError(QVErrorDomainNetwork, 1000, {{kReasonKey, QStringLiteral("No internet connection available")}}),
                       {});
        return;
    }
    const std::optional<QByteArray> verb = requestMethodStringFromType(method);
    if (!verb) {
        if (completion)
            completion(QVError(QVErrorDomainNetwork, 1001, {{kReasonKey, QStringLiteral("HTTP method is wrong")}}), {});
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kRequestTimeoutMs);
    // Header values are sent in their string form, so a number 5 goes out as "5".
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toString().toUtf8());
    performRequest(request, *verb, bodyData, std::move(completion), std::move(deserializer));
}

void QVNetworkManager::performRequestWithURL(const QUrl& url, QVRequestMethod method, const QVariantMap& headers,
                                             const std::optional<QByteArray>& bodyData,
                                             QVNetworkCompletion completion)
{
    performRequestWithURL(url, method, headers, bodyData, std::move(completion), QVNetworkJSONDeserializer);
}

void QVNetworkManager::performRequestWithURL(const QUrl& url, QVRequestMethod method,
                                             const std::optional<QByteArray>& bodyData,
                                             QVNetworkCompletion completion)
{
    performRequestWithURL(url, method, QVariantMap(), bodyData, std::move(completion), QVNetworkJSONDeserializer);
}

void QVNetworkManager::performRequestWithURL(const QUrl& url, QVRequestMethod method, const QVariantMap& headers,
                                             const QString& body, QVNetworkCompletion completion,
                                             QVNetworkDeserializer deserializer)
{
    // Text always makes a present body: an empty string sends an empty body, not a request without
    // one. Naming the optional type selects the byte overload, as a bare QByteArray can also
    // convert to QString.
    performRequestWithURL(url, method, headers, std::optional<QByteArray>(body.toUtf8()), std::move(completion),
                          std::move(deserializer));
}

void QVNetworkManager::performRequestWithURL(const QUrl& url, QVRequestMethod method, const QString& body,
                                             QVNetworkCompletion completion, QVNetworkDeserializer deserializer)
{
    performRequestWithURL(url, method, QVariantMap(), body, std::move(completion), std::move(deserializer));
}

void QVNetworkManager::performRequest(const QNetworkRequest& request, const QByteArray& verb,
                                      const std::optional<QByteArray>& body, QVNetworkCompletion completion,
                                      QVNetworkDeserializer deserializer)
{
    QVLogDebug("Loading %s", qPrintable(request.url().toString()));
    // The closure takes the state rather than this, because the manager may be gone when a queued
    // send runs.
    std::shared_ptr<State> state = m_state;
    runOnMainThread([state, request, verb, body, completion = std::move(completion),
                     deserializer = std::move(deserializer)] {
        // An absent body and an empty one stay distinct: the shorter call passes no data at all.
        QNetworkReply* reply = body ? state->accessManager()->sendCustomRequest(request, verb, *body)
                                    : state->accessManager()->sendCustomRequest(request, verb);
        // With the reply as context object the connection ends when the reply is destroyed, so the
        // captured pointer is valid whenever the handler runs.
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, completion, deserializer] {
            // The reply is still emitting its signal and is read below, so it may only be deleted
            // after control returns to the event loop.
            reply->deleteLater();
            const QString url = reply->url().toString();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            std::optional<QVError> error;
            QVariant result;
            const int code = status.isValid() ? status.toInt() : 0;
            // Any 2xx is an accepted request, not only 200.
            if (status.isValid() && (code < 200 || code > 299)) {
                // Status is tested before reply->error(), because Qt also reports an error for
                // HTTP 4xx and 5xx. The error code is 404 for each refused status; a 503 shows
                // only in the description, as "status code = 503".
                error = describedError(QVNetworkErrorDomain, 404,
                                       QVSLocalization::localizedStringForKey(
                                           QStringLiteral("Server error, status code = %lu"))
                                           .replace(QStringLiteral("%lu"), QString::number(code)));
            } else if (reply->error() != QNetworkReply::NoError) {
                // Also after a 2xx status: a body cut short or timed out is not the reply.
                error = describedError(QVNetworkTransportErrorDomain, reply->error(), reply->errorString());
            }
            // Only an accepted, complete reply is decoded. The decoder can set error itself, which
            // is why error is tested again afterwards. Without a decoder the result stays a null
            // QVariant, even on success.
            if (!error && deserializer)
                result = deserializer(reply->readAll(), error);
            if (error) {
                QVLogWarning("Error loading %s, error: %s", qPrintable(url),
                             qPrintable(error->localizedDescription()));
                // Drops whatever a failing decoder returned, so an error never travels with a
                // half-decoded value.
                result = QVariant();
            } else {
                QVLogDebug("Successfully loaded %s", qPrintable(url));
            }
            if (completion)
                completeNetworkRequest(completion, error, result);
        });
    });
}

std::optional<QByteArray> QVNetworkManager::prepareMutlipartBodyWithParams(const QVariantMap& params,
                                                                            const QString& boundary,
                                                                            std::optional<QVError>& error)
{
    // With boundary B and the field text=hi the body is "--B", a Content-Disposition line naming
    // "text", an empty line, "hi", and "--B--", with CRLF after each line. Fields follow the map's
    // key order.
    const QByteArray dashBoundary = "--" + boundary.toUtf8();
    QByteArray body;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        // The image entry is a map describing a file, not text, so it is left for its own part
        // after the text fields.
        if (it.key() == QLatin1String("image"))
            continue;
        body += dashBoundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + escapedHeaderValue(it.key()) + "\"\r\n\r\n";
        body += it.value().toString().toUtf8() + "\r\n";
    }
    // The key's presence decides, not its value: an entry without a usable "imagePath" gives an
    // empty path, and the whole body fails with 103 rather than going out without the image.
    if (params.contains(QStringLiteral("image"))) {
        const QVariantMap image = params.value(QStringLiteral("image")).toMap();
        const QString path = image.value(QStringLiteral("imagePath")).toString();
        const std::optional<QByteArray> bytes = readAttachment(path, error);
        if (!bytes)
            return std::nullopt;
        body += dashBoundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + escapedHeaderValue(image.value(QStringLiteral("name")).toString())
            + "\"; filename=\"" + escapedHeaderValue(QFileInfo(path).fileName()) + "\"\r\n";
        body += "Content-Type: image/*\r\n\r\n";
        body += *bytes;
        body += "\r\n";
    }
    // The two extra dashes mark the end of the form; a receiver would otherwise expect another
    // part.
    body += dashBoundary + "--\r\n";
    return body;
}

void QVNetworkManager::sendMutlipartFormWithURL(const QUrl& url, const QVariantMap& params,
                                                QVNetworkCompletion completion)
{
    // A fresh UUID for each form makes it very unlikely that the delimiter occurs in the file's
    // bytes, which are not searched for it. Braces are left out because a boundary may not contain
    // them.
    const QString boundary = QStringLiteral("Boundary-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    std::optional<QVError> error;
    // The attachment is read here, on the calling thread, so a large file holds up the caller.
    const std::optional<QByteArray> body = prepareMutlipartBodyWithParams(params, boundary, error);
    if (!body) {
        if (completion)
            completion(error, {});
        return;
    }
    QNetworkRequest request(url);
    // Qt has no default transfer timeout; the platform's default is the same 60 s.
    request.setTransferTimeout(kRequestTimeoutMs);
    request.setRawHeader("Content-Type", QStringLiteral("multipart/form-data; boundary=%1").arg(boundary).toUtf8());
    request.setRawHeader("Content-Length", QByteArray::number(body->size()));
    // Wraps the caller's completion, since a 2xx reply with valid JSON can still be a refusal by
    // the server.
    auto checkSuccess = [completion = std::move(completion)](std::optional<QVError> failure, QVariant reply) {
        if (!completion)
            return;
        if (failure) {
            completion(failure, {});
            return;
        }
        const QVariantMap answer = reply.toMap();
        // A JSON array or a missing "success" counts as a refusal. For example {"success": false,
        // "message": "Too long"} gives error 102 with the description "Too long".
        if (reply.metaType().id() == QMetaType::QVariantMap && answer.value(QStringLiteral("success")).toBool()) {
            completion(std::nullopt, reply);
            return;
        }
        QVariantMap info;
        const QVariant message = answer.value(QStringLiteral("message"));
        // A message of another type is left out, so the error then has no description of its own.
        if (message.metaType().id() == QMetaType::QString)
            info.insert(kDescriptionKey, message);
        // The decoded reply goes along with the error, unlike in the transport failure above, so
        // the caller can still read the server's answer.
        completion(QVError(QVNetworkErrorDomain, 102, info), reply);
    };
    performRequest(request, "POST", body, std::move(checkSuccess), QVNetworkJSONDeserializer);
}
