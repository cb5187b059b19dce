#include "desktop/QVSingleInstance.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>

#include <atomic>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QString dir = vantorel::test::makeTempDir();
    QString socketPath = QDir(dir).filePath("instance.sock");

    QString makeFile(const QString& name)
    {
        QFile file(QDir(dir).filePath(name));
        file.open(QIODevice::WriteOnly);
        return file.fileName();
    }

    // The client blocks, so it runs on its own thread while this one serves.
    template <typename Fn>
    auto runClient(Fn fn)
    {
        std::atomic<bool> done{false};
        decltype(fn()) result{};
        std::thread client([&] {
            result = fn();
            done = true;
        });
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        client.join();
        QCoreApplication::processEvents();
        return result;
    }
};

TEST_F(SingleInstanceTest, ASecondLaunchHandsOverOnlyExistingAbsoluteFiles)
{
    QVSingleInstance first("com.vntrl3.na", socketPath);
    ASSERT_TRUE(first.listen());
    QList<QStringList> received;
    QObject::connect(&first, &QVSingleInstance::filesReceived, [&](const QStringList& p) { received << p; });

    const QString photo = makeFile("photo one.jpg");
    const QString odd = makeFile("line\nbreak.png");
    const bool accepted = runClient([&] {
        QVSingleInstance second("com.vntrl3.na", socketPath);
        return second.forwardToRunningInstance({photo, odd, QDir(dir).filePath("missing.jpg"), dir});
    });
    EXPECT_TRUE(accepted);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], (QStringList{photo, odd}));

    EXPECT_TRUE(runClient([&] { return QVSingleInstance("x", socketPath).forwardToRunningInstance({}); }));
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received[1].isEmpty()) << "an empty hand-over only brings the window forward";

    QVSingleInstance rival("com.vntrl3.na", socketPath);
    EXPECT_FALSE(rival.listen()) << "the running instance keeps the socket";
}

TEST_F(SingleInstanceTest, MalformedRequestsAreDroppedUnanswered)
{
    QVSingleInstance server("com.vntrl3.na", socketPath);
    ASSERT_TRUE(server.listen());
    int received = 0;
    QObject::connect(&server, &QVSingleInstance::filesReceived, [&] { ++received; });
    const QByteArray reply = runClient([&] {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(3000))
            return QByteArray("no connection");
        socket.write("GET / HTTP/1.0\n\n");
        socket.waitForBytesWritten(3000);
        socket.waitForReadyRead(1000);
        return socket.readAll();
    });
    EXPECT_TRUE(reply.isEmpty());
    EXPECT_EQ(received, 0);
}

TEST_F(SingleInstanceTest, ASocketLeftByAGoneInstanceIsTakenOver)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray path = socketPath.toLocal8Bit();
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    memcpy(address.sun_path, path.constData(), path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd); // the file stays, nobody listens

    QVSingleInstance instance("com.vntrl3.na", socketPath);
    EXPECT_TRUE(instance.listen());
    EXPECT_TRUE(instance.isListening());
}

TEST(SingleInstancePaths, DefaultSocketLivesInThePrivateRuntimeFolder)
{
    const QString path = QVSingleInstance::defaultSocketPath("com.vntrl3.na");
    EXPECT_EQ(path, QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath("com.vntrl3.na.instance"));
    EXPECT_FALSE(QVSingleInstance::defaultSocketPath("../evil").contains(".."));
}

} // namespace
