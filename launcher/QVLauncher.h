#pragma once

// Starts the application for the launcher and waits for it. Main thread only.

#include "launch/QVAppLauncher.h"

#include <optional>
#include <string>
#include <vector>

namespace qvlauncher {

// Diagnostics go to standard error; the launcher has no other log.
void launcherLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

class QVLauncher {
public:
    static std::string targetedAppId();
    // The application found by targetedAppId(), or nothing.
    static std::optional<qvlaunch::ApplicationBundle> targetedAppURL();

    // Starts executable with arguments as a new process; when waiting, blocks
    // until it has ended (at once when it already has). Silent or not, a
    // process that could not be started is logged and answered false. One
    // launcher serves several launches one after the other.
    bool launchApplicationAtURL(const std::string& executable, const std::vector<std::string>& arguments,
                                bool waitUntilFinish, bool silent);

    // The last started process, -1 before any.
    pid_t application() const { return m_application; }
    // After a waited launch: whether the application ended with status 0.
    bool applicationSucceeded() const { return m_applicationSucceeded; }

private:
    pid_t m_application = -1;
    bool m_applicationSucceeded = true;
};

// Exit statuses. The launcher tells its caller when nothing was started: in
// file mode a run that started the application for at least one file succeeds.
enum QVLauncherExitStatus : int {
    QVLauncherExitSuccess = 0,
    QVLauncherExitApplicationNotFound = 1,
    QVLauncherExitLaunchFailed = 2,
    // A waited-for application exited non-zero or died of a signal.
    QVLauncherExitApplicationFailed = 3,
};

// The whole program, given the arguments after the program name.
int runLauncher(const std::vector<std::string>& arguments);

} // namespace qvlauncher
