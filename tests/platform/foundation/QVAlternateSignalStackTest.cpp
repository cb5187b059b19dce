/*
 * These tests check which threads have an alternate signal stack, the separate memory a signal
 * handler can run on when the normal stack is exhausted. A plain thread gets one by asking, and
 * asking again is harmless; threads of the two queue types have one already. The setting belongs
 * to a thread, so each check runs on the thread in question.
 */
#include "foundation/QVAlternateSignalStack.h"
#include "foundation/QVDispatchQueue.h"
#include "foundation/QVOperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

TEST(AlternateSignalStack, APlainThreadHasNoneUntilItAsksAndKeepsTheOneItGets)
{
    // The starting values are the opposite of the first two expectations, so a check that never
    // ran would fail.
    bool before = true, after = false, again = false;
    std::thread([&] {
        before = QVHasAlternateSignalStack();
        QVEnsureAlternateSignalStack();
        after = QVHasAlternateSignalStack();
        QVEnsureAlternateSignalStack();
        again = QVHasAlternateSignalStack();
    }).join();
    EXPECT_FALSE(before) << "the fixture needs a thread without one";
    EXPECT_TRUE(after);
    EXPECT_TRUE(again);
}

TEST(AlternateSignalStack, OurQueuesThreadsHaveOne)
{
    std::promise<bool> serial;
    QVDispatchQueue queue(QStringLiteral("stack test"));
    queue.async([&serial] { serial.set_value(QVHasAlternateSignalStack()); });
    EXPECT_TRUE(serial.get_future().get()) << "serial dispatch queue";

    std::promise<bool> pooled;
    QVOperationQueue operations(QStringLiteral("stack test"));
    operations.addOperationWithBlock([&pooled] { pooled.set_value(QVHasAlternateSignalStack()); });
    EXPECT_TRUE(pooled.get_future().get()) << "operation queue";
}

} // namespace
