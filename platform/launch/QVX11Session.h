#pragma once

// Shared ground for the companions' plain-X11 windows: one private display
// connection per window, fonts, and text drawing. Internal to vantorel_launch;
// only built with VANTOREL_HAVE_X11.

#include <X11/Xlib.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace qvlaunch::x11 {

// Text as the core fonts draw it: UTF-8 becomes Latin-1, anything else '?'.
std::string toLatin1(const std::string& utf8);

// Breaks text into lines no wider than width with font; words longer than a
// line are cut. Never answers fewer than one line.
std::vector<std::string> wrapText(XFontStruct* font, const std::string& latin1, int width);

int textWidth(XFontStruct* font, const std::string& latin1);
int lineHeight(XFontStruct* font);

// A private connection to the X server named by DISPLAY.
//
// Xlib's own answer to a lost connection or a protocol error is to end the
// process. The filter runs inside a host's process, so while a session is open
// both are caught for this connection (and passed on unchanged for any other):
// the session is marked broken and its owner simply stops. Not thread-safe;
// one session per window, on the thread that shows it.
class Session {
public:
    // Nothing when no display can be opened.
    static std::unique_ptr<Session> open();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Display* display() const { return m_display; }
    bool broken() const { return m_broken; }
    int connectionNumber() const { return ConnectionNumber(m_display); }

    // A fixed-size top-level window centred on the default screen, not yet
    // mapped; WM_DELETE_WINDOW is taken so that closing it reaches us as a
    // message instead of the window manager cutting the connection.
    Window createCentredWindow(int width, int height, const char* className, const std::string& title, long events);
    Atom deleteWindowAtom() const { return m_deleteWindow; }

    // The first font of names the server has, else "fixed". fellBack tells
    // whether none of names was found. Freed with the session.
    XFontStruct* loadFont(std::initializer_list<const char*> names, bool* fellBack = nullptr);

    // Draws one line with its top at top; overstrike draws it twice, one
    // pixel apart, as a stand-in for a bold face.
    void drawText(Window window, GC gc, XFontStruct* font, int x, int top, const std::string& latin1,
                  bool overstrike = false);

    // Waits for an event or for the bound (milliseconds, -1 = none); answers
    // false when the connection broke.
    bool waitForEvents(int timeoutMs);

    // A graphics context for window, freed with the session.
    GC createGC(Window window);

    // Marks the session broken; called by the catchers.
    void markBroken() { m_broken = true; }

private:
    explicit Session(Display* display);

    Display* m_display;
    bool m_broken = false;
    Atom m_deleteWindow = 0;
    std::vector<XFontStruct*> m_fonts;
    std::vector<Window> m_windows;
    std::vector<GC> m_gcs;
};

} // namespace qvlaunch::x11
