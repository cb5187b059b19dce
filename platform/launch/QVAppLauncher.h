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
//
// A non-empty VANTOREL_APP_PATH decides alone: when it is not an absolute path
// naming an executable the answer is nothing, so that a wrong override never
// starts another install, nor a program of the current folder.
// Identifiers compare case-insensitively. An entry with Hidden=true, or one
// shadowed by an entry of the same desktop-file ID in an earlier folder, does
// not count. Safe to call from any thread; reads the environment only.
std::optional<std::string> locateApplication(const std::string& bundleIdentifier = kApplicationBundleIdentifier);

// What stands in for an application bundle here: a desktop entry naming the
// program and carrying the bundle identifier.
struct ApplicationBundle {
    std::string identifier;  // "X-Vantorel-BundleIdentifier", may be empty
    std::string executable;  // resolved Exec program, an executable regular file
    std::string entryPath;   // the desktop entry; empty for the VANTOREL_APP_PATH override
};

// locateApplication() with the entry it came from. For the override the
// identifier is the one asked for.
std::optional<ApplicationBundle> locateApplicationBundle(const std::string& bundleIdentifier = kApplicationBundleIdentifier);

// Reads one desktop entry ([Desktop Entry], Type=Application). Nothing when the
// file is unreadable, is not an application entry, or its program does not
// resolve to an executable regular file.
std::optional<ApplicationBundle> readApplicationBundle(const std::string& desktopEntryPath);

// The program of a desktop entry's Exec value: its first word after the
// entry's escapes and quoting are undone. Empty when there is none.
std::string execProgram(const std::string& execValue);

bool identifiersEqual(const std::string& a, const std::string& b);

struct SpawnResult {
    pid_t pid = -1;  // > 0 on success
    int error = 0;   // errno of the failure, 0 on success
    bool ok() const { return pid > 0 && error == 0; }
};

// Starts program with arguments (argv[1..]) as a new process, with an
// argument list and never through a shell. The child inherits the environment.
// A program that cannot be executed (missing, not executable) is a failure
// with its errno, not a child that dies at once.
SpawnResult spawnProcess(const std::string& program, const std::vector<std::string>& arguments);

// Waits for the process to end. Answers its exit status, 128 + signal when
// it was killed, or -1 when it could not be waited for.
int waitForProcess(pid_t pid);

// Non-blocking check: true and the status when the process has ended.
// A process that cannot be waited for (not our child, already reaped) counts
// as ended with status -1, so that no caller waits for it forever.
// status may be null.
bool processHasEnded(pid_t pid, int* status);

} // namespace qvlaunch
