#pragma once

// What the filter shows the user. The filter links no user-interface toolkit,
// so the status line and the alerts are written to the host's standard error,
// one line each, prefixed with the window title.

#include <string>

namespace qvfilter {

class QVFilterUserInterface {
public:
    virtual ~QVFilterUserInterface() = default;
    // A modal alert with one button; returns when it is dismissed.
    virtual void showAlert(const std::string& message, const std::string& informativeText, const std::string& button);
    // The status window: shown while the application runs, hidden when it ended.
    virtual void showStatus(const std::string& title, const std::string& text);
    virtual void hideStatus(const std::string& title);

    static QVFilterUserInterface& shared();
};

} // namespace qvfilter
