// The launcher's alert on a private X server: where it appears and what closes it.
#include "launch/QVAppLauncher.h"

#include "LaunchTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <unistd.h>

using namespace vantorel::test;

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// Xvfb on a free display; -displayfd tells us when it accepts connections.
class PrivateXServer {
public:
    PrivateXServer()
    {
        int fds[2];
        if (::access(kXvfb, X_OK) != 0 || ::pipe(fds) != 0)
            return;
        const auto spawned = qvlaunch::spawnProcess(kXvfb, {"-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                                                            std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24"});
        ::close(fds[1]);
        m_pid = spawned.ok() ? spawned.pid : -1;
        std::string number;
        pollfd fd{fds[0], POLLIN, 0};
        while (m_pid > 0 && ::poll(&fd, 1, 20000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty())
            m_display = ":" + number;
    }
    ~PrivateXServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            qvlaunch::waitForProcess(m_pid);
        }
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// Waits for the next top-level window to be mapped, bounded.
Window awaitMappedWindow(Display* display, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify)
                return event.xmap.window;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, 100);
    }
    return 0;
}

void sendEvent(Display* display, Window window, long mask, XEvent event)
{
    event.xany.display = display;
    event.xany.window = window;
    XSendEvent(display, window, False, mask, &event);
    XFlush(display);
}

XEvent buttonEvent(int type, int x, int y)
{
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.button = Button1;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.same_screen = True;
    return event;
}

TEST(LauncherAlertTest, AppearsCentredAndClosesOnOk)
{
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "no Xvfb to show the alert on";
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XFlush(display);

    struct Row {
        const char* name;
        std::function<void(Window)> close;
    };
    const std::vector<Row> rows = {
        {"Return", [&](Window window) {
             XEvent key{};
             key.xkey.type = KeyPress;
             key.xkey.keycode = XKeysymToKeycode(display, XK_Return);
             key.xkey.same_screen = True;
             sendEvent(display, window, KeyPressMask, key);
         }},
        {"click on OK", [&](Window window) {
             // OK ends 20 points from the right and the bottom edge and is 80 wide.
             sendEvent(display, window, ButtonPressMask, buttonEvent(ButtonPress, 450 - 20 - 40, 140 - 20 - 4));
             sendEvent(display, window, ButtonReleaseMask, buttonEvent(ButtonRelease, 450 - 20 - 40, 140 - 20 - 4));
         }},
        {"window closed", [&](Window window) {
             XEvent message{};
             message.xclient.type = ClientMessage;
             message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
             message.xclient.format = 32;
             message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
             sendEvent(display, window, NoEventMask, message);
         }},
    };
    const std::string dir = makeTempDir("alert").toStdString();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QProcess launcher;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromStdString(server.display()));
        environment.insert("VANTOREL_APP_PATH", QString::fromStdString(dir + "/not-installed"));
        launcher.setProcessEnvironment(environment);
        launcher.start(QStringLiteral(VANTOREL_LAUNCHER_PATH), {});
        ASSERT_TRUE(launcher.waitForStarted());

        const Window window = awaitMappedWindow(display, 20000);
        ASSERT_NE(window, 0u) << launcher.readAllStandardError().toStdString();
        Window root;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
        EXPECT_EQ(width, 450u);
        EXPECT_EQ(height, 140u);
        EXPECT_EQ(x, kScreenWidth / 2 - 225);
        EXPECT_EQ(y, kScreenHeight / 2 - 70);

        row.close(window);
        ASSERT_TRUE(launcher.waitForFinished(20000)) << "the alert did not close";
        EXPECT_EQ(launcher.exitCode(), 1);
        EXPECT_NE(launcher.readAllStandardError().toStdString().find("Could not find Vantorel 3 on your computer."), std::string::npos);
    }
    XCloseDisplay(display);
}

} // namespace
