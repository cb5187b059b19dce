#include "QVX11Alert.h"

#ifdef VANTOREL_HAVE_X11

#include "QVX11Session.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

namespace qvlaunch {

namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 140;
constexpr int kMargin = 20;
constexpr int kIconSize = 50;  // no icon service here: the icon area stays empty
constexpr int kTextLeft = kIconSize + 28;
constexpr int kButtonWidth = 80;
constexpr int kTitleGap = 8;

struct Layout {
    int height;
    int buttonX, buttonY, buttonHeight;
    int messageTop;
    std::vector<std::string> messageLines;
    bool buttonContains(int x, int y) const
    {
        return x >= buttonX && x < buttonX + kButtonWidth && y >= buttonY && y < buttonY + buttonHeight;
    }
};

Layout layoutFor(XFontStruct* titleFont, XFontStruct* messageFont, XFontStruct* buttonFont, const std::string& message)
{
    Layout layout;
    layout.buttonHeight = x11::lineHeight(buttonFont) + 10;
    layout.messageTop = kMargin + x11::lineHeight(titleFont) + kTitleGap;
    layout.messageLines = x11::wrapText(messageFont, message, kWidth - kMargin - kTextLeft);
    const int textBottom = layout.messageTop + static_cast<int>(layout.messageLines.size()) * x11::lineHeight(messageFont);
    layout.height = std::max(kHeight, textBottom + kTitleGap + layout.buttonHeight + kMargin);
    layout.buttonX = kWidth - kMargin - kButtonWidth;
    layout.buttonY = layout.height - kMargin - layout.buttonHeight;
    return layout;
}

} // namespace

bool QVX11Alert::run()
{
    const auto session = x11::Session::open();
    if (!session)
        return false;
    Display* display = session->display();
    const int screen = DefaultScreen(display);
    const unsigned long white = WhitePixel(display, screen), black = BlackPixel(display, screen);
    const std::string title = x11::toLatin1(m_title), button = x11::toLatin1(m_button);

    // Without a bold face the title is overstruck, so that it still stands out.
    bool titleNotBold = false;
    XFontStruct* titleFont = session->loadFont({"-*-helvetica-bold-r-normal--13-*-*-*-*-*-iso8859-1",
                                                "-*-*-bold-r-normal--13-*-*-*-*-*-*-*"},
                                               &titleNotBold);
    XFontStruct* messageFont = session->loadFont({"-*-helvetica-medium-r-normal--11-*-*-*-*-*-iso8859-1",
                                                  "-*-*-medium-r-normal--11-*-*-*-*-*-*-*"});
    XFontStruct* buttonFont = session->loadFont({"-*-helvetica-medium-r-normal--13-*-*-*-*-*-iso8859-1"});
    const Layout layout = layoutFor(titleFont, messageFont, buttonFont, x11::toLatin1(m_message));

    const Window window = session->createCentredWindow(kWidth, layout.height, m_windowClass.c_str(), "",
                                                       ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask);
    GC gc = session->createGC(window);
    XMapRaised(display, window);

    const auto draw = [&] {
        XSetForeground(display, gc, black);
        session->drawText(window, gc, titleFont, kTextLeft, kMargin, title, titleNotBold);
        int top = layout.messageTop;
        for (const std::string& line : layout.messageLines) {
            session->drawText(window, gc, messageFont, kTextLeft, top, line);
            top += x11::lineHeight(messageFont);
        }
        XSetForeground(display, gc, white);
        XFillRectangle(display, window, gc, layout.buttonX, layout.buttonY, kButtonWidth, layout.buttonHeight);
        XSetForeground(display, gc, 0x9A9A9A);
        XDrawRectangle(display, window, gc, layout.buttonX, layout.buttonY, kButtonWidth - 1, layout.buttonHeight - 1);
        XSetForeground(display, gc, black);
        session->drawText(window, gc, buttonFont,
                          layout.buttonX + (kButtonWidth - x11::textWidth(buttonFont, button)) / 2, layout.buttonY + 5,
                          button);
    };

    bool pressed = false, done = false;
    while (!done && session->waitForEvents(-1)) {
        while (!done && !session->broken() && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type) {
            case Expose:
                if (event.xexpose.count == 0)
                    draw();
                break;
            case ButtonPress:
            case ButtonRelease: {
                const bool inside = layout.buttonContains(event.xbutton.x, event.xbutton.y);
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
                done = static_cast<Atom>(event.xclient.data.l[0]) == session->deleteWindowAtom();
                break;
            default:
                break;
            }
        }
    }
    return true;
}

} // namespace qvlaunch

#else

namespace qvlaunch {

bool QVX11Alert::run() { return false; }

} // namespace qvlaunch

#endif
