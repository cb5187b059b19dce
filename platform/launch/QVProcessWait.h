#pragma once

// Waiting for a child process while something else still needs attention (a
// window's display connection), on one thread and without busy waiting.

#include <functional>
#include <sys/types.h>

namespace qvlaunch {

// Blocks until the process has ended and answers its status as
// waitForProcess() does. Meanwhile serve runs at the start and again whenever
// fd is readable (or hung up); it must not block, and answers whether fd is
// still worth watching. fd -1 or a false answer leave a plain wait. A process
// that cannot be waited for answers -1 at once.
int waitForProcessAttending(pid_t pid, int fd, const std::function<bool()>& serve);

} // namespace qvlaunch
