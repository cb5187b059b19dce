#pragma once

// A private X server for the window tests, and the few requests the tests
// make of it. Xlib only. Include after Qt and GoogleTest headers: Xlib's
// macros (Bool, Status, None) clash with theirs.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantorel::test {

inline constexpr int kX11ScreenWidth = 1280;
inline constexpr int kX11ScreenHeight = 1024;

// Xvfb on a free display; -displayfd tells us when it accepts connections.
// display() is empty when no server could be started.
class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    const std::string& display() const { return m_display; }
    // Ends the server at once, as a crash would.
    void kill();

private:
    int m_pid = -1;
    std::string m_display;
};

// A test with its own X server as DISPLAY and a connection (display) that
// watches top-level windows come and go. Skipped when Xvfb cannot start.
class X11ServerTest : public ::testing::Test {
public:
    // Closes the watching connection and kills the server: every window on it ends.
    void endServer();

protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<PrivateXServer> server;
    Display* display = nullptr;

private:
    void closeDisplay();
    std::optional<std::string> m_savedDisplay;
};

// Declared after a future of a call that shows a window: when the call is
// still running at scope exit (a check failed before the window was closed),
// ends the server so that the future's destructor does not wait for ever.
template<typename T>
class EndServerIfRunning {
public:
    EndServerIfRunning(X11ServerTest& test, std::future<T>& call) : m_test(test), m_call(call) {}
    ~EndServerIfRunning()
    {
        if (m_call.valid() && m_call.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            m_test.endServer();
    }

private:
    X11ServerTest& m_test;
    std::future<T>& m_call;
};

// Waits for the next top-level window to be mapped, bounded. The connection
// must have selected SubstructureNotifyMask on the root window.
Window awaitMappedWindow(Display* display, int timeoutMs);
// Waits until window is destroyed, bounded; answers whether it was.
bool awaitDestroyedWindow(Display* display, Window window, int timeoutMs);

void sendEvent(Display* display, Window window, long mask, XEvent event);
XEvent buttonEvent(int type, int x, int y);
void sendReturnKey(Display* display, Window window);
void sendCloseRequest(Display* display, Window window);

struct WindowGeometry {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
};
WindowGeometry geometryOf(Display* display, Window window);
// The window's class hint (its res_class), empty when it has none.
std::string windowClassOf(Display* display, Window window);
// The top-level windows that are mapped now.
std::vector<Window> mappedTopLevelWindows(Display* display);
// How many pixels of the window differ from its background colour.
int inkedPixels(Display* display, Window window, unsigned long background);

} // namespace vantorel::test
