#pragma once

#include <functional>

// The main thread is the thread of the application object (the Qt GUI thread).

// Runs fn before returning when called on the main thread; otherwise queues it
// to the main thread's event loop and returns at once. Without an application
// object nothing runs and a warning is logged. An empty fn does nothing.
void QVDispatchOnMainThread(std::function<void()> fn);

// Always queues fn to the main thread's event loop, also from the main thread.
void QVDispatchAsyncMain(std::function<void()> fn);

// True on the application object's thread.
bool QVIsMainThread();
