#pragma once

// The companions' alert: a bold title, a message and one button, in a plain
// X11 window of its own (no toolkit), shown modally on the calling thread.
// 450 × 140 and centred on the screen; a message too long for one line wraps
// and the window grows to hold it. Return, Enter, Space, Escape, a click on the
// button or closing the window end it.

#include <string>

namespace qvlaunch {

class QVX11Alert {
public:
    // windowClass names the program in the window's class hint.
    explicit QVX11Alert(std::string windowClass) : m_windowClass(std::move(windowClass)) {}

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; }
    const std::string& message() const { return m_message; }
    void setMessage(const std::string& message) { m_message = message; }
    const std::string& button() const { return m_button; }
    void setButton(const std::string& button) { m_button = button; }

    // Blocks until dismissed. Answers whether a window could be shown at all:
    // false without a display (or without X11 support), and the caller reports
    // the alert some other way. A lost display connection ends the alert, never
    // the process.
    bool run();

private:
    std::string m_windowClass;
    std::string m_title;
    std::string m_message;
    std::string m_button = "OK";
};

} // namespace qvlaunch
