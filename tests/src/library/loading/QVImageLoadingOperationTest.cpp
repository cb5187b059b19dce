/*
 * Loads real image files through the loading operation and checks the size of the result, the
 * callbacks made and whether a processor was needed. The fixture encodes its photos once, then
 * each test runs operations to their end on the fixture's queue and reads the counters afterwards.
 * A last test without the fixture checks that an operation makes its processor on first request
 * and keeps it.
 */
#include "library/loading/QVImageLoadingOperation.h"

#include "foundation/QVOperationQueue.h"
#include "library/tasks/QVImageTaskParams.h"
#include "vexa/QVImageProcessorProtocol.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <atomic>

namespace {

using namespace std::chrono_literals;

// Photos made once for the whole program: the large ones take a moment to encode.
class Photos : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QString(vantorel::test::makeTempDir());
        landscape = new QString(make("landscape.jpg", 6000, 4000));
        portrait = new QString(make("portrait.jpg", 4000, 6000));
        small = new QString(make("small.png", 1500, 1000));
        // The file exists and has a photo's extension, so a load fails at decoding and not at
        // finding the file.
        broken = new QString(*dir + "/broken.jpg");
        QFile file(*broken);
        file.open(QIODevice::WriteOnly);
        file.write("not a jpeg");
    }
    static QString make(const QString& name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(120, 90, 60));
        const QString path = *dir + "/" + name;
        EXPECT_TRUE(image.save(path, nullptr, 40));
        return path;
    }

    // Runs a loading operation on a queue of its own; the factory counts the processors made.
    std::shared_ptr<QVImageLoadingOperation> load(const QString& path, qint64 type, bool cancelFirst = false)
    {
        auto op = std::make_shared<QVImageLoadingOperation>(
            QVImageTaskParams::imageTaskParamsWithImagePath(path, type, 3),
            [this] {
                ++processorsMade;
                return QVImageLoadingOperation::makeEngineProcessor();
            });
        op->addCallback([this] { ++callbacks; });
        // Cancelled before it is queued, so the cancel can't race with the run and the outcome is
        // the same each time.
        if (cancelFirst)
            op->cancel();
        queue.addOperation(op);
        // The lambdas above hold the fixture by raw pointer. Waiting here ends their use of it
        // before the test goes on, and lets the counters be read without a further wait.
        EXPECT_TRUE(op->waitUntilFinished(20s));
        return op;
    }

    static inline QString* dir;
    static inline QString* landscape;
    static inline QString* portrait;
    static inline QString* small;
    static inline QString* broken;
    QVOperationQueue queue{QStringLiteral("test.loading"), 1};
    // Atomic because the queue may run the factory and the callback on another thread. Each test
    // gets a new fixture, so both counters start at zero.
    std::atomic<int> processorsMade{0};
    std::atomic<int> callbacks{0};
};

} // namespace

TEST_F(Photos, ThumbnailsFitTheThumbnailBoxWithoutAProcessor)
{
    struct Row {
        QString* path;
        QSize expected;
    };
    // Height is the limit in these cases: 6000 x 4000 and 1500 x 1000 are both 3:2 and give 264 *
    // 3 / 2 = 396, while 4000 x 6000 gives 264 * 2 / 3 = 176.
    for (const Row& row : {Row{landscape, {396, 264}}, Row{portrait, {176, 264}}, Row{small, {396, 264}}}) {
        const auto op = load(*row.path, 0);
        EXPECT_EQ(op->loadedImage().size(), row.expected) << qPrintable(*row.path);
        EXPECT_FALSE(op->loadedImage().isNull());
    }
    EXPECT_EQ(callbacks.load(), 3);
    EXPECT_EQ(processorsMade.load(), 0) << "a thumbnail needs no processor";
}

TEST_F(Photos, OtherTypesLoadThroughTheProcessorAtTheirFitSize)
{
    const auto preview = load(*portrait, 1);
    // The height comes down to 2000, so the width is 4000 * 2000 / 6000 = 1333.3, kept as 1333.
    EXPECT_EQ(preview->loadedImage().size(), QSize(1333, 2000));
    const auto full = load(*small, 2);
    // Type 2 leaves this photo at its own size.
    EXPECT_EQ(full->loadedImage().size(), QSize(1500, 1000));
    EXPECT_EQ(processorsMade.load(), 2);
    EXPECT_EQ(callbacks.load(), 2);
}

TEST_F(Photos, UnreadableFileEndsSuccessfullyWithNoImage)
{
    // Type 0 takes the thumbnail path and type 1 the processor path. Both must still call back
    // with a null image, so whoever waits for the load learns that it is over.
    for (qint64 type : {0, 1}) {
        const auto op = load(*broken, type);
        EXPECT_TRUE(op->loadedImage().isNull()) << type;
    }
    EXPECT_EQ(callbacks.load(), 2);
}

TEST_F(Photos, CancelledLoadCallsNothingAndMakesNoProcessor)
{
    for (qint64 type : {0, 1}) {
        const auto op = load(*small, type, /*cancelFirst=*/true);
        EXPECT_TRUE(op->isFinished());
        EXPECT_TRUE(op->loadedImage().isNull());
        // existingProcessor() only looks. Asking processor() here would make one and spoil the
        // count below.
        EXPECT_EQ(op->existingProcessor(), nullptr);
    }
    EXPECT_EQ(callbacks.load(), 0);
    EXPECT_EQ(processorsMade.load(), 0);
}

TEST(ImageTaskOperation, ProcessorIsMadeOnceAndConfigured)
{
    // A plain int is enough, as the operation isn't queued and the factory runs on this thread.
    int made = 0;
    auto op = std::make_shared<QVImageLoadingOperation>(QVImageTaskParams::imageTaskParamsWithImagePath("/p.jpg", 1, 4),
                                                        [&] {
                                                            ++made;
                                                            return QVImageLoadingOperation::makeEngineProcessor();
                                                        });
    EXPECT_EQ(op->processingPriority(), 4);
    EXPECT_EQ(op->existingProcessor(), nullptr);
    const auto processor = op->processor();
    ASSERT_TRUE(processor);
    EXPECT_EQ(op->processor(), processor);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(processor->layers().size(), 1) << "one layer is created on configuration";
    EXPECT_TRUE(op->description().endsWith("name: /p.jpg, type: 1"));
}
