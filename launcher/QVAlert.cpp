#include "QVAlert.h"

#include "QVLauncher.h"

#include <climits>
#include <string>
#include <unistd.h>

#ifdef VANTOREL_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#endif

namespace qvlauncher {

std::optional<std::string> QVAlert::appPath()
{
    const std::string link = "/proc/" + std::to_string(::getppid()) + "/exe";
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0) {
        launcherLog("Path: (none)");
        return std::nullopt;
    }
    std::string path(buffer, static_cast<std::size_t>(length));
    launcherLog("Path: %s", path.c_str());
    return path;
}

#ifdef VANTOREL_HAVE_X11

namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 140;
constexpr int kMargin = 20;
constexpr int kIconSize = 50;  // no icon service here: the icon area stays empty
constexpr int kTextLeft = kIconSize + 28;
constexpr int kButtonWidth = 80;

constexpr const char* kFallbackFont = "fixed";  // the one font every X server has

XFontStruct* loadFont(Display* display, std::initializer_list<const char*> names, bool* fellBack = nullptr)
{
    for (const char* name : names) {
        if (XFontStruct* font = XLoadQueryFont(display, name)) {
            if (fellBack)
                *fellBack = false;
            return font;
        }
    }
    if (fellBack)
        *fellBack = true;
    return XLoadQueryFont(display, kFallbackFont);
}

int textWidth(XFontStruct* font, const std::string& text)
{
    return font ? XTextWidth(font, text.c_str(), static_cast<int>(text.size())) : 0;
}

int lineHeight(XFontStruct* font) { return font ? font->ascent + font->descent : 0; }

struct Layout {
    int buttonX, buttonY, buttonHeight;
};

Layout layoutFor(XFontStruct* buttonFont)
{
    const int buttonHeight = lineHeight(buttonFont) + 10;
    return {kWidth - kMargin - kButtonWidth, kHeight - kMargin - buttonHeight, buttonHeight};
}

void drawText(Display* display, Window window, GC gc, XFontStruct* font, int x, int top, const std::string& text,
              bool overstrike = false)
{
    if (!font || text.empty())
        return;
    XSetFont(display, gc, font->fid);
    for (int dx = 0; dx <= (overstrike ? 1 : 0); ++dx)
        XDrawString(display, window, gc, x + dx, top + font->ascent, text.c_str(), static_cast<int>(text.size()));
}

} // namespace

bool QVAlert::run()
{
    appPath();
    launcherLog("alert \"%s\": %s", m_title.c_str(), m_message.c_str());
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const int screen = DefaultScreen(display);
    const int x = DisplayWidth(display, screen) / 2 - kWidth / 2;
    const int y = DisplayHeight(display, screen) / 2 - kHeight / 2;
    const unsigned long background = 0xECECEC, white = WhitePixel(display, screen), black = BlackPixel(display, screen);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, kWidth, kHeight, 0, black, background);

    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | PMinSize | PMaxSize;
    hints->x = x;
    hints->y = y;
    hints->min_width = hints->max_width = kWidth;
    hints->min_height = hints->max_height = kHeight;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    XClassHint classHint{const_cast<char*>("VantorelLauncher"), const_cast<char*>("VantorelLauncher")};
    XSetClassHint(display, window, &classHint);
    XStoreName(display, window, "");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask);

    // Without a bold face the title is overstruck, so that it still stands out.
    bool titleNotBold = false;
    XFontStruct* titleFont = loadFont(display, {"-*-helvetica-bold-r-normal--13-*-*-*-*-*-iso8859-1", "-*-*-bold-r-normal--13-*-*-*-*-*-*-*"}, &titleNotBold);
    XFontStruct* messageFont = loadFont(display, {"-*-helvetica-medium-r-normal--11-*-*-*-*-*-iso8859-1", "-*-*-medium-r-normal--11-*-*-*-*-*-*-*"});
    XFontStruct* buttonFont = loadFont(display, {"-*-helvetica-medium-r-normal--13-*-*-*-*-*-iso8859-1"});
    GC gc = XCreateGC(display, window, 0, nullptr);
    const Layout layout = layoutFor(buttonFont);

    XMapRaised(display, window);
    bool pressed = false, done = false;
    while (!done) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case Expose:
            if (event.xexpose.count != 0)
                break;
            XSetForeground(display, gc, black);
            drawText(display, window, gc, titleFont, kTextLeft, kMargin, m_title, titleNotBold);
            drawText(display, window, gc, messageFont, kTextLeft, kMargin + lineHeight(titleFont) + 8, m_message);
            XSetForeground(display, gc, white);
            XFillRectangle(display, window, gc, layout.buttonX, layout.buttonY, kButtonWidth, layout.buttonHeight);
            XSetForeground(display, gc, 0x9A9A9A);
            XDrawRectangle(display, window, gc, layout.buttonX, layout.buttonY, kButtonWidth - 1, layout.buttonHeight - 1);
            XSetForeground(display, gc, black);
            drawText(display, window, gc, buttonFont, layout.buttonX + (kButtonWidth - textWidth(buttonFont, "OK")) / 2,
                     layout.buttonY + 5, "OK");
            break;
        case ButtonPress:
        case ButtonRelease: {
            const bool inside = event.xbutton.x >= layout.buttonX && event.xbutton.x < layout.buttonX + kButtonWidth
                && event.xbutton.y >= layout.buttonY && event.xbutton.y < layout.buttonY + layout.buttonHeight;
            if (event.type == ButtonPress)
                pressed = inside;
            else
                done = pressed && inside;
            break;
        }
        case KeyPress: {
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            done = key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
            break;
        }
        case ClientMessage:
            done = static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow;
            break;
        default:
            break;
        }
    }
    for (XFontStruct* font : {titleFont, messageFont, buttonFont}) {
        if (font)
            XFreeFont(display, font);
    }
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return true;
}

#else

bool QVAlert::run()
{
    appPath();
    launcherLog("alert \"%s\": %s", m_title.c_str(), m_message.c_str());
    return false;
}

#endif

} // namespace qvlauncher
