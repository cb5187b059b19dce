/*
 * Tests image validation from the per-file rules up to whole requests made against a fake reporter
 * and a fake gallery. A request is cut into chunks; the files of a chunk are checked, the sizes of
 * good ones are cached, the gallery is asked to reload the chunk, and the next chunk waits for the
 * answer or a timeout. Once the last chunk is through, the completion receives the valid paths.
 * The fixture runs main-queue work at once and uses a clock that moves only when told to, which
 * makes alert order and timeouts repeatable.
 */
#include "library/validation/PathRAW.h"
#include "library/validation/QVAllowedFileTypes.h"
#include "library/validation/QVGalleryReloading.h"
#include "library/validation/QVImageHelpers.h"
#include "library/validation/QVImageSizeCache.h"
#include "library/validation/QVImageValidation.h"
#include "library/validation/QVImageValidationReporting.h"

#include "foundation/QVAsyncOperation.h"
#include "foundation/QVManualClock.h"
#include "TestSupport.h"
#include "ValidationTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using namespace vantorel::test;

// Collects completions from whichever thread they arrive on. Each call adds an entry, so a
// completion that never came, or came twice, can be told from a single one.
struct Outcome {
    std::mutex mutex;
    std::condition_variable condition;
    QList<QStringList> calls;

    // The returned function captures this, so the Outcome must outlive every request it was handed
    // to.
    QVImageValidation::Completion completion()
    {
        return [this](const QStringList& valid) {
            std::lock_guard lock(mutex);
            calls.append(valid);
            condition.notify_all();
        };
    }
    // The predicate is tested before sleeping, so a completion that arrived earlier is not missed.
    // The result is false if fewer than count calls came within ten seconds.
    bool wait(qsizetype count = 1)
    {
        std::unique_lock lock(mutex);
        return condition.wait_for(lock, 10s, [&] { return calls.size() >= count; });
    }
};

class ValidationFixture : public ::testing::Test {
protected:
    FakeReporter reporter;
    QVImageSizeCache sizes;
    QVManualClock clock;
    // Declared after reporter, sizes and clock because it works on those objects: members are
    // destroyed in reverse order, so validation goes before the things it uses. The last argument
    // stands in for the main queue and runs each function on the calling thread.
    QVImageValidation validation{reporter, sizes, clock, [](std::function<void()> fn) { fn(); }};
    Photos photos;
};

// Strips the folder, which differs from run to run, so that results can be compared with fixed
// names.
QStringList names(const QStringList& paths)
{
    QStringList result;
    for (const QString& path : paths)
        result.append(QFileInfo(path).fileName());
    return result;
}

} // namespace

