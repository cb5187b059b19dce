/*
 * Filters messages by level, formats them into a fixed buffer, escapes control characters and
 * writes one line to stderr. The threshold comes from the environment.
 */
#include "foundation/QVLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

int thresholdFromEnvironment()
{
    const char* value = std::getenv("VANTOREL_LOG_LEVEL");
    if (!value || !*value)
        return QVLogLevel::Info;
    // Text that is not a number gives 0 and falls back to Info; "8" lets debug messages through.
    const int level = std::atoi(value);
    return level > 0 ? level : QVLogLevel::Info;
}

int threshold()
{
    // Read once, on first use; later changes to the environment have no effect.
    static const int level = thresholdFromEnvironment();
    return level;
}

const char* levelName(int level)
{
    // A level between the named ones takes the next name up: 3 prints as "info".
    if (level <= QVLogLevel::Error)
        return "error";
    if (level <= QVLogLevel::Warning)
        return "warning";
    if (level <= QVLogLevel::Info)
        return "info";
    return "debug";
}

const char* baseName(const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    return slash ? slash + 1 : (path ? path : "?");
}

} // namespace

bool QVLogIsEnabled(int level) { return level <= threshold(); }

std::string QVLogEscapedMessage(const char* message)
{
    std::string out;
    for (const char* p = message; *p; ++p) {
        // Where char is signed, UTF-8 bytes above 0x7f would be negative and pass the test below
        // as control characters.
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out;
}

void QVLogMessage(bool /*async*/, int level, const char* file, const char* function, int line,
                  const char* format, ...)
{
    if (!QVLogIsEnabled(level))
        return;
    char message[4096];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 4095 bytes plus the terminator.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // One write per line so that lines from several threads do not interleave.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // Escaping follows formatting, so it also covers text that came in through the arguments.
    const std::string escaped = QVLogEscapedMessage(message);
    std::fprintf(stderr, "[%s] %s:%d %s: %s\n", levelName(level), baseName(file), line,
                 function ? function : "?", escaped.c_str());
}
