#include "desktop/QVSessionBus.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

TEST(SessionBus, NoBusIsEverAutolaunched)
{
    const QByteArray savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray runtime = vantorel::test::makeTempDir("runtime").toLocal8Bit();

    // Set already: left alone.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/somewhere");
    EXPECT_TRUE(QVPreventSessionBusAutolaunch());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/somewhere");

    // Unset and no bus socket: an address no bus has, and a client then fails
    // at once instead of starting a bus daemon.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_FALSE(QVPreventSessionBusAutolaunch());
    const QByteArray none = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_TRUE(none.startsWith("unix:path=/dev/null/"));
    QProcess client;
    client.start("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                               "org.freedesktop.DBus.ListNames"});
    if (client.waitForStarted(3000)) {
        ASSERT_TRUE(client.waitForFinished(5000));
        EXPECT_NE(client.exitCode(), 0);
        EXPECT_FALSE(client.readAllStandardError().contains("dbus-launch"));
    }

    // Unset with the user's bus socket in the runtime folder: that bus.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray bus = runtime + "/bus";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, bus.constData(), size_t(bus.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(QVPreventSessionBusAutolaunch());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + bus);
    ::close(fd);

    qputenv("DBUS_SESSION_BUS_ADDRESS", savedAddress);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}
