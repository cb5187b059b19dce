/*
 * Interprets the launcher's arguments in separate passes over the same list: one collects the
 * options, one tests whether all arguments are files, and one builds the list passed on. The
 * passes share no state, so the first and the last must agree on which option takes a value.
 */
#include "QVLauncherArguments.h"

#include <sys/stat.h>

namespace qvlauncher {

QVLauncherOptions parseLauncherOptions(const std::vector<std::string>& arguments)
{
    QVLauncherOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kWaitOption) {
            options.wait = true;
        } else if (argument == kExportPresetsOption) {
            options.exportPresets = true;
        } else if (argument == kVersionOption) {
            options.version = true;
        } else if (argument == kAppBundlePathOption) {
            if (i + 1 == arguments.size())
                break;
            // The value is taken whatever it looks like: after "-QVAppBundlePath -QVWait" the path
            // is "-QVWait" and wait stays false.
            options.bundlePath = arguments[++i];
        }
    }
    return options;
}

bool isFileMode(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    for (const std::string& argument : arguments) {
        struct stat info {};
        // stat follows symbolic links, so a link to a file counts as a file and a dangling one
        // does not.
        if (argument.empty() || ::stat(argument.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

// For example, "-QVWait a.jpg -QVAppBundlePath /opt/v" becomes "a.jpg" followed by the two closing
// arguments. Unknown options pass through.
std::vector<std::string> optionModeApplicationArguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> passed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kWaitOption)
            continue;
        if (argument == kAppBundlePathOption) {
            ++i;  // its value goes too, even when it is missing
            continue;
        }
        passed.push_back(argument);
    }
    passed.push_back(kLightroomOwnerArgument);
    passed.push_back(kPluginModeArgument);
    return passed;
}

std::vector<std::string> fileModeApplicationArguments(const std::string& file)
{
    return {file, kLightroomOwnerArgument, kPluginModeArgument};
}

} // namespace qvlauncher
