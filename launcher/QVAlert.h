#pragma once

// The launcher's alert: the companions' X11 alert with the launcher's log
// line. Without a display it only reaches standard error.

#include <optional>
#include <string>

namespace qvlauncher {

class QVAlert {
public:
    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; }
    const std::string& message() const { return m_message; }
    void setMessage(const std::string& message) { m_message = message; }

    // Blocks until OK (Return, Escape, or the window closed); answers whether
    // a window could be shown at all.
    bool run();

    // The program that started the launcher (its parent's executable), or nothing.
    static std::optional<std::string> appPath();

private:
    std::string m_title;
    std::string m_message;
};

} // namespace qvlauncher
