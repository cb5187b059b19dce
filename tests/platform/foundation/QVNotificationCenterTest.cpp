/*
 * Exercises a notification centre whose registrations live as long as the token that addObserver()
 * returns. A post calls the matching observers on the posting thread, in order of registration,
 * before it returns. The tests cover matching by name and object, then the ways a registration can
 * end: by reset, by dropping the token, by the death of a context object, from inside a callback
 * and from another thread. The threaded tests rely on one rule: once reset() returns on another
 * thread, the callback is no longer running.
 */
#include "foundation/QVNotificationCenter.h"

#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// One row of the matching table. An empty observedName matches any posted name, and an invalid
// filter accepts any object.
struct FilterCase {
    const char* label;
    QString observedName;
    QVariant filter;
    QString postedName;
    QVariant postedObject;
    bool delivered;
};

} // namespace

TEST(QVNotificationCenter, DeliversByNameAndObjectFilter)
{
    const std::vector<FilterCase> cases{
        {"same name, no filter", "A", {}, "A", QStringLiteral("key"), true},
        {"other name", "A", {}, "B", {}, false},
        {"empty name observes all", "", {}, "B", 3, true},
        {"filter equal", "A", QStringLiteral("key"), "A", QStringLiteral("key"), true},
        {"filter different", "A", QStringLiteral("key"), "A", QStringLiteral("other"), false},
        {"filter against no object", "A", QStringLiteral("key"), "A", {}, false},
        {"numeric filter across widths", "A", 5, "A", QVariant(qint64(5)), true},
        {"empty name with filter", "", 1.5, "Z", 1.5, true},
        {"empty name with other object", "", 1.5, "Z", 2.5, false},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new centre for each row, so that no registration carries over to the next.
        QVNotificationCenter center;
        std::vector<QVNotification> seen;
        // The token must stay in a variable until after the post, since dropping it ends the
        // registration.
        QVObserverToken token = center.addObserver(
            c.observedName, c.filter, [&](const QVNotification& n) { seen.push_back(n); });
        center.post(c.postedName, c.postedObject, {{QStringLiteral("result"), 7}});
        // Must be an ASSERT: the checks below read seen[0], which does not exist if nothing was
        // delivered.
        ASSERT_EQ(seen.size(), c.delivered ? 1u : 0u);
        if (c.delivered) {
            EXPECT_EQ(seen[0].name, c.postedName);
            EXPECT_EQ(seen[0].object, c.postedObject);
            EXPECT_EQ(seen[0].userInfo.value(QStringLiteral("result")), 7);
        }
    }
}

TEST(QVNotificationCenter, ObserversRunInOrderOfRegistrationAndTokensEndThem)
{
    QVNotificationCenter center;
    std::vector<int> calls;
    QVObserverToken first = center.addObserver("N", {}, [&](const QVNotification&) { calls.push_back(1); });
    QVObserverToken second = center.addObserver("N", {}, [&](const QVNotification&) { calls.push_back(2); });
    center.post("N");
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    // Moving hands over the registration without ending it, so the next post still reaches both
    // observers.
    QVObserverToken moved = std::move(first);
    EXPECT_FALSE(first.isActive());
    center.post("N");
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2}));

    moved.reset();
    { QVObserverToken dropped = std::move(second); }
    center.post("N");
    // Still the four calls from the first two posts: one registration ended by reset(), the other
    // when its token went out of scope.
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(QVNotificationCenter, PostFromAWorkerIsDeliveredOnThatWorkerBeforePostReturns)
{
    QVNotificationCenter center;
    std::thread::id deliveredOn;
    QVObserverToken token = center.addObserver("Done", {}, [&](const QVNotification& n) {
        deliveredOn = std::this_thread::get_id();
        EXPECT_EQ(n.object.toString(), QStringLiteral("abc_0"));
    });
    std::thread::id workerId;
    bool deliveredBeforeReturn = false;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        center.post("Done", QStringLiteral("abc_0"));
        // Read on the worker straight after post() returns, so a delivery queued for later would
        // leave this false.
        deliveredBeforeReturn = deliveredOn == workerId;
    });
    worker.join();
    EXPECT_TRUE(deliveredBeforeReturn);
    EXPECT_NE(deliveredOn, std::this_thread::get_id());
}

TEST(QVNotificationCenter, RegistrationsEndedDuringDeliveryAreSafeAndFinal)
{
    QVNotificationCenter center;
    int laterCalls = 0;
    int selfCalls = 0;
    int addedCalls = 0;
    QVObserverToken later;
    // Optional, so that the callback can destroy the token itself and not merely reset it.
    std::optional<QVObserverToken> self;
    QVObserverToken added;

    // Registered first and therefore called first, which lets it remove the later observer before
    // that one's turn in the same post.
    QVObserverToken remover = center.addObserver("N", {}, [&](const QVNotification&) {
        later.reset();
        // Added during a post: not part of that post.
        if (!added.isActive())
            added = center.addObserver("N", {}, [&](const QVNotification&) { ++addedCalls; });
    });
    self = center.addObserver("N", {}, [&](const QVNotification&) {
        ++selfCalls;
        self.reset(); // destroys the token whose callback is running
    });
    later = center.addObserver("N", {}, [&](const QVNotification&) { ++laterCalls; });

    center.post("N");
    EXPECT_EQ(laterCalls, 0) << "removed earlier in the same post";
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(addedCalls, 0);

    // The remover runs again, but added is active by now, so no second observer is registered and
    // addedCalls ends at 1.
    center.post("N");
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(addedCalls, 1);
}

