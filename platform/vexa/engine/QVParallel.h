#pragma once

#include <functional>

namespace qvparallel {

// Threads a render uses: the configured count, or one per core up to 16.
int renderThreads();

// Runs body(begin, end) over [0, count) in chunks on up to `threads` threads
// (the caller's thread among them) and returns when all are done. A body that
// sees stop() true may return early; chunks not yet started are skipped.
void forChunks(int count, int chunk, int threads, const std::function<void(int, int)>& body,
               const std::function<bool()>& stop = {});

} // namespace qvparallel
