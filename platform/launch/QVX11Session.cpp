#ifdef VANTOREL_HAVE_X11

#include "QVX11Session.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <poll.h>

namespace qvlaunch::x11 {

namespace {

constexpr const char* kFallbackFont = "fixed";  // the one font every X server has

std::mutex s_mutex;
std::vector<Session*> s_sessions;
XErrorHandler s_previousError = nullptr;
XIOErrorHandler s_previousIOError = nullptr;

Session* sessionFor(Display* display)
{
    std::lock_guard lock(s_mutex);
    const auto found = std::find_if(s_sessions.begin(), s_sessions.end(),
                                    [display](Session* session) { return session->display() == display; });
    return found == s_sessions.end() ? nullptr : *found;
}

int onError(Display* display, XErrorEvent* event)
{
    if (Session* session = sessionFor(display)) {
        // A missing font is an answer, not a failure; anything else (say our
        // window destroyed by another client) ends what this session shows.
        if (event->error_code != BadName)
            session->markBroken();
        return 0;
    }
    XErrorHandler previous;
    {
        std::lock_guard lock(s_mutex);
        previous = s_previousError;
    }
    return previous ? previous(display, event) : 0;
}

int onIOError(Display* display)
{
    if (sessionFor(display))
        return 0;  // onIOErrorExit marks it broken
    XIOErrorHandler previous;
    {
        std::lock_guard lock(s_mutex);
        previous = s_previousIOError;
    }
    return previous ? previous(display) : 0;
}

// Returning from here instead of exiting leaves Xlib's calls on this display
// inert, which is all the session needs to wind down.
void onIOErrorExit(Display*, void* session) { static_cast<Session*>(session)->markBroken(); }

void registerSession(Session* session)
{
    std::lock_guard lock(s_mutex);
    if (s_sessions.empty()) {
        s_previousError = XSetErrorHandler(onError);
        s_previousIOError = XSetIOErrorHandler(onIOError);
    }
    s_sessions.push_back(session);
}

void unregisterSession(Session* session)
{
    std::lock_guard lock(s_mutex);
    s_sessions.erase(std::remove(s_sessions.begin(), s_sessions.end(), session), s_sessions.end());
    if (!s_sessions.empty())
        return;
    // Put back what was there, unless someone replaced ours meanwhile.
    if (XErrorHandler current = XSetErrorHandler(s_previousError); current != onError)
        XSetErrorHandler(current);
    if (XIOErrorHandler current = XSetIOErrorHandler(s_previousIOError); current != onIOError)
        XSetIOErrorHandler(current);
}

// Decodes one UTF-8 sequence at text[i]; -1 for a malformed one (one byte eaten).
long decodeUtf8(const std::string& text, std::size_t& i)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80)
        return lead;
    int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (extra < 0 || lead >= 0xF8)
        return -1;
    long code = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80)
            return -1;
        code = (code << 6) | (byte(i++) & 0x3F);
    }
    return code;
}

} // namespace

std::string toLatin1(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const long code = decodeUtf8(utf8, i);
        out.push_back(code >= 0 && code < 0x100 ? static_cast<char>(code) : '?');
    }
    return out;
}

int textWidth(XFontStruct* font, const std::string& latin1)
{
    return font ? XTextWidth(font, latin1.c_str(), static_cast<int>(latin1.size())) : 0;
}

int lineHeight(XFontStruct* font) { return font ? font->ascent + font->descent : 0; }

std::vector<std::string> wrapText(XFontStruct* font, const std::string& latin1, int width)
{
    std::vector<std::string> lines;
    std::string line;
    const auto fits = [&](const std::string& text) { return textWidth(font, text) <= width; };
    const auto flush = [&] {
        lines.push_back(line);
        line.clear();
    };
    std::size_t at = 0;
    while (at <= latin1.size()) {
        const std::size_t end = std::min(latin1.find_first_of(" \n", at), latin1.size());
        std::string word = latin1.substr(at, end - at);
        if (!line.empty() && !fits(line + " " + word))
            flush();
        // A word wider than a whole line is cut where it stops fitting.
        while (!fits(line.empty() ? word : line + " " + word) && word.size() > 1) {
            std::size_t keep = word.size() - 1;
            while (keep > 1 && !fits(word.substr(0, keep)))
                --keep;
            line = word.substr(0, keep);
            word.erase(0, keep);
            flush();
        }
        line = line.empty() ? word : line + " " + word;
        if (end < latin1.size() && latin1[end] == '\n')
            flush();
        at = end + 1;
    }
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

std::unique_ptr<Session> Session::open()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    std::unique_ptr<Session> session(new Session(display));
    registerSession(session.get());
    XSetIOErrorExitHandler(display, onIOErrorExit, session.get());
    session->m_deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    return session;
}

Session::Session(Display* display) : m_display(display) {}

Session::~Session()
{
    // On a broken connection these only free our side: nothing is sent.
    for (XFontStruct* font : m_fonts)
        XFreeFont(m_display, font);
    for (GC gc : m_gcs)
        XFreeGC(m_display, gc);
    for (Window window : m_windows)
        XDestroyWindow(m_display, window);
    XCloseDisplay(m_display);
    unregisterSession(this);
}

Window Session::createCentredWindow(int width, int height, const char* className, const std::string& title, long events)
{
    const int screen = DefaultScreen(m_display);
    const int x = DisplayWidth(m_display, screen) / 2 - width / 2;
    const int y = DisplayHeight(m_display, screen) / 2 - height / 2;
    const unsigned long background = 0xECECEC, black = BlackPixel(m_display, screen);
    const Window window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), x, y, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, black, background);
    m_windows.push_back(window);

    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | PMinSize | PMaxSize;
    hints->x = x;
    hints->y = y;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(m_display, window, hints);
    XFree(hints);
    XClassHint classHint{const_cast<char*>(className), const_cast<char*>(className)};
    XSetClassHint(m_display, window, &classHint);
    XStoreName(m_display, window, toLatin1(title).c_str());
    XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False),
                    XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XSetWMProtocols(m_display, window, &m_deleteWindow, 1);
    XSelectInput(m_display, window, events);
    return window;
}

XFontStruct* Session::loadFont(std::initializer_list<const char*> names, bool* fellBack)
{
    XFontStruct* font = nullptr;
    for (const char* name : names) {
        if ((font = XLoadQueryFont(m_display, name)))
            break;
    }
    if (fellBack)
        *fellBack = !font;
    if (!font)
        font = XLoadQueryFont(m_display, kFallbackFont);
    if (font)
        m_fonts.push_back(font);
    return font;
}

GC Session::createGC(Window window)
{
    GC gc = XCreateGC(m_display, window, 0, nullptr);
    m_gcs.push_back(gc);
    return gc;
}

void Session::drawText(Window window, GC gc, XFontStruct* font, int x, int top, const std::string& latin1, bool overstrike)
{
    if (!font || latin1.empty())
        return;
    XSetFont(m_display, gc, font->fid);
    for (int dx = 0; dx <= (overstrike ? 1 : 0); ++dx)
        XDrawString(m_display, window, gc, x + dx, top + font->ascent, latin1.c_str(), static_cast<int>(latin1.size()));
}

bool Session::waitForEvents(int timeoutMs)
{
    if (m_broken)
        return false;
    if (XPending(m_display))
        return !m_broken;
    pollfd fd{connectionNumber(), POLLIN, 0};
    if (::poll(&fd, 1, timeoutMs) < 0 && errno != EINTR)
        markBroken();
    return !m_broken;
}

} // namespace qvlaunch::x11

#endif
