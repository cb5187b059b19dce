// Waiting for a child while serving a descriptor: the wait ends with the
// child, serve runs before the first wait, and a false answer or a process
// that is not ours never hangs the wait.
#include "launch/QVAppLauncher.h"
#include "launch/QVProcessWait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A pipe whose read end never becomes readable unless written to.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
    ~Pipe()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
};

pid_t startSleeper(const char* seconds = "1000")
{
    const auto spawned = qvlaunch::spawnProcess("/bin/sleep", {seconds});
    EXPECT_TRUE(spawned.ok());
    return spawned.pid;
}

TEST(ProcessWait, ServesUntilTheChildEnds)
{
    struct Case {
        const char* name;
        bool readable;      // fd has data before the wait, drained by the ending call
        bool keepWatching;  // what serve answers
        int ending;         // the call that ends the child; 0: it ends by itself
        int status;
    } cases[] = {
        // Nothing ever arrives on fd: only a call before the first wait ends the child.
        {"served before the first wait", false, true, 1, 128 + SIGTERM},
        // The first call leaves the data there: only watching fd brings the second.
        {"served when fd is readable", true, true, 2, 128 + SIGTERM},
        // Still readable, but dropped: no second call while the child runs on.
        {"a false answer leaves a plain wait", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe pipe;
        if (c.readable) {
            ASSERT_EQ(::write(pipe.fds[1], "x", 1), 1);
        }
        const pid_t child = startSleeper(c.ending ? "1000" : "0.2");
        int served = 0;
        const int status = qvlaunch::waitForProcessAttending(child, pipe.fds[0], [&] {
            if (++served == c.ending) {
                char byte;
                if (c.readable) {
                    EXPECT_EQ(::read(pipe.fds[0], &byte, 1), 1);
                }
                ::kill(child, SIGTERM);
            }
            return c.keepWatching;
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(served, c.ending ? c.ending : 1);
    }
}

TEST(ProcessWait, NeverHangsOnWhatItCannotWaitFor)
{
    int served = 0;
    const auto serve = [&] {
        ++served;
        return true;
    };
    Pipe pipe;
    EXPECT_EQ(qvlaunch::waitForProcessAttending(::getppid(), pipe.fds[0], serve), -1) << "not our child";
    EXPECT_EQ(qvlaunch::waitForProcessAttending(-1, pipe.fds[0], serve), -1);

    const pid_t child = startSleeper();
    ::kill(child, SIGKILL);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);  // ended, not reaped
    EXPECT_EQ(qvlaunch::waitForProcessAttending(child, pipe.fds[0], serve), 128 + SIGKILL);
    EXPECT_EQ(qvlaunch::waitForProcessAttending(child, pipe.fds[0], serve), -1) << "already reaped";
    EXPECT_EQ(served, 0);
}

} // namespace
