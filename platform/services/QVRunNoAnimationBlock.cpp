#include "services/QVRunNoAnimationBlock.h"

namespace {

thread_local int t_noAnimationDepth = 0;

struct DepthGuard {
    DepthGuard() { ++t_noAnimationDepth; }
    ~DepthGuard() { --t_noAnimationDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

} // namespace

void QVRunNoAnimationBlock(const std::function<void()>& block)
{
    if (!block)
        return;
    DepthGuard guard;
    block();
}

bool QVAnimationsDisabled() { return t_noAnimationDepth > 0; }
