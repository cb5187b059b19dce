/*
 * Settles the bus address through the environment, which later D-Bus code in this process and its
 * children reads. An empty variable is treated like an unset one.
 */
#include "desktop/QVSessionBus.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A connect to this fails at once (its parent is not a folder).
constexpr const char* kNoBusAddress = "unix:path=/dev/null/no-session-bus";

} // namespace

bool QVPreventSessionBusAutolaunch()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string bus = std::string(runtime) + "/bus";
        struct stat info {};
        // Only a socket owned by this user is accepted; a plain file or another user's socket
        // leads to the unreachable address.
        if (::stat(bus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid()) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
            return true;
        }
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress, 1);
    return false;
}
