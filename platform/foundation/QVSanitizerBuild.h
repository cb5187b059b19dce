#pragma once

// Which sanitizer this build is made with, under GCC's and clang's own ways
// of saying it.
#if defined(__SANITIZE_THREAD__)
#define QV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QV_THREAD_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER 1
#endif
#endif

// Either sanitizer brings its own allocator in place of glibc's.
#if defined(QV_THREAD_SANITIZER) || defined(QV_ADDRESS_SANITIZER)
#define QV_SANITIZER_ALLOCATOR 1
#endif
