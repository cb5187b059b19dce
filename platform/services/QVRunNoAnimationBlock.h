#pragma once

#include <functional>

// Runs the block at once with animations off on this thread: while it runs,
// QVAnimationsDisabled() answers true, and the toolkit sets properties without
// implicit animation. Nested calls keep animations off until the outermost one
// returns; an exception from the block restores the state before it leaves.
void QVRunNoAnimationBlock(const std::function<void()>& block);

// True inside QVRunNoAnimationBlock on the calling thread.
bool QVAnimationsDisabled();
