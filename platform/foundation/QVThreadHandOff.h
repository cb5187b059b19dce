#pragma once

#include "foundation/QVSanitizerBuild.h"

#if defined(QV_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

// Work handed to another thread through a library's queue (Qt's event queue
// and thread pool, libvips' workers) crosses under that library's own locks,
// which the thread sanitizer does not see, as the library is not built with
// it. The sending side releases a token (the object handed over) and the
// receiving side acquires the same token before its first read, so the
// hand-over is seen. Nothing in other builds.
inline void QVThreadHandOffRelease([[maybe_unused]] void* token)
{
#if defined(QV_THREAD_SANITIZER)
    __tsan_release(token);
#endif
}

inline void QVThreadHandOffAcquire([[maybe_unused]] void* token)
{
#if defined(QV_THREAD_SANITIZER)
    __tsan_acquire(token);
#endif
}
