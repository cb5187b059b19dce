#pragma once

// What the filter shows the user: the alerts and the status window, as plain
// X11 windows of the companions (no toolkit in the host's process). Every
// alert and status change is also written to the host's standard error, one
// line each, prefixed with its title; without a display that line is all.

#include <memory>
#include <string>
#include <sys/types.h>

namespace qvlaunch {
class QVX11StatusWindow;
}

namespace qvfilter {

// Host's main thread only.
class QVFilterUserInterface {
public:
    QVFilterUserInterface();
    virtual ~QVFilterUserInterface();

    // A modal alert with one button; returns when it is dismissed.
    virtual void showAlert(const std::string& message, const std::string& informativeText, const std::string& button);
    // The status window: shown while the application runs, hidden when it ended.
    virtual void showStatus(const std::string& title, const std::string& text);
    virtual void hideStatus(const std::string& title);
    // Waits for the application's process and answers its status as
    // qvlaunch::waitForProcess() does; the status window stays drawn meanwhile.
    virtual int waitForApplication(pid_t pid);

    static QVFilterUserInterface& shared();

private:
    std::unique_ptr<qvlaunch::QVX11StatusWindow> m_status;
};

} // namespace qvfilter