TEST(ImageHelpers, SizeRuleInBothOrientations)
{
    struct Row {
        QSizeF size;
        bool passes;
    };
    // The limits of 800 for the long side and 600 for the short side are inclusive. 700x700 fails
    // although its area is larger than that of 800x600, because no side reaches 800.
    const Row rows[] = {
        {{800, 600}, true}, {{600, 800}, true},  {{6000, 4000}, true}, {{799, 600}, false},
        {{600, 799}, false}, {{700, 700}, false}, {{800, 599}, false},  {{0, 0}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QVImageHelpers::validateSize(row.size), row.passes) << row.size.width() << "x" << row.size.height();
}

TEST(ImageHelpers, RefusedTypeComesBeforeTheOpenTestAndIsCaseSensitive)
{
    Photos photos;
    const QString good = photos.image("good.png", 900, 700);
    struct Row {
        QString path;
        bool valid;
        int code;
    };
    // Code 2 means refused by extension and code 1 means the file could not be opened as an image.
    // The kdc and x3f rows hold plain text, which the open test would reject with 1; getting 2
    // proves that the extension is looked at first.
    const Row rows[] = {
        {good, true, 0},
        {photos.copy(good, "image.exr"), false, 2}, // readable content, refused by its extension
        {photos.text("camera.kdc"), false, 2},
        {photos.text("camera.x3f"), false, 2},
        {photos.text("broken.jpg"), false, 1},
        {photos.text("upper.EXR"), false, 1},       // not refused, so judged by the open test
        {photos.text("empty.png", QByteArray()), false, 1},
        {QStringLiteral("/nonexistent/photo.jpg"), false, 1},
    };
    for (const Row& row : rows) {
        QVError error;
        EXPECT_EQ(QVImageHelpers::validateImageAtPath(row.path, &error), row.valid) << qPrintable(row.path);
        if (!row.valid) {
            EXPECT_EQ(error.domain, QStringLiteral("com.quorbel.image"));
            EXPECT_EQ(error.code, row.code) << qPrintable(row.path);
        }
        // The error argument is optional and leaving it out must not change the verdict.
        EXPECT_EQ(QVImageHelpers::validateImageAtPath(row.path), row.valid);
    }
    EXPECT_EQ(QVImageHelpers::exceptionalImageTypes(), QStringList({"x3f", "kdc", "exr"}));
    EXPECT_TRUE(QVImageHelpers::validateSizeForPath(good));
    EXPECT_FALSE(isRAW(good));
}

TEST(ImageHelpers, AllowedFileTypesConcatenateInDeclarationOrder)
{
    // The entry without extensions is skipped rather than ending the walk. Repeated values and
    // letter case are kept, so "jpg" appears twice in the result and "JPEG" stays as written.
    const QVariantMap info{{"CFBundleDocumentTypes",
                            QVariantList{QVariantMap{{"CFBundleTypeExtensions", QVariantList{"jpg", "JPEG"}}},
                                         QVariantMap{{"CFBundleTypeName", "no extensions"}},
                                         QVariantMap{{"CFBundleTypeExtensions", QVariantList{"tif", "jpg"}}}}}};
    EXPECT_EQ(QVAllowedFileTypesFromInfo(info), QStringList({"jpg", "JPEG", "tif", "jpg"}));
    EXPECT_TRUE(QVAllowedFileTypesFromInfo({}).isEmpty());
    EXPECT_FALSE(QVAllowedFileTypes().isEmpty());
    // Equal addresses show that repeated calls return a reference to one and the same list.
    EXPECT_EQ(&QVAllowedFileTypes(), &QVAllowedFileTypes());
}

TEST(ImageHelpers, ImagePropertiesOfAReadableAndAnUnreadableFile)
{
    Photos photos;
    // 320x200 is below the minimum size, yet its properties are read: the size rule plays no part
    // here.
    const auto properties = imageProperties(photos.image("p.png", 320, 200));
    ASSERT_TRUE(properties.has_value());
    EXPECT_EQ(properties->value("PixelWidth").toInt(), 320);
    EXPECT_EQ(properties->value("PixelHeight").toInt(), 200);
    EXPECT_FALSE(imageProperties(photos.text("broken.jpg")).has_value());
    EXPECT_FALSE(imageProperties(QStringLiteral("/nonexistent.jpg")).has_value());
}

TEST_F(ValidationFixture, EveryKindOfRejectionIsReportedOncePerKindInOrder)
{
    const QString ok = photos.image("ok.png", 800, 600);
    // Six of the eight files fail: three by extension, one unreadable and two too small. small.png
    // comes first in the request, but its alert comes last, because reports are grouped by kind:
    // formats, then unreadable files, then sizes.
    const QStringList paths = {
        photos.image("small.png", 799, 600), photos.text("a.kdc"), photos.text("b.kdc"), ok,
        photos.text("c.x3f"), photos.text("broken.jpg"), photos.image("square.png", 700, 700),
        photos.image("tall.png", 600, 800),
    };
    auto gallery = std::make_shared<FakeGallery>();
    Outcome outcome;
    validation.validatePaths(paths, gallery, outcome.completion());
    ASSERT_TRUE(outcome.wait());

    EXPECT_EQ(names(outcome.calls.front()), QStringList({"ok.png", "tall.png"}));
    // Both kdc files share one event, as do the two small images, so six failures give four
    // events. Refused formats and unreadable files carry code 4, images that are too small carry
    // code 1.
    EXPECT_EQ(reporter.events(), QStringList({"event 0 4", "event 0 4", "event 0 4", "event 0 1"}));
    EXPECT_EQ(reporter.alerts(),
              QStringList({"alert format kdc", "alert format x3f", "alert unreadable", "alert small"}));
    // Each alert is posted right after its event is recorded.
    EXPECT_EQ(reporter.log(), QStringList({"event 0 4", "alert format kdc", "event 0 4", "alert format x3f",
                                           "event 0 4", "alert unreadable", "event 0 1", "alert small"}));
    // Unlike the alerts, load cancellation happens per file and in request order, so both kdc
    // files are listed.
    EXPECT_EQ(reporter.cancelledLoads,
              QStringList({"small.png 0", "a.kdc 0", "b.kdc 0", "c.x3f 0", "broken.jpg 0", "square.png 0"}));

    // Eight paths fit into one chunk, hence a single reload.
    EXPECT_EQ(gallery->reloadsSnapshot().size(), 1);
    EXPECT_TRUE(sizes.imageSizeForImagePath(ok).has_value());
    EXPECT_EQ(*sizes.imageSizeForImagePath(ok), QSizeF(800, 600));
    // An image that fails the size rule leaves no entry in the size cache.
    EXPECT_FALSE(sizes.imageSizeForImagePath(paths.front()).has_value());
    EXPECT_TRUE(validation.imageIsInvalidAtPath(paths.front()));
    EXPECT_TRUE(validation.imageIsInvalidAtPath(paths.at(1)));
    EXPECT_FALSE(validation.imageIsInvalidAtPath(ok));
    // A path that was never validated counts as not invalid; only a check that ended in failure
    // makes it so.
    EXPECT_FALSE(validation.imageIsInvalidAtPath(QStringLiteral("/never/seen.jpg")));
    EXPECT_NE(validation.operationForPath(ok), nullptr);
}

TEST_F(ValidationFixture, DuplicatesInARequestCountOnce)
{
    const QString ok = photos.image("ok.png", 1000, 800);
    const QString refused = photos.text("a.kdc");
    auto gallery = std::make_shared<FakeGallery>();
    Outcome outcome;
    validation.validatePaths({ok, refused, ok, refused}, gallery, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.calls.front(), QStringList({ok}));
    // The reload covers the refused path as well as the good one, each once and in order of first
    // appearance.
    EXPECT_EQ(gallery->reloadsSnapshot().front(), QStringList({ok, refused}));
    EXPECT_EQ(reporter.log(), QStringList({"event 0 4", "alert format kdc"}));
}

TEST_F(ValidationFixture, EmptyRequestCompletesWithNothingAndReportsNothing)
{
    auto gallery = std::make_shared<FakeGallery>();
    Outcome outcome;
    validation.validatePaths({}, gallery, outcome.completion());
    // The completion must come even though there is no chunk to finish, or a caller waiting for it
    // would hang.
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(outcome.calls.front().isEmpty());
    EXPECT_TRUE(reporter.log().isEmpty());
    EXPECT_TRUE(gallery->reloadsSnapshot().isEmpty());
}

TEST_F(ValidationFixture, ChunksOfFiftyWaitForTheGalleryOneAfterAnother)
{
    const QString source = photos.image("source.png", 1024, 768);
    QStringList paths;
    // 120 paths make chunks of 50, 50 and 20. The held gallery stops the work after each one, so
    // the state between chunks can be looked at.
    for (int i = 0; i < 120; ++i)
        paths.append(photos.copy(source, QStringLiteral("p%1.png").arg(i)));
    auto gallery = std::make_shared<FakeGallery>(/*hold=*/true);
    Outcome outcome;
    validation.validatePaths(paths, gallery, outcome.completion());

    ASSERT_TRUE(gallery->waitForReloads(1));
    EXPECT_EQ(gallery->reloadsSnapshot().front(), paths.mid(0, 50));
    EXPECT_TRUE(sizes.imageSizeForImagePath(paths.at(49)).has_value());
    EXPECT_FALSE(sizes.imageSizeForImagePath(paths.at(50)).has_value()) << "second chunk checked before the reload";
    // All paths of a chunk map to the same operation: indices 0 and 49 share one, while index 50
    // belongs to the next.
    EXPECT_EQ(validation.operationForPath(paths.at(0)), validation.operationForPath(paths.at(49)));
    EXPECT_NE(validation.operationForPath(paths.at(49)), validation.operationForPath(paths.at(50)));

    gallery->releaseOne();
    ASSERT_TRUE(gallery->waitForReloads(2));
    gallery->releaseOne();
    ASSERT_TRUE(gallery->waitForReloads(3));
    EXPECT_EQ(gallery->reloadsSnapshot().at(2), paths.mid(100));
    // The third reload has been requested but not answered, so the request is still open; only the
    // last release lets it complete.
    EXPECT_TRUE(outcome.calls.isEmpty());
    gallery->releaseOne();
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.calls.front(), paths);
}

