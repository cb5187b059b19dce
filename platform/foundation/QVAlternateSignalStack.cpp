/*
 * Maps memory for a thread's signal stack, registers it, and keeps it in a thread-local object
 * whose destructor undoes both steps.
 */
#include "foundation/QVAlternateSignalStack.h"

#include <signal.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>

namespace {

struct ThreadStack {
    void* memory = nullptr;
    std::size_t size = 0;

    ~ThreadStack()
    {
        if (!memory)
            return;
        // Disabled before unmapping; otherwise a late signal could be delivered onto memory that
        // is gone.
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory, size);
    }
};

thread_local ThreadStack tStack;

} // namespace

bool QVHasAlternateSignalStack()
{
    stack_t current{};
    return sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
}

void QVEnsureAlternateSignalStack()
{
    // A stack installed by other code is not recorded in tStack, so it is never unmapped here.
    if (tStack.memory || QVHasAlternateSignalStack())
        return;
    // Room for the handler's backtrace and formatting.
    const std::size_t size = std::max<std::size_t>(SIGSTKSZ, 64 * 1024);
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t alternate{};
    alternate.ss_sp = memory;
    alternate.ss_size = size;
    if (sigaltstack(&alternate, nullptr) != 0) {
        munmap(memory, size);
        return;
    }
    // Recorded only after registration succeeds, so a failed attempt can be repeated by a later
    // call.
    tStack.memory = memory;
    tStack.size = size;
}
