#include "support/QVLoopbackHTTPServer.h"
#include "telemetry/feedback/QVFeedbackSender.h"
#include "telemetry/network/QVBackendSettings.h"
#include "telemetry/network/QVNetworkManager.h"

#include "foundation/QVUserDefaults.h"

#include <TestSupport.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    bool called = false;
    bool onMainThread = false;
    std::optional<QVError> error;
};

QVFeedbackSending::Completion recordInto(Outcome& outcome)
{
    return [&outcome](std::optional<QVError> error) {
        outcome.called = true;
        outcome.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        outcome.error = std::move(error);
    };
}

QString writeFile(const QString& name, const QByteArray& bytes, qint64 size = -1)
{
    const QString path = vantorel::test::makeTempDir("attach") + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    if (size >= 0)
        file.resize(size); // sparse: no 60 MB written
    return path;
}

QVFeedbackSheet sheet(std::optional<QString> imagePath = std::nullopt)
{
    QVFeedbackSheet s;
    s.name = "Ann Lee";
    s.email = "ann@example.org";
    s.message = "Two lines\r\nof feedback";
    s.imagePath = std::move(imagePath);
    return s;
}

class FeedbackSenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QVUserDefaults::standard().setObject(QString("http://127.0.0.1:%1").arg(server.port()), QVBackendSettings::kHostKey);
    }
    void TearDown() override { QVUserDefaults::standard().removeObjectForKey(QVBackendSettings::kHostKey); }

    QVLoopbackHTTPServer server;
    QVNetworkManager network{[] { return true; }};
    QVFeedbackSender sender{network};
};

TEST_F(FeedbackSenderTest, PostsTheMultipartFormWithTheAttachmentToTheFeedbackURL)
{
    QByteArray image("\x89PNG\r\n\x1a\n", 8);
    image += QByteArray("--Boundary-lookalike\r\n") + QByteArray(300, '\0');
    const QString path = writeFile("shot one.png", image);
    Outcome outcome;
    sender.sendFeedback(sheet(path), recordInto(outcome));
    ASSERT_TRUE(QVLoopbackHTTPServer::processEventsUntil([&] { return outcome.called; }));
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_FALSE(outcome.error) << outcome.error->localizedDescription().toStdString();

    ASSERT_EQ(server.requests().size(), 1);
    const QVLoopbackHTTPServer::Request& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.target.startsWith("/views/feedback?locale=")) << request.target.toStdString();
    EXPECT_TRUE(request.target.endsWith("&os=mac&version=2.0")) << request.target.toStdString();
    const QRegularExpression type("^multipart/form-data; boundary=(Boundary-[0-9A-F-]{36})$");
    const auto match = type.match(QString::fromLatin1(request.headers.value("content-type")));
    ASSERT_TRUE(match.hasMatch()) << request.headers.value("content-type").toStdString();
    const QByteArray b = "--" + match.captured(1).toLatin1();
    EXPECT_EQ(request.headers.value("content-length").toLongLong(), request.body.size());
    // Text parts first in key order, then the file part, then the closing line.
    const QByteArray expected = b + "\r\nContent-Disposition: form-data; name=\"email\"\r\n\r\nann@example.org\r\n"
        + b + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nAnn Lee\r\n"
        + b + "\r\nContent-Disposition: form-data; name=\"text\"\r\n\r\nTwo lines\r\nof feedback\r\n"
        + b + "\r\nContent-Disposition: form-data; name=\"FeedBack[file]\"; filename=\"shot one.png\"\r\n"
              "Content-Type: image/*\r\n\r\n"
        + image + "\r\n" + b + "--\r\n";
    EXPECT_EQ(request.body, expected);
}

TEST_F(FeedbackSenderTest, RefusedAttachmentsFailWith103BeforeAnythingIsSent)
{
    struct Row { const char* name; QString path; QString text; };
    const QString fifty = "Unfortunately, the file you\u2019re attaching is too big. The maximum file size is 50 MB.";
    const QString unreadable = "Failed to read an image";
    const QString folder = vantorel::test::makeTempDir("folder");
    const Row rows[] = {
        {"60 MB", writeFile("big.jpg", "x", 60LL * 1024 * 1024), fifty},
        {"one byte over 50 MB", writeFile("over.jpg", "x", 50LL * 1024 * 1024 + 1), fifty},
        {"missing", folder + "/gone.jpg", unreadable},
        {"a folder", folder, unreadable},
        {"a device", "/dev/zero", unreadable},
    };
    for (const Row& row : rows) {
        Outcome outcome;
        sender.sendFeedback(sheet(row.path), recordInto(outcome));
        ASSERT_TRUE(QVLoopbackHTTPServer::processEventsUntil([&] { return outcome.called; })) << row.name;
        ASSERT_TRUE(outcome.error) << row.name;
        EXPECT_EQ(outcome.error->domain, "QVNetworkErrorDomain") << row.name;
        EXPECT_EQ(outcome.error->code, 103) << row.name;
        EXPECT_EQ(outcome.error->localizedDescription(), row.text) << row.name;
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(FeedbackSenderTest, ServerRefusalsReachTheCompletionWithTheirDescription)
{
    server.setReplies({{200, "{\"success\":false,\"message\":\"Too many messages\"}"}, {500, "{}"}});
    for (const auto& [code, text] : {std::pair{102, QString("Too many messages")},
                                     std::pair{404, QString("Server error, status code = 500")}}) {
        Outcome outcome;
        sender.sendFeedback(sheet(), recordInto(outcome));
        ASSERT_TRUE(QVLoopbackHTTPServer::processEventsUntil([&] { return outcome.called; }));
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, code);
        EXPECT_EQ(outcome.error->localizedDescription(), text);
    }
}

TEST_F(FeedbackSenderTest, WithoutAConfiguredHostNothingIsPostedAnywhere)
{
    QVUserDefaults::standard().removeObjectForKey(QVBackendSettings::kHostKey);
    Outcome outcome;
    sender.sendFeedback(sheet(), recordInto(outcome));
    ASSERT_TRUE(QVLoopbackHTTPServer::processEventsUntil([&] { return outcome.called; }));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, QVFeedbackErrorNoBackend);
    EXPECT_TRUE(outcome.error->localizedDescription().contains("cannot be sent from this installation"));
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
