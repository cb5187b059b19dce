/*
 * Logs the alert and hands its texts to the X11 alert, whose answer is returned unchanged. The
 * parent's path is looked up first, only for its log line.
 */
#include "QVAlert.h"

#include "QVLauncher.h"
#include "launch/QVX11Alert.h"

#include <climits>
#include <string>
#include <unistd.h>

namespace qvlauncher {

std::optional<std::string> QVAlert::appPath()
{
    const std::string link = "/proc/" + std::to_string(::getppid()) + "/exe";
    char buffer[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0) {
        launcherLog("Path: (none)");
        return std::nullopt;
    }
    std::string path(buffer, static_cast<std::size_t>(length));
    launcherLog("Path: %s", path.c_str());
    return path;
}

bool QVAlert::run()
{
    appPath();
    launcherLog("alert \"%s\": %s", m_title.c_str(), m_message.c_str());
    qvlaunch::QVX11Alert alert("VantorelLauncher");
    alert.setTitle(m_title);
    alert.setMessage(m_message);
    return alert.run();
}

} // namespace qvlauncher
