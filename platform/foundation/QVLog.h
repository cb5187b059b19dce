#pragma once

#include <string>

// The logging function every layer uses: an asynchronous flag (always off
// here), a level, the source location and a printf-style message. Messages go
// to stderr; debug messages only when VANTOREL_LOG_LEVEL asks for them.
// Safe to call from any thread.

namespace QVLogLevel {
constexpr int Error = 1;
constexpr int Warning = 2;
constexpr int Info = 4;
constexpr int Debug = 8;
} // namespace QVLogLevel

// A message as it is written: control characters (a newline in a file name,
// say) become \xNN, so no message can forge a log line of its own.
std::string QVLogEscapedMessage(const char* message);

void QVLogMessage(bool async, int level, const char* file, const char* function, int line,
                  const char* format, ...) __attribute__((format(printf, 6, 7)));

// True when a message of this level would be written.
bool QVLogIsEnabled(int level);

#define QVLogDebug(...) QVLogMessage(false, QVLogLevel::Debug, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define QVLogInfo(...) QVLogMessage(false, QVLogLevel::Info, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define QVLogWarning(...) QVLogMessage(false, QVLogLevel::Warning, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define QVLogError(...) QVLogMessage(false, QVLogLevel::Error, __FILE__, __func__, __LINE__, __VA_ARGS__)

// Programmer errors: log file and line, then carry on where the caller can recover.
#define QVAssert(cond)                                                                       \
    do {                                                                                     \
        if (!(cond))                                                                         \
            QVLogMessage(false, QVLogLevel::Error, __FILE__, __func__, __LINE__,             \
                         "assertion failed: %s", #cond);                                     \
    } while (0)
