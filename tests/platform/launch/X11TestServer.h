#pragma once

// A private X server for the window tests, and the few requests the tests
// make of it. Xlib only. Include after Qt and GoogleTest headers: Xlib's
// macros (Bool, Status, None) clash with theirs.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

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
protected:
    void SetUp() override;
    void TearDown() override;
    // Closes the watching connection, before the server is killed.
    void closeDisplay();

    std::unique_ptr<PrivateXServer> server;
    Display* display = nullptr;

private:
    std::optional<std::string> m_savedDisplay;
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
