#include "QVProcessWait.h"

#include "QVAppLauncher.h"

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvlaunch {

namespace {

// Without pidfds (kernels before 5.3) the end is noticed by checking this often.
constexpr int kFallbackCheckMs = 50;

int openPidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

} // namespace

int waitForProcessAttending(pid_t pid, int fd, const std::function<bool()>& serve)
{
    if (pid <= 0)
        return -1;
    // A pidfd would also wait for a process that is not our child, for ever.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return -1;
    if (info.si_pid == pid)
        return waitForProcess(pid);  // already ended
    const int pidfd = openPidfd(pid);
    int status = -1;
    while (fd >= 0) {
        if (pidfd < 0 && processHasEnded(pid, &status))
            return status;
        // Served before every wait, not only on readiness: Xlib may already
        // hold events it read along with a reply, and those never make fd
        // readable again.
        if (!serve())
            break;
        pollfd fds[2] = {{fd, POLLIN, 0}, {pidfd, POLLIN, 0}};
        if (::poll(fds, pidfd >= 0 ? 2 : 1, pidfd >= 0 ? -1 : kFallbackCheckMs) < 0 && errno != EINTR)
            break;
        if (pidfd >= 0 && fds[1].revents != 0)
            break;
    }
    if (pidfd >= 0)
        ::close(pidfd);
    return waitForProcess(pid);
}

} // namespace qvlaunch
