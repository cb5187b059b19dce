#include "QVX11StatusWindow.h"

#ifdef VANTOREL_HAVE_X11

#include "QVX11Session.h"

#include <algorithm>

namespace qvlaunch {

namespace {

constexpr int kWidth = 400;
constexpr int kMinHeight = 80;
constexpr int kMargin = 20;

} // namespace

struct QVX11StatusWindow::Window {
    std::unique_ptr<x11::Session> session;
    ::Window window = 0;
    GC gc = nullptr;
    XFontStruct* font = nullptr;
    std::vector<std::string> lines;
    int top = 0;

    void draw()
    {
        Display* display = session->display();
        XSetForeground(display, gc, BlackPixel(display, DefaultScreen(display)));
        int y = top;
        for (const std::string& line : lines) {
            session->drawText(window, gc, font, kMargin, y, line);
            y += x11::lineHeight(font);
        }
    }
};

QVX11StatusWindow::QVX11StatusWindow(std::string windowClass) : m_windowClass(std::move(windowClass)) {}

QVX11StatusWindow::~QVX11StatusWindow() = default;

bool QVX11StatusWindow::show(const std::string& title, const std::string& text)
{
    hide();
    auto shown = std::make_unique<Window>();
    shown->session = x11::Session::open();
    if (!shown->session)
        return false;
    x11::Session& session = *shown->session;
    shown->font = session.loadFont({"-*-helvetica-medium-r-normal--13-*-*-*-*-*-iso8859-1",
                                    "-*-*-medium-r-normal--13-*-*-*-*-*-*-*"});
    shown->lines = x11::wrapText(shown->font, x11::toLatin1(text), kWidth - 2 * kMargin);
    const int textHeight = static_cast<int>(shown->lines.size()) * x11::lineHeight(shown->font);
    const int height = std::max(kMinHeight, textHeight + 2 * kMargin);
    shown->top = (height - textHeight) / 2;
    shown->window = session.createCentredWindow(kWidth, height, m_windowClass.c_str(), title, ExposureMask);
    shown->gc = session.createGC(shown->window);
    XMapRaised(session.display(), shown->window);
    XFlush(session.display());
    m_window = std::move(shown);
    return true;
}

void QVX11StatusWindow::hide()
{
    if (!m_window)
        return;
    if (!m_window->session->broken()) {
        XUnmapWindow(m_window->session->display(), m_window->window);
        XFlush(m_window->session->display());
    }
    m_window.reset();  // destroys the window and closes the connection
}

bool QVX11StatusWindow::isShown() const { return m_window && !m_window->session->broken(); }

int QVX11StatusWindow::connectionNumber() const { return isShown() ? m_window->session->connectionNumber() : -1; }

bool QVX11StatusWindow::processEvents()
{
    if (!isShown())
        return false;
    Display* display = m_window->session->display();
    while (!m_window->session->broken() && XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0)
            m_window->draw();
        // WM_DELETE_WINDOW is deliberately ignored: the window reports a wait
        // that only the application's end finishes.
    }
    XFlush(display);
    return isShown();
}

} // namespace qvlaunch

#else

namespace qvlaunch {

struct QVX11StatusWindow::Window {};

QVX11StatusWindow::QVX11StatusWindow(std::string windowClass) : m_windowClass(std::move(windowClass)) {}
QVX11StatusWindow::~QVX11StatusWindow() = default;
bool QVX11StatusWindow::show(const std::string&, const std::string&) { return false; }
void QVX11StatusWindow::hide() {}
bool QVX11StatusWindow::isShown() const { return false; }
int QVX11StatusWindow::connectionNumber() const { return -1; }
bool QVX11StatusWindow::processEvents() { return false; }

} // namespace qvlaunch

#endif