TEST_F(ValidationFixture, GalleryThatNeverCallsBackDoesNotStallValidation)
{
    const QString path = photos.image("ok.png", 900, 700);
    auto gallery = std::make_shared<FakeGallery>(/*hold=*/true);
    Outcome outcome;
    validation.validatePaths({path}, gallery, outcome.completion());
    ASSERT_TRUE(gallery->waitForReloads(1));
    // The wait above ensures that the gallery has been asked before time moves. One millisecond
    // short of the timeout the operation must still be pending, and the next millisecond ends it.
    clock.advance(QVImageValidation::kReloadTimeout - 1ms);
    EXPECT_TRUE(outcome.calls.isEmpty());
    EXPECT_FALSE(validation.operationForPath(path)->isFinished());
    clock.advance(1ms);
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.calls.front(), QStringList({path}));
    // The late callback after the timeout changes nothing.
    gallery->releaseOne();
    EXPECT_TRUE(validation.operationForPath(path)->isFinished());
}

TEST_F(ValidationFixture, GalleryGoneStillCompletesWithTheValidPaths)
{
    const QString path = photos.image("ok.png", 900, 700);
    auto gallery = std::make_shared<FakeGallery>();
    // The only strong reference is dropped before the request starts, so validation holds an
    // expired pointer and has no gallery to ask or wait for.
    const std::weak_ptr<QVGalleryReloading> gone = gallery;
    gallery.reset();
    Outcome outcome;
    validation.validatePaths({path, photos.text("bad.jpg")}, gone, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.calls.front(), QStringList({path}));
}

