/*
 * Checks how an image processing observation turns a posted notification into one completion call
 * on the main thread. Results are posted under a key built from path and type; a match from a
 * worker is queued for the main thread, and the completion runs when the test processes events.
 * The gap between post and delivery is used to restart, stop or destroy the observation and see
 * that stale deliveries are dropped.
 */
#include "library/observation/ImageProcessingObservation.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVNotificationCenter.h"
#include "library/services/QVLibraryImageServices.h"
#include "library/tasks/QVImageProcessingResult.h"
#include "library/tasks/QVImageTypes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>

namespace {

class Observation : public ::testing::Test {
protected:
    // Posts as the facade does, from a worker thread, then lets the main thread run.
    void postFromWorker(const QString& path, qint64 type)
    {
        std::thread worker([&] {
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(Qt::red);
            const QVImageProcessingResult result{path, image, image};
            // The key travels as the notification's object, and the result in its user info. An
            // observation matches on the key, so both path and type have to agree.
            center.post(QVLibraryImageServices::kDidProcessImageNotification, QVariant(imageKeyAtPath(path, type)),
                        {{QVLibraryImageServices::kResultKey, QVariant::fromValue(result)}});
        });
        // After the join the post is complete, but nothing has been delivered yet: that waits for
        // runMain(). It also keeps the captured references valid.
        worker.join();
    }
    void runMain() { QCoreApplication::processEvents(); }

    QVImageProcessingObservation::Completion record()
    {
        return [this](const QString& path, const QImage&, const QImage& processed) {
            // Writes the thread and a missing image into the entry, so one string comparison
            // checks path, thread and content together.
            calls.append(path + (QVIsMainThread() ? " main" : " worker") + (processed.isNull() ? " empty" : ""));
        };
    }

    // The tests hand out this center's address to observations that are their locals, so those are
    // destroyed before it.
    QVNotificationCenter center;
    QStringList calls;
};

TEST_F(Observation, OneShotOnTheMainThreadForItsPhotoAndTypeOnly)
{
    QVImageProcessingObservation observation(nullptr, &center);
    observation.startImageProcessingObservationForPath("/a.jpg", 1, record());
    EXPECT_EQ(observation.observableImageKey(), imageKeyAtPath("/a.jpg", 1));

    postFromWorker("/a.jpg", 0); // another type
    postFromWorker("/b.jpg", 1); // another photo
    runMain();
    EXPECT_TRUE(calls.isEmpty());

    postFromWorker("/a.jpg", 1);
    // Both posts match and are queued. The first delivery uses up the completion, so the second
    // must do nothing and the list keeps a single entry.
    postFromWorker("/a.jpg", 1); // queued before the first ran: finds nothing to call
    EXPECT_TRUE(calls.isEmpty()) << "never on the posting thread";
    runMain();
    EXPECT_EQ(calls, QStringList({"/a.jpg main"}));
    EXPECT_FALSE(observation.observingImageProcessing());
    EXPECT_TRUE(observation.observableImageKey().isEmpty());
    // Firing once also ends the registration with the center, without a call to stop.
    EXPECT_EQ(center.observerCount(), 0);
}

TEST_F(Observation, RestartReplacesKeyAndCompletionAndStaysRegisteredOnce)
{
    QVImageProcessingObservation observation(nullptr, &center);
    observation.startImageProcessingObservationForPath("/a.jpg", 1, [this](const QString&, const QImage&, const QImage&) {
        calls.append("old");
    });
    postFromWorker("/a.jpg", 1); // matched and queued for the first observation
    observation.startImageProcessingObservationForPath("/b.jpg", 1, record());
    // The restart reuses the registration; a second one would call the completion twice for a
    // single post.
    EXPECT_EQ(center.observerCount(), 1);
    runMain();
    EXPECT_TRUE(calls.isEmpty()) << "a delivery for the replaced observation must not take the new completion";

    postFromWorker("/b.jpg", 1);
    runMain();
    EXPECT_EQ(calls, QStringList({"/b.jpg main"}));
}

TEST_F(Observation, StoppedOrReleasedObserversHearNothing)
{
    auto owner = std::make_unique<QObject>();
    QVImageProcessingObservation screen(owner.get(), &center);
    screen.startImageProcessingObservationForPath("/a.jpg", 0, record());
    postFromWorker("/a.jpg", 0);
    // The observation itself is still alive here; the loss of its owner alone must cancel the
    // queued delivery.
    owner.reset(); // the screen goes away with the delivery queued
    runMain();

    auto released = std::make_unique<QVImageProcessingObservation>(nullptr, &center);
    released->startImageProcessingObservationForPath("/a.jpg", 0, record());
    postFromWorker("/a.jpg", 0);
    // Now the observation goes while its delivery is queued, so that delivery must not reach into
    // the destroyed object.
    released.reset();
    runMain();

    QVImageProcessingObservation stopped(nullptr, &center);
    stopped.startImageProcessingObservationForPath("/a.jpg", 0, record());
    // Stopped before the post, so here nothing should match at all.
    stopped.stopImageProcessingObservation();
    postFromWorker("/a.jpg", 0);
    runMain();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(Observation, PostOnTheMainThreadDeliversAtOnce)
{
    QVImageProcessingObservation observation(nullptr, &center);
    observation.startImageProcessingObservationForPath("/a.jpg", 2, record());
    center.post(QVLibraryImageServices::kDidProcessImageNotification, QVariant(imageKeyAtPath("/a.jpg", 2)),
                {{QVLibraryImageServices::kResultKey, QVariant::fromValue(QVImageProcessingResult{"/a.jpg", {}, {}})}});
    // There is no runMain() before this check: a post made on the main thread has to call the
    // completion before post() returns. The null images account for "empty".
    EXPECT_EQ(calls, QStringList({"/a.jpg main empty"}));
}

} // namespace
