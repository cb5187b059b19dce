/*
 * Runs the image loader against the real validation, with a fake gallery that holds back its
 * reload until the test releases it. A load for the accepted photo is created but stays unready
 * until then, while the rejected photo gets no operation and a report instead.
 */
#include "library/loading/QVImageLoadingOperation.h"
#include "library/queues/QVQueueManager.h"
#include "library/tasks/QVImageLoader.h"
#include "library/validation/QVImageSizeCache.h"
#include "library/validation/QVImageValidation.h"

#include "../validation/ValidationTestSupport.h"

#include "foundation/QVManualClock.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace vantorel::test;
using namespace std::chrono_literals;

// The loader with the real validation: a photo's load waits for its chunk's
// reload in the gallery, and a rejected photo gets no load at all.
TEST(LoaderWithValidation, LoadsWaitForTheirChunkAndRejectedPhotosAreNotLoaded)
{
    Photos photos;
    const QString good = photos.image("good.png", 1200, 900);
    const QString small = photos.image("small.png", 640, 480);
    FakeReporter reporter;
    QVImageSizeCache sizes;
    QVManualClock clock;
    // The last argument runs handed-over work in place, so the test needs no event loop.
    QVImageValidation validation(reporter, sizes, clock, [](std::function<void()> fn) { fn(); });
    QVQueueManager queues(&clock);
    QVImageLoader loader(queues, QVImageLoadingOperation::operationFactory(), validation, [] { return true; });

    auto gallery = std::make_shared<FakeGallery>(/*hold=*/true);
    std::atomic<int> validated{0};
    validation.validatePaths({good, small}, gallery, [&](const QStringList&) { ++validated; });
    // Makes sure the reload is being held before the load is requested; otherwise the readiness
    // check would prove nothing.
    ASSERT_TRUE(gallery->waitForReloads(1));

    QImage loaded;
    std::atomic<int> loads{0};
    const auto op = loader.imageLoadOperationAtPath(good, 0, [&](const QString&, const QImage& image) {
        // The image is stored before the count goes up, and the test reads it only after the
        // operation has finished.
        loaded = image;
        ++loads;
    });
    ASSERT_TRUE(op);
    ASSERT_TRUE(loader.runOperation(op));
    EXPECT_FALSE(op->isReady()) << "the load must wait for the gallery's reload";
    EXPECT_EQ(loads.load(), 0);

    gallery->releaseOne();
    ASSERT_TRUE(op->waitUntilFinished(10s));
    EXPECT_EQ(loads.load(), 1);
    EXPECT_EQ(loaded.size(), QSize(352, 264));

    EXPECT_TRUE(validation.imageIsInvalidAtPath(small));
    EXPECT_EQ(loader.imageLoadOperationAtPath(small, 0, {}), nullptr);
    // The report names the file and the requested type, here 0.
    EXPECT_EQ(reporter.cancelledLoads, QStringList({"small.png 0"}));
}
