#include "support/QVLoopbackHTTPServer.h"
#include "telemetry/network/QVNetworkManager.h"

#include <TestSupport.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonParseError>
#include <QNetworkReply>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    bool called = false;
    bool onMainThread = false;
    std::optional<QVError> error;
    QVariant reply;
};

QVNetworkCompletion recordInto(Outcome& outcome)
{
    return [&outcome](std::optional<QVError> error, QVariant reply) {
        outcome.called = true;
        outcome.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        outcome.error = std::move(error);
        outcome.reply = std::move(reply);
    };
}

QString writeFile(const QString& name, qint64 size)
{
    const QString path = vantorel::test::makeTempDir("attach") + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.resize(size);
    return path;
}

TEST(NetworkManagerTest, ImmediateFailuresCompleteBeforeReturningAndSendNothing)
{
    QVLoopbackHTTPServer server;
    struct Row { const char* name; bool online; QVRequestMethod method; int code; QString reason; };
    const Row rows[] = {
        {"offline", false, QVRequestMethodPOST, 1000, "No internet connection available"},
        {"method 0", true, 0, 1001, "HTTP method is wrong"},
        {"method 3", true, 3, 1001, "HTTP method is wrong"},
    };
    for (const Row& row : rows) {
        QVNetworkManager manager([&row] { return row.online; });
        Outcome outcome;
        manager.performRequestWithURL(QUrl(server.urlFor("/x")), row.method, QByteArray("{}"), recordInto(outcome));
        ASSERT_TRUE(outcome.called) << row.name;
        ASSERT_TRUE(outcome.error) << row.name;
        EXPECT_EQ(outcome.error->domain, QVErrorDomainNetwork) << row.name;
        EXPECT_EQ(outcome.error->code, row.code) << row.name;
        EXPECT_EQ(outcome.error->userInfo.value("Reason").toString(), row.reason) << row.name;
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(NetworkManagerTest, ReplyTable)
{
    struct Row {
        const char* name;
        QVLoopbackHTTPServer::Reply reply;
        std::optional<int> errorCode; // nullopt: success
        QString errorDomain;
        QString description;
    };
    const Row rows[] = {
        {"200 with JSON", {200, "{\"a\":[1,2]}"}, std::nullopt, {}, {}},
        {"201 is accepted too", {201, "{\"a\":[1,2]}"}, std::nullopt, {}, {}},
        {"500 with JSON body is not decoded", {500, "{\"a\":1}"}, 404, QVNetworkErrorDomain,
         "Server error, status code = 500"},
        {"404", {404, "{}"}, 404, QVNetworkErrorDomain, "Server error, status code = 404"},
        {"200 with a body that is not JSON", {200, "<html>", "text/html"}, QJsonParseError::IllegalValue,
         "QVJSONErrorDomain", {}},
        // The part that arrived decodes, but a cut reply is no acceptance.
        {"200 cut short by the connection", {200, "{\"success\":true}", "application/json", 400},
         QNetworkReply::RemoteHostClosedError, QVNetworkTransportErrorDomain, {}},
    };
    for (const Row& row : rows) {
        QVLoopbackHTTPServer server;
        server.setReplies({row.reply});
        QVNetworkManager manager([] { return true; });
        Outcome outcome;
        manager.performRequestWithURL(QUrl(server.urlFor("/stats/upload?os=mac")), QVRequestMethodPOST,
                                      QVariantMap{{"X-Probe", "1"}}, QByteArray("{\"k\":1}"), recordInto(outcome));
        EXPECT_FALSE(outcome.called) << row.name << ": completion must be asynchronous";
        ASSERT_TRUE(QVLoopbackHTTPServer::processEventsUntil([&] { return outcome.called; })) << row.name;
        EXPECT_TRUE(outcome.onMainThread) << row.name;
        ASSERT_EQ(server.requests().size(), 1) << row.name;
        const auto& sent = server.requests().first();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.target, "/stats/upload?os=mac");
        EXPECT_EQ(sent.body, "{\"k\":1}");
        EXPECT_EQ(sent.headers.value("x-probe"), "1");
        if (!row.errorCode) {
            EXPECT_FALSE(outcome.error) << row.name << ": " << qPrintable(outcome.error->localizedDescription());
            EXPECT_EQ(outcome.reply.toMap().value("a").toList().size(), 2) << row.name;
            continue;
        }
        ASSERT_TRUE(outcome.error) << row.name;
        EXPECT_EQ(outcome.error->domain, row.errorDomain) << row.name;
        EXPECT_EQ(outcome.error->code, *row.errorCode) << row.name;
        if (!row.description.isEmpty()) {
            EXPECT_EQ(outcome.error->localizedDescription(), row.description) << row.name;
        }
        EXPECT_FALSE(outcome.reply.isValid()) << row.name;
    }
}

TEST(NetworkManagerTest, RefusedConnectionIsATransportError)
{
    quint16 closedPort = 0;
    {
        QVLoopbackHTTPServer probe;
        closedPort = probe.port();
    }
    QVNetworkManager manager([] { return true; });
    Outcome outcome;
    manager.performRequestWithURL(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort)), QVRequestMethodGET,
                                  std::nullopt, recordInto(outcome));
    ASSERT_TRUE(QVLoopbackHTTPServer::processEventsUntil([&] { return outcome.called; }));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, QVNetworkTransportErrorDomain);
    EXPECT_EQ(outcome.error->code, QNetworkReply::ConnectionRefusedError);
}