TEST(QVNotificationCenter, CallbacksMayPostAgain)
{
    QVNotificationCenter center;
    std::vector<QString> order;
    QVObserverToken outer = center.addObserver("Outer", {}, [&](const QVNotification&) {
        // Recorded before the nested post, which runs the inner callback to its end before
        // returning here.
        order.push_back("outer");
        center.post("Inner");
    });
    QVObserverToken inner = center.addObserver("Inner", {}, [&](const QVNotification&) { order.push_back("inner"); });
    center.post("Outer");
    EXPECT_EQ(order, (std::vector<QString>{"outer", "inner"}));
}

TEST(QVNotificationCenter, DestroyedContextIsSkippedAndUnregistered)
{
    QVNotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    QVObserverToken token =
        center.addObserver("N", {}, context.get(), [&](const QVNotification&) { ++calls; });
    center.post("N");
    EXPECT_EQ(calls, 1);

    context.reset();
    // The count drops as soon as the context is destroyed, without waiting for a post or for the
    // token.
    EXPECT_EQ(center.observerCount(), 0);
    center.post("N");
    EXPECT_EQ(calls, 1);
    token.reset(); // after the context: nothing left to do, no crash

    // A null context is refused and gives an inactive token. It is not the same as the overload
    // without a context, which does register.
    QVObserverToken none = center.addObserver("N", {}, nullptr, [&](const QVNotification&) { ++calls; });
    EXPECT_FALSE(none.isActive());
    center.post("N");
    EXPECT_EQ(calls, 1);
}

TEST(QVNotificationCenter, CallbackMayDestroyItsOwnContext)
{
    // A window that closes itself on a notification: ending the registration
    // from inside its own delivery must not wait for that delivery.
    QVNotificationCenter center;
    int calls = 0;
    std::promise<void> done;
    // Runs on its own thread so that a deadlock shows up as a timeout in the test body.
    std::thread poster([&] {
        QObject* context = new QObject;
        QVObserverToken token = center.addObserver("Close", {}, context, [&](const QVNotification&) {
            ++calls;
            delete context;
        });
        center.post("Close");
        // Must find no observer, since a second call would delete the context again.
        center.post("Close");
        done.set_value();
    });
    if (done.get_future().wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Destroying a thread that is still joinable ends the whole process, so the stuck one is
        // let go before the failure is reported.
        poster.detach();
        FAIL() << "destroying the context inside its callback deadlocked";
    }
    poster.join();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(QVNotificationCenter, TokenOutlivingItsCentreIsHarmless)
{
    QVObserverToken token;
    {
        QVNotificationCenter center;
        token = center.addObserver("N", {}, [](const QVNotification&) {});
    }
    // The centre is already gone here, so the token must cope with having nothing to unregister
    // from.
    token.reset();
}

TEST(QVNotificationCenter, ResetFromAnotherThreadWaitsForTheRunningDelivery)
{
    QVNotificationCenter center;
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> callbackDone{false};
    QVObserverToken token = center.addObserver("N", {}, [&](const QVNotification&) {
        entered.set_value();
        released.wait();
        callbackDone = true;
    });
    std::thread poster([&] { center.post("N"); });
    // Makes sure the callback is running before the reset starts. Otherwise reset() could end the
    // registration first, and the callback would never be called.
    entered.get_future().wait();

    std::atomic<bool> resetReturned{false};
    std::thread resetter([&] {
        token.reset();
        // Whatever the interleaving, reset never returns while the callback runs.
        EXPECT_TRUE(callbackDone.load());
        resetReturned = true;
    });
    // Released only after the resetter has been started. Joining it before this would hang, as
    // reset() waits for a callback that waits for this promise.
    release.set_value();
    poster.join();
    resetter.join();
    EXPECT_TRUE(resetReturned.load());
}

TEST(QVNotificationCenter, StressPostingAddingAndRemovingFromManyThreads)
{
    QVNotificationCenter center;
    constexpr int kThreads = 6;
    constexpr int kRounds = 300;
    std::atomic<int> lateCalls{0};
    std::atomic<long> deliveries{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                // Shared with the callback, which keeps its own copy, so that a late call could
                // still read the flag after this round has ended.
                auto ended = std::make_shared<std::atomic<bool>>(false);
                // Even rounds observe "S", odd rounds any name, both filtered by the thread's
                // number.
                QVObserverToken token = center.addObserver(
                    i % 2 ? QString() : QStringLiteral("S"), t, [&, ended](const QVNotification&) {
                        if (ended->load())
                            ++lateCalls;
                        ++deliveries;
                    });
                // The object changes each round, so threads also reach each other's observers:
                // thread 0 posts 1 in round 1, which matches thread 1's filter.
                center.post("S", (t + i) % kThreads);
                token.reset();
                // Set only once reset() has returned, so a callback that finds it true has run
                // after its registration ended.
                ended->store(true);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(lateCalls.load(), 0);
    // Guards against passing with no traffic at all. In round 0 each thread posts its own number
    // and so reaches at least its own observer.
    EXPECT_GT(deliveries.load(), 0);
    EXPECT_EQ(center.observerCount(), 0);
}
