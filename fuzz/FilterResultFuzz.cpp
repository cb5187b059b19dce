// The filter's result TIFF, written by another process.
#include "QVFilterTiff.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Plain storage: the exit handler that removes it runs after the statics are gone.
    static char path[] = "/tmp/vantorel-fuzz-tiff-XXXXXX";
    static const bool made = [] {
        const int fd = ::mkstemp(path);
        if (fd < 0)
            std::abort();
        ::close(fd);
        std::atexit([] { ::unlink(path); });
        return true;
    }();
    (void)made;
    FILE* file = std::fopen(path, "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::string error;
    (void)qvfilter::readImage(path, 16, 12, &error);
    return 0;
}
