#pragma once

// Logging inside the host's process: one line per message on stderr with the
// source file, line and function. Debug lines only when VANTOREL_LOG_LEVEL asks
// for them (8), as in the application.

namespace qvfilter {

void logMessage(int level, const char* file, const char* function, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

} // namespace qvfilter

#define QVFLogDebug(...) ::qvfilter::logMessage(8, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define QVFLogWarning(...) ::qvfilter::logMessage(2, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define QVFLogError(...) ::qvfilter::logMessage(1, __FILE__, __func__, __LINE__, __VA_ARGS__)
