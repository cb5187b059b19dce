// The companions' alert on a private X server: where it appears, what closes
// it, how it holds a long message, and that a lost display ends only the alert.
#include "launch/QVX11Alert.h"

#include "LaunchTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <functional>
#include <future>
#include <string>

// Xlib's macros (Bool, Status, None) must come after Qt and GoogleTest.
#include "X11TestServer.h"

using namespace vantorel::test;

namespace {

// The alert, run on its own thread as a host's main thread would run it.
std::future<bool> runAlert(const std::string& title, const std::string& message)
{
    return std::async(std::launch::async, [title, message] {
        qvlaunch::QVX11Alert alert("VantorelTest");
        alert.setTitle(title);
        alert.setMessage(message);
        return alert.run();
    });
}

using LauncherAlertTest = X11ServerTest;

TEST_F(LauncherAlertTest, AppearsCentredAndClosesOnOk)
{

    struct Row {
        const char* name;
        std::function<void(Window)> close;
    };
    const std::vector<Row> rows = {
        {"Return", [&](Window window) { sendReturnKey(display, window); }},
        {"click on OK", [&](Window window) {
             // OK ends 20 points from the right and the bottom edge and is 80 wide.
             sendEvent(display, window, ButtonPressMask, buttonEvent(ButtonPress, 450 - 20 - 40, 140 - 20 - 4));
             sendEvent(display, window, ButtonReleaseMask, buttonEvent(ButtonRelease, 450 - 20 - 40, 140 - 20 - 4));
         }},
        {"window closed", [&](Window window) { sendCloseRequest(display, window); }},
    };
    const std::string dir = makeTempDir("alert").toStdString();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QProcess launcher;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromStdString(server->display()));
        environment.insert("VANTOREL_APP_PATH", QString::fromStdString(dir + "/not-installed"));
        launcher.setProcessEnvironment(environment);
        launcher.start(QStringLiteral(VANTOREL_LAUNCHER_PATH), {});
        ASSERT_TRUE(launcher.waitForStarted());

        const Window window = awaitMappedWindow(display, 20000);
        ASSERT_NE(window, 0u) << launcher.readAllStandardError().toStdString();
        const WindowGeometry geometry = geometryOf(display, window);
        EXPECT_EQ(geometry.width, 450u);
        EXPECT_EQ(geometry.height, 140u);
        EXPECT_EQ(geometry.x, kX11ScreenWidth / 2 - 225);
        EXPECT_EQ(geometry.y, kX11ScreenHeight / 2 - 70);
        EXPECT_EQ(windowClassOf(display, window), "VantorelLauncher");

        row.close(window);
        ASSERT_TRUE(launcher.waitForFinished(20000)) << "the alert did not close";
        EXPECT_EQ(launcher.exitCode(), 1);
        EXPECT_NE(launcher.readAllStandardError().toStdString().find("Could not find Vantorel 3 on your computer."), std::string::npos);
    }
}

using X11Alert = X11ServerTest;

TEST_F(X11Alert, LongMessagesWrapAndMoveTheButtonDown)
{
    std::string longMessage;
    for (int i = 0; i < 40; ++i)
        longMessage += "word" + std::to_string(i) + " ";
    longMessage += std::string(120, 'x');  // one word wider than a line
    struct Row {
        const char* name;
        std::string message;
        bool grows;
    } rows[] = {
        {"one line", "Could not find Vantorel 3 on your computer.", false},
        {"empty message", "", false},
        {"many lines", longMessage, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto shown = runAlert("Error", row.message);
        EndServerIfRunning endAlert(*this, shown);
        const Window window = awaitMappedWindow(display, 20000);
        ASSERT_NE(window, 0u);
        const WindowGeometry geometry = geometryOf(display, window);
        EXPECT_EQ(geometry.width, 450u);
        EXPECT_EQ(geometry.height > 140u, row.grows) << geometry.height;
        EXPECT_EQ(geometry.y, kX11ScreenHeight / 2 - int(geometry.height) / 2);
        // OK keeps its place at the bottom right, however tall the window is.
        const int x = 450 - 20 - 40, y = int(geometry.height) - 20 - 4;
        sendEvent(display, window, ButtonPressMask, buttonEvent(ButtonPress, x, y));
        sendEvent(display, window, ButtonReleaseMask, buttonEvent(ButtonRelease, x, y));
        ASSERT_EQ(shown.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "OK did not close it";
        EXPECT_TRUE(shown.get());
        EXPECT_TRUE(awaitDestroyedWindow(display, window, 20000));
    }
}

TEST_F(X11Alert, LostDisplayEndsTheAlertNotTheProcess)
{
    auto shown = runAlert("Error", "The server goes away under this alert.");
    EndServerIfRunning endAlert(*this, shown);
    ASSERT_NE(awaitMappedWindow(display, 20000), 0u);
    // Only the alert's connection is under test: ours goes before the server.
    endServer();
    ASSERT_EQ(shown.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the alert outlived its display";
    EXPECT_TRUE(shown.get());
}

TEST(X11AlertWithoutServer, NothingIsShown)
{
    ScopedEnvironment environment;
    environment.set("DISPLAY", std::nullopt);
    qvlaunch::QVX11Alert alert("VantorelTest");
    alert.setTitle("Error");
    EXPECT_FALSE(alert.run());
}

} // namespace
