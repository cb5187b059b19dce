#pragma once

// Finding and starting the application from the companions (the filter
// plug-in and the launcher). Plain C++ and POSIX only: neither companion links
// Qt or any other deliverable.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qvlaunch {

inline constexpr const char* kApplicationBundleIdentifier = "com.vntrl3.na";

// The application's executable for a bundle identifier, or nothing.
// Looked up, in order: the environment variable VANTOREL_APP_PATH (an
// executable path; tests use it), then the desktop entries in
// $XDG_DATA_HOME/applications and each $XDG_DATA_DIRS/applications whose
// "X-Vantorel-BundleIdentifier" equals the identifier; the entry's Exec program
// (its first word, without field codes) is resolved against PATH when it is
// not absolute. Only an existing executable regular file is answered.
std::optional<std::string> locateApplication(const std::string& bundleIdentifier = kApplicationBundleIdentifier);

struct SpawnResult {
    pid_t pid = -1;  // > 0 on success
    int error = 0;   // errno of the failure, 0 on success
    bool ok() const { return pid > 0 && error == 0; }
};

// Starts program with arguments (argv[1..]) as a new process, with an
// argument list and never through a shell. The child inherits the environment.
SpawnResult spawnProcess(const std::string& program, const std::vector<std::string>& arguments);

// Waits for the process to end. Answers its exit status, 128 + signal when
// it was killed, or -1 when it could not be waited for.
int waitForProcess(pid_t pid);

// Non-blocking check: true and the status when the process has ended.
bool processHasEnded(pid_t pid, int* status);

} // namespace qvlaunch
