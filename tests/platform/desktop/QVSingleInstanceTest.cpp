/*
 * These tests run the hand-over between launches over a local socket. One instance listens and
 * emits filesReceived; later launches connect, pass their paths and learn whether they were
 * accepted. Server and client mostly share the test process: the server needs this thread's event
 * loop, so the blocking client goes through runClient() on a second thread. The remaining cases
 * cover bad requests, leftover sockets, the lock that decides who may listen, and a race between
 * real processes.
 */
#include "desktop/QVSingleInstance.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>

#include <atomic>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    // Must stay declared ahead of socketPath, which is built from it; members are initialised in
    // declaration order.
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
        // Atomic because both threads use it. The result needs no such protection: it is written
        // before done is set and read only after the join.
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
        // The loop above gives up after 10 seconds, but the join still waits until the client
        // returns, since a joinable thread must not be destroyed.
        client.join();
        // One more pass delivers signals and socket events that arrived after the loop's last
        // round.
        QCoreApplication::processEvents();
        return result;
    }
};

TEST_F(SingleInstanceTest, ASecondLaunchHandsOverAbsolutePathsForTheInstanceToCheck)
{
    QVSingleInstance first("com.vntrl3.na", socketPath);
    ASSERT_TRUE(first.listen());
    QList<QStringList> received;
    QObject::connect(&first, &QVSingleInstance::filesReceived, [&](const QStringList& p) { received << p; });

    const QString photo = makeFile("photo one.jpg");
    // A line break is legal in a file name, so the hand-over must not split this path in two.
    const QString odd = makeFile("line\nbreak.png");
    const bool accepted = runClient([&] {
        QVSingleInstance second("com.vntrl3.na", socketPath);
        return second.forwardToRunningInstance({photo, odd, QDir(dir).filePath("missing.jpg"), dir});
    });
    EXPECT_TRUE(accepted);
    ASSERT_EQ(received.size(), 1);
    // Missing files and folders reach the instance, whose intake tells the
    // user about them as it would at its own start.
    EXPECT_EQ(received[0], (QStringList{photo, odd, QDir(dir).filePath("missing.jpg"), dir}));
    // Relative and empty entries are dropped, and the rest is normalised: "/a/../b.jpg" becomes
    // "/b.jpg".
    EXPECT_EQ(QVSingleInstance::acceptablePaths({"relative.jpg", QString(), "/a/../b.jpg"}), QStringList{"/b.jpg"});

    // The client uses another identifier, "x", and still gets through, because the socket path it
    // is given is the same.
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
    // A failed connection returns a text instead of nothing, so it cannot be mistaken for the
    // silence this test expects.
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
    // The path must be strictly shorter than the field. The zeroed structure then supplies the
    // terminating null after the copied bytes.
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    memcpy(address.sun_path, path.constData(), path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd); // the file stays, nobody listens

    QVSingleInstance instance("com.vntrl3.na", socketPath);
    // The leftover file blocks a plain bind to the same path, so listening can succeed only if the
    // stale socket is cleared away first.
    EXPECT_TRUE(instance.listen());
    EXPECT_TRUE(instance.isListening());
}

TEST_F(SingleInstanceTest, TheLockDecidesTheInstanceAndItsSocketIsNeverRemovedByAnother)
{
    QVSingleInstance owner("com.vntrl3.na", socketPath);
    ASSERT_TRUE(owner.listen());
    {
        // A launch that cannot get the lock never touches the socket, even
        // when it cannot reach the owner in time.
        QVSingleInstance other("com.vntrl3.na", socketPath);
        // The block ends right after this, so the check that follows covers the loser's destructor
        // as well as its failed listen().
        EXPECT_FALSE(other.listen());
    }
    EXPECT_TRUE(QFileInfo::exists(socketPath)) << "a losing launch removed the owner's socket";
    QList<QStringList> received;
    QObject::connect(&owner, &QVSingleInstance::filesReceived, [&](const QStringList& p) { received << p; });
    const QString photo = makeFile("a.jpg");
    // The file being there is not enough; this shows that the owner still answers on it.
    EXPECT_TRUE(runClient([&] { return QVSingleInstance("x", socketPath).forwardToRunningInstance({photo}); }));
    EXPECT_EQ(received, (QList<QStringList>{{photo}}));
}

TEST_F(SingleInstanceTest, ManyLaunchesAtOnceMakeExactlyOneInstanceAndAllFilesReachIt)
{
    // Real processes: each runs the application's decision and, when it is
    // the instance, serves for a while and prints what reached it.
    const QString helper = QString::fromLocal8Bit(qgetenv("VANTOREL_TEST_BINARY_DIR")) + "/tests/platform/desktop/single_instance_probe";
    ASSERT_TRUE(QFileInfo(helper).isExecutable()) << qPrintable(helper);
    // Also passed to each probe as the number of files to collect: the instance's own one plus 11
    // handed over make 12.
    const int launches = 12;
    std::vector<std::unique_ptr<QProcess>> processes;
    QStringList photos;
    // All processes are started before any is waited for, so that they compete for the lock.
    for (int i = 0; i < launches; ++i) {
        photos << makeFile(QStringLiteral("p%1.jpg").arg(i));
        auto process = std::make_unique<QProcess>();
        process->start(helper, {socketPath, photos.last(), QString::number(launches)});
        processes.push_back(std::move(process));
    }
    int instances = 0;
    QStringList reached;
    for (auto& process : processes) {
        // The limit is longer than the probe's own bound of 20 seconds, so an instance that misses
        // files still ends and prints what it has.
        ASSERT_TRUE(process->waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(process->readAllStandardOutput());
        if (out.startsWith("instance")) {
            ++instances;
            // The first line is the word "instance"; the lines after it are the paths.
            reached = out.split('\n', Qt::SkipEmptyParts).mid(1);
        }
    }
    EXPECT_EQ(instances, 1);
    // The hand-overs arrive in no fixed order, so both lists are sorted before they are compared.
    reached.sort();
    photos.sort();
    EXPECT_EQ(reached, photos);
}

TEST(SingleInstancePaths, DefaultSocketLivesInThePrivateRuntimeFolder)
{
    const QString path = QVSingleInstance::defaultSocketPath("com.vntrl3.na");
    EXPECT_EQ(path, QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath("com.vntrl3.na.instance"));
    // An identifier with a parent step must not lead the socket path out of its folder.
    EXPECT_FALSE(QVSingleInstance::defaultSocketPath("../evil").contains(".."));
}

} // namespace
