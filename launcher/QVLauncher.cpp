/*
 * Turns a command line into launches of the application and their outcomes into one exit status.
 * The options are parsed first; a version request ends the run, and otherwise the arguments select
 * file mode, with one process per file, or option mode, with a single process. Both modes locate
 * the bundle before they start anything and share one launch method, which leaves the process's
 * outcome in the launcher object until the next launch.
 */
#include "QVLauncher.h"

#include "QVAlert.h"
#include "QVLauncherArguments.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace qvlauncher {

namespace {

constexpr const char* kApplicationDisplayName = "Vantorel 3";

} // namespace

// The newline is added here, so formats are passed without one.
void launcherLog(const char* format, ...)
{
    std::fputs("VantorelLauncher: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

std::string QVLauncher::targetedAppId()
{
    return qvlaunch::kApplicationBundleIdentifier;
}

std::optional<qvlaunch::ApplicationBundle> QVLauncher::targetedAppURL()
{
    return qvlaunch::locateApplicationBundle(targetedAppId());
}

bool QVLauncher::launchApplicationAtURL(const std::string& executable, const std::vector<std::string>& arguments,
                                        bool waitUntilFinish, bool silent)
{
    // Both fields are reset before the start, so a failed launch does not show the process or
    // result of the one before it.
    m_application = -1;
    m_applicationSucceeded = true;
    // Here a silent launch and an ordinary one start the program the same way:
    // there is no activation step to leave out.
    (void)silent;
    const qvlaunch::SpawnResult spawned = qvlaunch::spawnProcess(executable, arguments);
    if (!spawned.ok()) {
        launcherLog("Error: Could not launch application: %s: %s", executable.c_str(), std::strerror(spawned.error));
        return false;
    }
    m_application = spawned.pid;
    if (waitUntilFinish) {
        // Statuses above 128 are signals (128 + number), as a shell shows them.
        const int status = qvlaunch::waitForProcess(spawned.pid);
        if (status != 0) {
            m_applicationSucceeded = false;
            launcherLog("Error: the application ended with status %d", status);
        }
    }
    // True means only that the process started; a non-zero end status is reported through
    // applicationSucceeded().
    return true;
}

namespace {

std::string couldNotFindMessage()
{
    return std::string("Could not find ") + kApplicationDisplayName + " on your computer.";
}

// Runs the files one after the other and waits for every process except the last, which is left
// running. With three files the first two are waited for, so the end status of the third is not
// known here.
int runFileMode(const std::vector<std::string>& files)
{
    const auto bundle = QVLauncher::targetedAppURL();
    QVLauncher launcher;
    bool launchedAny = false;
    bool applicationFailed = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The loop goes on without a bundle so that each file gets its own log line.
        if (!bundle) {
            launcherLog("Error: Could not launch application: %s for %s", couldNotFindMessage().c_str(), files[i].c_str());
            continue;
        }
        const bool last = i + 1 == files.size();
        if (launcher.launchApplicationAtURL(bundle->executable, fileModeApplicationArguments(files[i]), !last, false)) {
            launchedAny = true;
            // The failure is collected in a separate flag because the next launch resets the
            // launcher's own.
            applicationFailed = applicationFailed || !launcher.applicationSucceeded();
        }
    }
    // One failed application outweighs the files that went well, so this test comes before the one
    // for success.
    if (applicationFailed)
        return QVLauncherExitApplicationFailed;
    // The caller hears of a failure only when no file reached the application;
    // the files that failed are in the log.
    if (launchedAny)
        return QVLauncherExitSuccess;
    return bundle ? QVLauncherExitLaunchFailed : QVLauncherExitApplicationNotFound;
}

int runOptionMode(const std::vector<std::string>& arguments, const QVLauncherOptions& options)
{
    const auto bundle = options.bundlePath ? qvlaunch::readApplicationBundle(*options.bundlePath) : QVLauncher::targetedAppURL();
    // A bundle named on the command line must carry the expected identifier too; a readable bundle
    // of another program counts as not found.
    if (!bundle || !qvlaunch::identifiersEqual(bundle->identifier, QVLauncher::targetedAppId())) {
        // The alert blocks until it is dismissed, which would stall a preset export, so that case
        // only logs.
        if (options.exportPresets) {
            launcherLog("Error: %s", couldNotFindMessage().c_str());
        } else {
            QVAlert alert;
            alert.setTitle("Error");
            alert.setMessage(couldNotFindMessage());
            alert.run();
        }
        return QVLauncherExitApplicationNotFound;
    }
    QVLauncher launcher;
    const bool launched = launcher.launchApplicationAtURL(bundle->executable, optionModeApplicationArguments(arguments),
                                                          options.wait, options.exportPresets);
    if (!launched)
        return QVLauncherExitLaunchFailed;
    // Without waiting the flag keeps its initial true, and success then means no more than that
    // the process was started.
    return launcher.applicationSucceeded() ? QVLauncherExitSuccess : QVLauncherExitApplicationFailed;
}

} // namespace

// The version option wins over everything else, even when files or other options accompany it.
int runLauncher(const std::vector<std::string>& arguments)
{
    const QVLauncherOptions options = parseLauncherOptions(arguments);
    if (options.version) {
        // The version is written without a newline, and flushed at once.
        std::fputs(kLauncherVersion, stdout);
        std::fflush(stdout);
        return QVLauncherExitSuccess;
    }
    if (isFileMode(arguments))
        return runFileMode(arguments);
    return runOptionMode(arguments, options);
}

} // namespace qvlauncher
