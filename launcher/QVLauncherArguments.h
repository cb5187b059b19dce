#pragma once

// The launcher's command line: what it asks for and what is passed on.

#include <optional>
#include <string>
#include <vector>

namespace qvlauncher {

inline constexpr const char* kWaitOption = "-QVWait";
inline constexpr const char* kExportPresetsOption = "-QVExportPresets";
inline constexpr const char* kVersionOption = "-QVVersion";
inline constexpr const char* kAppBundlePathOption = "-QVAppBundlePath";
inline constexpr const char* kLightroomOwnerArgument = "-QVLightroomPluginOwner";
inline constexpr const char* kPluginModeArgument = "-QVPluginMode";
inline constexpr const char* kLauncherVersion = "1.0.11";

struct QVLauncherOptions {
    bool wait = false;
    bool exportPresets = false;
    bool version = false;
    std::optional<std::string> bundlePath;  // the value after -QVAppBundlePath
};

// Scans the arguments after the program name. "-QVAppBundlePath" takes the
// next argument as its value; as the last argument it ends the scan.
QVLauncherOptions parseLauncherOptions(const std::vector<std::string>& arguments);

// File mode: at least one argument, and every one is an existing file that is
// not a directory.
bool isFileMode(const std::vector<std::string>& arguments);

// What the application gets in option mode: the arguments in order without
// "-QVWait", "-QVAppBundlePath" and its value, then the owner and
// plug-in-mode arguments.
std::vector<std::string> optionModeApplicationArguments(const std::vector<std::string>& arguments);

// What the application gets for one file in file mode.
std::vector<std::string> fileModeApplicationArguments(const std::string& file);

} // namespace qvlauncher
