// Stands in for the application in the launch tests. Driven by environment:
//   VANTOREL_FAKE_RECORD     file to append "begin\t<ppid>\t<argv...>" and "end\t<ppid>\t<argv[1]>" to
//   VANTOREL_FAKE_NOTIFY     FIFO that gets a line at begin and at end (the tests' handshake)
//   VANTOREL_FAKE_HOLD_FOR   when argv[1] equals it, wait until VANTOREL_FAKE_RELEASE exists
//   VANTOREL_FAKE_SLEEP_MS   run this long before ending
//   VANTOREL_FAKE_EXIT_CODE  exit status
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* env(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void appendLine(const char* path, int extraFlags, const std::string& line)
{
    if (!path)
        return;
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | extraFlags, 0600);
    if (fd < 0)
        return;
    // One write per line keeps concurrent instances from interleaving.
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

void pause(long milliseconds)
{
    timespec delay{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    const std::string parent = std::to_string(::getppid());
    std::string begin = "begin\t" + parent;
    for (int i = 1; i < argc; ++i)
        begin += std::string("\t") + argv[i];
    appendLine(env("VANTOREL_FAKE_RECORD"), 0, begin + "\n");
    appendLine(env("VANTOREL_FAKE_NOTIFY"), O_NONBLOCK, "begin\n");

    const char* holdFor = env("VANTOREL_FAKE_HOLD_FOR");
    const char* release = env("VANTOREL_FAKE_RELEASE");
    if (holdFor && release && first == holdFor) {
        struct stat info {};
        // Bounded, so that a failed test never leaves this process behind for long.
        for (int i = 0; i < 6000 && ::stat(release, &info) != 0; ++i)
            pause(10);
    }
    if (const char* sleepMs = env("VANTOREL_FAKE_SLEEP_MS"))
        pause(std::atol(sleepMs));

    appendLine(env("VANTOREL_FAKE_RECORD"), 0, "end\t" + std::to_string(::getppid()) + "\t" + first + "\n");
    appendLine(env("VANTOREL_FAKE_NOTIFY"), O_NONBLOCK, "end\n");
    const char* code = env("VANTOREL_FAKE_EXIT_CODE");
    return code ? std::atoi(code) : 0;
}