TEST_F(ValidationFixture, CancelForgetsResultsAndDropsTheCompletion)
{
    const QString small = photos.image("small.png", 100, 100);
    auto gallery = std::make_shared<FakeGallery>(/*hold=*/true);
    Outcome cancelled;
    validation.validatePaths({small}, gallery, cancelled.completion());
    ASSERT_TRUE(gallery->waitForReloads(1));
    // The verdict can already be read while the reload is pending; it does not wait for the
    // completion.
    EXPECT_TRUE(validation.imageIsInvalidAtPath(small));

    validation.cancel();
    EXPECT_FALSE(validation.imageIsInvalidAtPath(small));
    EXPECT_EQ(validation.operationForPath(small), nullptr);
    // Answers the reload of the cancelled request. Its completion must stay silent, which the
    // check on cancelled.calls confirms at the end.
    gallery->releaseOne();

    // Handed again: a new result, not invalid before its check has ended.
    Outcome again;
    validation.validatePaths({small}, gallery, again.completion());
    // The gallery counts reloads over its whole life, so the second request's reload is number 2.
    ASSERT_TRUE(gallery->waitForReloads(2));
    EXPECT_TRUE(validation.imageIsInvalidAtPath(small));
    gallery->releaseOne();
    ASSERT_TRUE(again.wait());
    EXPECT_TRUE(again.calls.front().isEmpty());
    EXPECT_TRUE(cancelled.calls.isEmpty());
    // The file failed its check in both requests, yet the log of the two together holds a single
    // alert.
    EXPECT_EQ(reporter.alerts(), QStringList({"alert small"}));
}
