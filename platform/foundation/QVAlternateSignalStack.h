#pragma once

// A signal stack of its own for the calling thread. A stack overflow raises
// SIGSEGV on the thread's exhausted stack; the crash handler (SA_ONSTACK) can
// only record it on an alternate stack, and those are per thread. Every
// thread we start calls this first. Once per thread; the stack is taken back
// when the thread ends. A thread that already has one keeps it.
void QVEnsureAlternateSignalStack();

// Whether the calling thread has an alternate signal stack.
bool QVHasAlternateSignalStack();
