// The filter's windows on a private X server: the status window lives exactly
// as long as the application and never stalls the wait, and the alerts block
// the host's call until they are dismissed.

#include "FilterTestHost.h"
#include "FilterTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

// Xlib's macros must come after GoogleTest and Qt.
#include "X11TestServer.h"

#include <X11/Xutil.h>

using namespace filtertest;
using namespace vantorel::test;

namespace {

constexpr int kBound = 20000;  // ms; only ever reached when something hangs
constexpr unsigned long kBackground = 0xECECEC;

Document photo() { return Document::make(16, 12, 8, 3, [](int k, int x, int y) { return 20 + k * 40 + x * 3 + y; }); }

bool ready(std::future<int16_t>& call, int timeoutMs = kBound)
{
    return call.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
}

std::string windowName(Display* display, Window window)
{
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return {};
    std::string out = name;
    XFree(name);
    return out;
}

std::vector<Window> filterWindows(Display* display)
{
    std::vector<Window> out;
    for (Window window : mappedTopLevelWindows(display))
        if (windowClassOf(display, window) == "VantorelFilter")
            out.push_back(window);
    return out;
}

// Its status line drawn means the window was served while the host waited.
bool awaitDrawn(Display* display, Window window)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBound);
    while (std::chrono::steady_clock::now() < deadline) {
        if (inkedPixels(display, window, kBackground) > 0)
            return true;
        XSync(display, False);
    }
    return false;
}

// Keeps the fake application running until released.
class Hold {
public:
    explicit Hold(FakeApplication& app) : m_prefix(app.folder() + "/hold")
    {
        // Read-write ends, so that neither side blocks in open().
        for (auto [suffix, fd] : {std::pair{".ready", &m_ready}, std::pair{".release", &m_release}}) {
            mkfifo((m_prefix + suffix).c_str(), 0600);
            *fd = open((m_prefix + suffix).c_str(), O_RDWR);
        }
        app.set("FAKE_APP_HOLD", m_prefix);
    }
    ~Hold()
    {
        release();
        close(m_ready);
    }
    // Answers whether the application told it is running, within the bound.
    bool awaitRunning()
    {
        pollfd fd{m_ready, POLLIN, 0};
        char byte;
        return poll(&fd, 1, kBound) == 1 && read(m_ready, &byte, 1) == 1;
    }
    void release()
    {
        if (m_release < 0)
            return;
        [[maybe_unused]] const ssize_t written = write(m_release, "x", 1);
        close(m_release);
        m_release = -1;
    }

private:
    std::string m_prefix;
    int m_ready = -1, m_release = -1;
};

using FilterWindows = X11ServerTest;

// A filter run whose application stays until released, its status window up.
struct HeldRun {
    FilterTestHost host{photo()};
    FakeApplication app{"invert"};
    Hold hold{app};
    std::future<int16_t> run = std::async(std::launch::async, [this] { return host.run(); });
    // The future's destructor waits for the run: let it end on every way out.
    ~HeldRun() { hold.release(); }
};

// The status window of a held run, checked while the application runs.
Window checkStatusWindow(Display* display, HeldRun& held)
{
    const Window window = awaitMappedWindow(display, kBound);
    EXPECT_NE(window, 0u);
    EXPECT_TRUE(held.hold.awaitRunning());
    EXPECT_EQ(windowClassOf(display, window), "VantorelFilter");
    EXPECT_EQ(windowName(display, window), "Vantorel 3");
    EXPECT_FALSE(ready(held.run, 0)) << "the filter returned before the application ended";
    EXPECT_TRUE(awaitDrawn(display, window));
    return window;
}

} // namespace

TEST_F(FilterWindows, StatusWindowShowsWhileTheApplicationRuns)
{
    HeldRun held;
    const Window window = checkStatusWindow(display, held);
    ASSERT_NE(window, 0u);
    held.hold.release();
    ASSERT_TRUE(ready(held.run)) << "the wait did not notice the application's end";
    EXPECT_EQ(held.run.get(), noErr);
    EXPECT_NE(held.host.document().samples, photo().samples);
    EXPECT_TRUE(awaitDestroyedWindow(display, window, kBound));
    EXPECT_EQ(filterWindows(display), std::vector<Window>{});
}

TEST_F(FilterWindows, LostDisplayStillWaitsForTheApplication)
{
    HeldRun held;
    ASSERT_NE(checkStatusWindow(display, held), 0u);
    endServer();
    EXPECT_FALSE(ready(held.run, 0)) << "the wait ended with the display, not the application";
    held.hold.release();
    ASSERT_TRUE(ready(held.run)) << "the wait did not notice the application's end";
    EXPECT_EQ(held.run.get(), noErr);
    EXPECT_NE(held.host.document().samples, photo().samples);
}

TEST_F(FilterWindows, StatusWindowGoesWhenTheLaunchFails)
{
    const std::string program = makeTempDir().toStdString() + "/broken-app";
    std::ofstream(program) << "\x7f" "ELF not really";
    chmod(program.c_str(), 0755);
    FilterTestHost host(photo());
    FakeApplication app("invert");
    app.setApplicationPath(program);
    auto run = std::async(std::launch::async, [&] { return host.run(); });
    ASSERT_TRUE(ready(run));
    EXPECT_NE(run.get(), noErr);
    // It was shown, and is gone again.
    const Window window = awaitMappedWindow(display, kBound);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(awaitDestroyedWindow(display, window, kBound));
    EXPECT_EQ(filterWindows(display), std::vector<Window>{});
}

TEST_F(FilterWindows, AlertsHoldTheHostUntilDismissed)
{
    struct Case {
        const char* name;
        std::function<int16_t(FilterTestHost&)> call;
        int16_t result;
    } cases[] = {
        {"application missing", [](FilterTestHost& host) { return host.run(); }, userCanceledErr},
        {"About", [](FilterTestHost& host) { return host.callAbout(); }, noErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterTestHost host(photo());
        FakeApplication app("invert");
        app.setApplicationPath(makeTempDir().toStdString() + "/no-such-app");
        auto call = std::async(std::launch::async, [&] { return c.call(host); });
        EndServerIfRunning endAlert(*this, call);

        const Window window = awaitMappedWindow(display, kBound);
        ASSERT_NE(window, 0u);
        EXPECT_EQ(windowClassOf(display, window), "VantorelFilter");
        const WindowGeometry geometry = geometryOf(display, window);
        EXPECT_EQ(geometry.width, 450u);
        EXPECT_EQ(geometry.x, kX11ScreenWidth / 2 - 225);
        EXPECT_TRUE(awaitDrawn(display, window));
        EXPECT_FALSE(ready(call, 0)) << "the call returned under its alert";

        sendReturnKey(display, window);
        ASSERT_TRUE(ready(call)) << "the alert did not close";
        EXPECT_EQ(call.get(), c.result);
        EXPECT_FALSE(app.ran());
        EXPECT_TRUE(awaitDestroyedWindow(display, window, kBound));
    }
}
