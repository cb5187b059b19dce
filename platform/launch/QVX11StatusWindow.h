#pragma once

// The filter's status window: a plain X11 window (no toolkit) with the
// application's name as its title and one status line, shown while the
// companion waits for the application. It never blocks: the owner watches
// connectionNumber() in its own wait and calls processEvents() when it is
// readable. Closing it from the window manager does not hide it; it goes when
// the owner hides it. Not thread-safe; use it from one thread.

#include <memory>
#include <string>

namespace qvlaunch {

namespace x11 {
class Session;
}

class QVX11StatusWindow {
public:
    explicit QVX11StatusWindow(std::string windowClass);
    ~QVX11StatusWindow();
    QVX11StatusWindow(const QVX11StatusWindow&) = delete;
    QVX11StatusWindow& operator=(const QVX11StatusWindow&) = delete;

    // Maps the window, centred on the screen, replacing one still shown.
    // Answers false without a display (or without X11 support).
    bool show(const std::string& title, const std::string& text);
    // Unmaps and forgets the window; harmless when none is shown.
    void hide();
    // Shown and its display connection still alive.
    bool isShown() const;

    // The display connection's descriptor to wait on, -1 when not shown.
    int connectionNumber() const;
    // Handles every event that has arrived (redraws); returns at once.
    // Answers isShown().
    bool processEvents();

private:
    struct Window;
    std::string m_windowClass;
    std::unique_ptr<Window> m_window;
};

} // namespace qvlaunch
