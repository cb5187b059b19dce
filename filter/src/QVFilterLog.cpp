/*
 * Formats one message and writes it to stderr if its level is within the threshold, which is read
 * from the environment again on each call. Lower numbers are more severe.
 */
#include "QVFilterLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qvfilter {

namespace {

int threshold()
{
    const char* value = std::getenv("VANTOREL_LOG_LEVEL");
    const int level = value ? std::atoi(value) : 0;
    // Unset, zero, negative or non-numeric values give 4, which passes warnings (2) and errors (1)
    // but not debug lines (8).
    return level > 0 ? level : 4;
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

void logMessage(int level, const char* file, const char* function, int line, const char* format, ...)
{
    if (level > threshold())
        return;
    char message[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::fprintf(stderr, "VantorelFilter %s:%d %s: %s\n", baseName(file), line, function, message);
}

} // namespace qvfilter