TEST(MultipartBodyTest, GoldenBytesWithEscapedHeaderValues)
{
    const QString image = writeFile(QStringLiteral("shot\"1.png"), 0);
    QFile file(image);
    file.open(QIODevice::WriteOnly);
    file.write("PNGDATA");
    file.close();
    std::optional<QVError> error;
    const auto body = QVNetworkManager::prepareMutlipartBodyWithParams(
        {{"email", "a@b.c"}, {"message", "line1\r\nline2"}, {"na\"me\r\n", "v"},
         {"image", QVariantMap{{"imagePath", image}, {"name", "attachment"}}}},
        "Boundary-X", error);
    ASSERT_TRUE(body) << qPrintable(error->localizedDescription());
    const QByteArray expected =
        "--Boundary-X\r\nContent-Disposition: form-data; name=\"email\"\r\n\r\na@b.c\r\n"
        "--Boundary-X\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\nline1\r\nline2\r\n"
        "--Boundary-X\r\nContent-Disposition: form-data; name=\"na%22me%0D%0A\"\r\n\r\nv\r\n"
        "--Boundary-X\r\nContent-Disposition: form-data; name=\"attachment\"; filename=\"shot%221.png\"\r\n"
        "Content-Type: image/*\r\n\r\nPNGDATA\r\n"
        "--Boundary-X--\r\n";
    EXPECT_EQ(*body, expected);

    const auto textOnly = QVNetworkManager::prepareMutlipartBodyWithParams({{"a", "1"}}, "B", error);
    EXPECT_EQ(textOnly.value_or(""), "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--B--\r\n");
}

TEST(MultipartBodyTest, AttachmentLimitAndUnreadableFiles)
{
    const qint64 limit = 52428800;
    struct Row { const char* name; QString path; bool ok; QString description; };
    const Row rows[] = {
        {"exactly 50 MB", writeFile("limit.jpg", limit), true, {}},
        {"one byte more", writeFile("over.jpg", limit + 1), false,
         QString::fromUtf8("Unfortunately, the file you’re attaching is too big. The maximum file size is 50 MB.")},
        {"missing", "/nonexistent/x.jpg", false, "Failed to read an image"},
        {"a folder", vantorel::test::makeTempDir("dir"), false, "Failed to read an image"},
    };
    for (const Row& row : rows) {
        std::optional<QVError> error;
        const auto body = QVNetworkManager::prepareMutlipartBodyWithParams(
            {{"image", QVariantMap{{"imagePath", row.path}, {"name", "f"}}}}, "B", error);
        EXPECT_EQ(body.has_value(), row.ok) << row.name;
        if (row.ok) {
            EXPECT_GT(body->size(), limit) << row.name;
            continue;
        }
        ASSERT_TRUE(error) << row.name;
        EXPECT_EQ(error->domain, QVNetworkErrorDomain) << row.name;
        EXPECT_EQ(error->code, 103) << row.name;
        EXPECT_EQ(error->localizedDescription(), row.description) << row.name;
    }
}

TEST(MultipartUploadTest, ReplySuccessDecidesTheOutcome)
{
    struct Row { const char* name; QByteArray reply; bool ok; bool hasDescription; QString description; };
    const Row rows[] = {
        {"success true", "{\"success\":true}", true, false, {}},
        {"success false, no message", "{\"success\":false}", false, false, {}},
        {"success false with a message", "{\"success\":false,\"message\":\"Bad email\"}", false, true, "Bad email"},
        {"success missing", "{}", false, false, {}},
        {"reply is an array", "[true]", false, false, {}},
    };
    for (const Row& row : rows) {
        QVLoopbackHTTPServer server;
        server.setReplies({{200, row.reply}});
        QVNetworkManager manager([] { return false; }); // multipart skips the probe
        Outcome outcome;
        manager.sendMutlipartFormWithURL(QUrl(server.urlFor("/views/feedback")), {{"email", "a@b.c"}},
                                         recordInto(outcome));
        ASSERT_TRUE(QVLoopbackHTTPServer::processEventsUntil([&] { return outcome.called; })) << row.name;
        ASSERT_EQ(server.requests().size(), 1);
        const auto& sent = server.requests().first();
        const QByteArray type = sent.headers.value("content-type");
        ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=Boundary-")) << type.constData();
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        EXPECT_EQ(sent.headers.value("content-length").toLongLong(), sent.body.size());
        EXPECT_TRUE(sent.body.endsWith("--" + boundary + "--\r\n"));
        if (row.ok) {
            EXPECT_FALSE(outcome.error) << row.name;
            continue;
        }
        ASSERT_TRUE(outcome.error) << row.name;
        EXPECT_EQ(outcome.error->code, 102) << row.name;
        EXPECT_EQ(outcome.error->userInfo.contains("NSLocalizedDescription"), row.hasDescription) << row.name;
        if (row.hasDescription) {
            EXPECT_EQ(outcome.error->localizedDescription(), row.description);
        }
    }
}

TEST(MultipartUploadTest, BodyFailureCompletesAtOnceAndSendsNothing)
{
    QVLoopbackHTTPServer server;
    QVNetworkManager manager;
    Outcome outcome;
    manager.sendMutlipartFormWithURL(QUrl(server.urlFor("/views/feedback")),
                                     {{"image", QVariantMap{{"imagePath", "/nonexistent"}, {"name", "f"}}}},
                                     recordInto(outcome));
    ASSERT_TRUE(outcome.called);
    EXPECT_EQ(outcome.error.value_or(QVError()).code, 103);
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
