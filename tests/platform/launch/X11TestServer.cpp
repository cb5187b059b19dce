/*
 * Starts Xvfb as a child process, points DISPLAY at it for the length of a test, and watches and
 * drives the windows that the code under test opens there. The fixture's own connection selects
 * map and destroy notices on the root window, and the bounded waits read them from that
 * connection's queue. Input is simulated with events sent straight to a window. The connection has
 * to be closed before the server ends, because Xlib by default exits the whole process when a
 * connection breaks.
 */
#include "X11TestServer.h"

#include "launch/QVAppLauncher.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace vantorel::test {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// Runs each pending event through handle until it answers true or the bound passes.
template<typename Handle>
bool awaitEvent(Display* display, int timeoutMs, Handle handle)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Xlib may already have read events into its own queue, where poll cannot see them, so the
        // queue is emptied before sleeping on the socket. Events that handle turns down are gone
        // for later waits too.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (handle(event))
                return true;
        }
        // Sleeps of at most 100 ms let the deadline be checked again when nothing arrives.
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, 100);
    }
    return false;
}

} // namespace

PrivateXServer::PrivateXServer()
{
    // The write end must survive exec, since the server is given its number on the command line;
    // hence a plain pipe without O_CLOEXEC.
    int fds[2];
    if (::access(kXvfb, X_OK) != 0 || ::pipe(fds) != 0)
        return;
    const auto spawned = qvlaunch::spawnProcess(kXvfb, {"-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                                                        std::to_string(kX11ScreenWidth) + "x" + std::to_string(kX11ScreenHeight) + "x24"});
    ::close(fds[1]);
    m_pid = spawned.ok() ? spawned.pid : -1;
    std::string number;
    pollfd fd{fds[0], POLLIN, 0};
    // Our copy of the write end is closed by now, so a server that dies early brings end of file
    // instead of a full wait. The 20 seconds apply to each byte, not to the whole number.
    while (m_pid > 0 && ::poll(&fd, 1, 20000) > 0) {
        char c;
        if (::read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    ::close(fds[0]);
    // The server writes just the number: "7" becomes ":7".
    if (!number.empty())
        m_display = ":" + number;
}

PrivateXServer::~PrivateXServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        qvlaunch::waitForProcess(m_pid);
    }
}

void PrivateXServer::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    qvlaunch::waitForProcess(m_pid);
    // The child has been reaped and its pid may be reused, so the destructor must not signal it
    // again.
    m_pid = -1;
}

void X11ServerTest::SetUp()
{
    server = std::make_unique<PrivateXServer>();
    if (server->display().empty())
        GTEST_SKIP() << "no Xvfb to show windows on";
    display = XOpenDisplay(server->display().c_str());
    ASSERT_NE(display, nullptr);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // XSelectInput only queues its request. Without the flush it would leave at the first wait,
    // when a window may already have been mapped unnoticed.
    XFlush(display);
    if (const char* old = std::getenv("DISPLAY"))
        m_savedDisplay = old;
    setenv("DISPLAY", server->display().c_str(), 1);
}

void X11ServerTest::TearDown()
{
    closeDisplay();
    if (m_savedDisplay)
        setenv("DISPLAY", m_savedDisplay->c_str(), 1);
    else
        unsetenv("DISPLAY");
    server.reset();
}

void X11ServerTest::closeDisplay()
{
    if (display)
        XCloseDisplay(display);
    // Cleared so that TearDown can close again after endServer.
    display = nullptr;
}

void X11ServerTest::endServer()
{
    closeDisplay();
    server->kill();
}

Window awaitMappedWindow(Display* display, int timeoutMs)
{
    Window mapped = 0;
    awaitEvent(display, timeoutMs, [&](const XEvent& event) {
        if (event.type == MapNotify)
            mapped = event.xmap.window;
        return mapped != 0;
    });
    return mapped;
}

bool awaitDestroyedWindow(Display* display, Window window, int timeoutMs)
{
    return awaitEvent(display, timeoutMs,
                      [&](const XEvent& event) { return event.type == DestroyNotify && event.xdestroywindow.window == window; });
}

void sendEvent(Display* display, Window window, long mask, XEvent event)
{
    // These fields sit at the same place in the key, button and client message events, so callers
    // need not fill them in.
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

void sendReturnKey(Display* display, Window window)
{
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.keycode = XKeysymToKeycode(display, XK_Return);
    key.xkey.same_screen = True;
    sendEvent(display, window, KeyPressMask, key);
}

void sendCloseRequest(Display* display, Window window)
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    // With an empty event mask the X server delivers the message to the client that created the
    // window, which is where a window manager's close request would arrive.
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    sendEvent(display, window, NoEventMask, message);
}

WindowGeometry geometryOf(Display* display, Window window)
{
    WindowGeometry geometry;
    Window root;
    unsigned border = 0, depth = 0;
    XGetGeometry(display, window, &root, &geometry.x, &geometry.y, &geometry.width, &geometry.height, &border, &depth);
    return geometry;
}

std::string windowClassOf(Display* display, Window window)
{
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return {};
    std::string name = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

std::vector<Window> mappedTopLevelWindows(Display* display)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> mapped;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return mapped;
    // Children come in stacking order, bottom first, and the result keeps it.
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            mapped.push_back(children[i]);
    }
    XFree(children);
    return mapped;
}

int inkedPixels(Display* display, Window window, unsigned long background)
{
    const WindowGeometry geometry = geometryOf(display, window);
    XImage* image = XGetImage(display, window, 0, 0, geometry.width, geometry.height, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    // The screen has 24 bits of colour, so higher bits of a pixel are masked off. A background
    // passed with any of them set would match nothing and count the whole window as inked.
    int inked = 0;
    for (unsigned y = 0; y < geometry.height; ++y)
        for (unsigned x = 0; x < geometry.width; ++x)
            inked += (XGetPixel(image, int(x), int(y)) & 0xFFFFFF) != background;
    XDestroyImage(image);
    return inked;
}

} // namespace vantorel::test
