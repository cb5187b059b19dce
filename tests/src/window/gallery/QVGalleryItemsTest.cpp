// The gallery's items: paths, thumbnail requests and their UUIDs, stale
// results, reloads, style/boost/settings notices, removal and selection.
#include "GalleryTestSupport.h"

#include "foundation/QVNotificationCenter.h"
#include "library/presets/QVImageSettingsManager.h"
#include "library/styles/QVStylesManager.h"

#include <gtest/gtest.h>

#include <QThread>

#include <set>

using namespace gallerytest;

// The path list is the validated paths followed by the pending ones, with a pending path that is
// already validated dropped. An absent data source gives no list at all, which callers can tell
// apart from an empty one.
TEST(QVGalleryItems, PathsAreValidatedThenPendingAndNothingWithoutAValidatedList)
{
    struct Row {
        const char* name;
        bool withDatasource;
        QStringList validated, pending;
        // std::nullopt stands for "no list", while an empty QStringList would mean a list that
        // holds nothing. The checks on the grid below fold both into zero items with value_or.
        std::optional<QStringList> expected;
    };
    // In the third row "a" is both validated and pending. It keeps its validated place and appears
    // once, so {"a", "b"} and {"p", "a"} give {"a", "b", "p"}.
    const Row rows[] = {
        {"no data source", false, QStringList{"a"}, {}, std::nullopt},
        {"validated only", true, QStringList{"a", "b"}, {}, QStringList{"a", "b"}},
        {"validated then pending", true, QStringList{"a", "b"}, QStringList{"p", "a"}, QStringList{"a", "b", "p"}},
        {"pending behind an empty list", true, QStringList{}, QStringList{"p"}, QStringList{"p"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f({});
        f.datasource.setValidated(row.validated);
        f.datasource.setPending(row.pending);
        if (!row.withDatasource)
            f.gallery->setDatasource(nullptr);
        EXPECT_EQ(f.gallery->paths(), row.expected);
        // paths() answers from the data source straight away, but the grid's count and
        // fixedPaths() are checked after a reload, which is what brings them in line with it.
        f.gallery->reloadData();
        EXPECT_EQ(f.grid().numberOfItems(), row.expected.value_or(QStringList()).size());
        EXPECT_EQ(f.gallery->fixedPaths(), row.expected.value_or(QStringList()));
    }
}

// One request goes out per cell, and its UUID ties together the request, the cell and the
// gallery's uuidForItem(). That link is what later lets a result be matched or a request be
// cancelled.
TEST(QVGalleryItems, EachVendedCellAsksForOneThumbnailUnderItsOwnUUID)
{
    Fixture f(photoPaths(3));
    f.services.amounts["/photos/IMG_0001.jpg"] = 0.25;
    // Building the fixture already loads the grid and asks for thumbnails, so those requests are
    // dropped to leave just the ones from the reload below.
    f.services.requests.clear();
    f.gallery->reloadData();
    ASSERT_EQ(f.services.requests.size(), 3u);
    std::set<QString> uuids;
    for (qint64 i = 0; i < 3; ++i) {
        // Requests are expected in item order: request i must carry the path and the UUID of cell
        // i.
        const Request& r = f.services.requests[i];
        EXPECT_EQ(r.type, 0);
        EXPECT_EQ(r.priority, 2);
        EXPECT_FALSE(r.uuid.isEmpty());
        uuids.insert(r.uuid);
        QVPreviewCollectionViewCell* cell = f.cellAt(i);
        EXPECT_EQ(cell->imagePath(), r.path);
        EXPECT_EQ(f.gallery->uuidForItem(f.grid().itemAtIndexPath(i)), r.uuid);
        EXPECT_EQ(cell->selectionStyle(), 1u);
    }
    // A set keeps one copy of equal strings, so a size of 3 proves that no two cells share a UUID.
    EXPECT_EQ(uuids.size(), 3u);
    EXPECT_DOUBLE_EQ(f.cellAt(1)->boost(), 0.25);
    // Photo 0 has no amount of its own in the fake services, so its cell shows 1.0.
    EXPECT_DOUBLE_EQ(f.cellAt(0)->boost(), 1.0);

    // Results land in the cell that asked: the original first, then the enhanced.
    const Request first = f.services.requests[0];
    // The test plays the thumbnail service here by calling the request's own callbacks. The loaded
    // callback fills the original alone; the enhanced image has to wait for the processed one.
    first.loaded(first.path, photo(first.path));
    EXPECT_FALSE(f.cellAt(0)->originalImage().isNull());
    EXPECT_TRUE(f.cellAt(0)->processedImage().isNull());
    first.processed(first.path, photo(first.path), photo(first.path, {198, 148}, true));
    EXPECT_FALSE(f.cellAt(0)->processedImage().isNull());
}

// Two switches gate what a new cell receives. Turning processing off still sets the boost but
// gives neither path nor request; turning loading off blocks all three, even with processing on.
TEST(QVGalleryItems, LoadingSwitchesDecideBoostPathAndRequest)
{
    struct Row {
        const char* name;
        bool disableLoading, startProcessing;
        bool boostSet, pathSet, requested;
    };
    const Row rows[] = {
        {"normal", false, true, true, true, true},
        {"processing off (a transition measuring)", false, false, true, false, false},
        {"loading off", true, true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f(photoPaths(2));
        // 0.4 differs from the 1.0 a cell shows when its photo has no amount, so comparing with
        // 0.4 tells whether the boost was set.
        f.services.amounts["/photos/IMG_0000.jpg"] = 0.4;
        f.gallery->setDisableLoading(row.disableLoading);
        f.gallery->setShouldStartProcessingThumbsOnLayout(row.startProcessing);
        // The fixture loaded its cells before the switches were changed, and those requests would
        // make every row look as if it had asked.
        f.services.requests.clear();
        f.gallery->reloadData();
        QVPreviewCollectionViewCell* cell = f.cellAt(0);
        // The cell must exist in all three rows: the switches hold back its content, not the cell
        // itself.
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->boost() == 0.4, row.boostSet);
        EXPECT_EQ(!cell->imagePath().isEmpty(), row.pathSet);
        EXPECT_EQ(!f.services.requests.empty(), row.requested);
    }
}

// A UUID lives as long as one showing of a cell. Scrolling an item away cancels its request under
// that UUID, and scrolling back asks again under a new one, so a late answer to the old request
// has nothing to match.
TEST(QVGalleryItems, ScrollingAwayCancelsByUUIDAndComingBackRenewsIt)
{
    // 3 columns, about 3 rows on screen: 60 photos need scrolling.
    Fixture f(photoPaths(60), QSizeF(764, 560));
    // Copied rather than kept as a pointer, because scrolling adds more requests and the callbacks
    // of this one are called long after it was cancelled.
    const Request firstAsked = *f.services.lastRequestFor("/photos/IMG_0000.jpg");
    f.services.cancels.clear();
    f.grid().scrollToOffset(2000);
    // An item that is scrolled off screen has no live slide, so the grid returns null for it.
    EXPECT_EQ(f.grid().itemAtIndexPath(0), nullptr);
    // Both the load and the processing of item 0's request, by its UUID.
    const Cancel load{"load", firstAsked.path, 0, firstAsked.uuid};
    const Cancel process{"process", firstAsked.path, 0, firstAsked.uuid};
    const auto& c = f.services.cancels;
    const auto loadAt = std::find(c.begin(), c.end(), load);
    ASSERT_NE(loadAt, c.end());
    // The line after this reads the entry behind the load cancel. If the load were the last entry,
    // that would be a read past the end.
    ASSERT_NE(loadAt + 1, c.end());
    EXPECT_EQ(*(loadAt + 1), process);

    // The result of the cancelled request arrives after the cell was reused: dropped.
    QVPreviewCollectionViewCell* reused = nullptr;
    // Any visible cell would do; the loop simply ends up with the last one.
    for (QVGallerySlide* slide : f.grid().visibleItems())
        reused = slide->cell();
    ASSERT_TRUE(reused);
    const QString shown = reused->imagePath();
    // If this cell showed item 0's photo, accepting the late result would be correct and the
    // checks below would prove nothing.
    ASSERT_NE(shown, firstAsked.path);
    firstAsked.loaded(firstAsked.path, photo(firstAsked.path));
    firstAsked.processed(firstAsked.path, photo(firstAsked.path), photo(firstAsked.path));
    // None of the requests for the visible cells has been answered, so every image must still be
    // null. One that is not could only have come from the cancelled request.
    for (QVGallerySlide* slide : f.grid().visibleItems()) {
        EXPECT_TRUE(slide->cell()->originalImage().isNull()) << qPrintable(slide->cell()->imagePath());
        EXPECT_TRUE(slide->cell()->processedImage().isNull());
    }

    f.grid().scrollToOffset(0);
    const Request* again = f.services.lastRequestFor(firstAsked.path);
    ASSERT_TRUE(again);
    EXPECT_NE(again->uuid, firstAsked.uuid);
    EXPECT_EQ(f.gallery->uuidForItem(f.grid().itemAtIndexPath(0)), again->uuid);
}

// n is the number of trailing items said to be new. The insertion happens when n is above zero and
// below the total; otherwise the grid keeps what it shows.
TEST(QVGalleryItems, ReloadLastCellsInsertsOnlyWhenSomeButNotAllAreNew)
{
    // With 5 shown and 8 in the data, n = 3 inserts rows 5 to 7 and gives 8 items. n = 0 has
    // nothing to insert, 8 would make every item new and 9 exceeds the total, so these stay at 5.
    struct Row {
        qint64 n;
        qint64 expectedItems;
    };
    // Five shown, then three appended: the grid shows 5 until the insertion.
    for (const Row& row : {Row{0, 5}, Row{3, 8}, Row{8, 5}, Row{9, 5}}) {
        SCOPED_TRACE(row.n);
        Fixture f(photoPaths(5));
        // The store grows without the grid being told, so until reloadLastCells() runs the two
        // disagree on purpose.
        f.datasource.store->addPaths(photoPaths(3, "/more/IMG_"));
        f.gallery->reloadLastCells(row.n);
        EXPECT_EQ(f.grid().numberOfItems(), row.expectedItems);
    }
}

// update() picks its path by how many photos are left: none starts over, one moves to the
// single-image screen. A running mode transition suppresses both moves.
TEST(QVGalleryItems, UpdateStartsOverWhenEmptyAndLeavesWithTheLastPhoto)
{
    {
        Fixture f(photoPaths(2));
        f.datasource.deleteFromSource(photoPaths(2));
        f.gallery->update();
        EXPECT_EQ(f.delegate.startOvers, 1);
        EXPECT_EQ(f.grid().numberOfItems(), 0);
    }
    {
        Fixture f(photoPaths(2));
        f.datasource.deleteFromSource({"/photos/IMG_0000.jpg"});
        f.gallery->update();
        EXPECT_EQ(f.delegate.leftPath, "/photos/IMG_0001.jpg");
        // The remaining photo is held as a temporary path while the move runs, and the completion
        // clears it. Skipping the completion would leave it in the store.
        EXPECT_EQ(f.datasource.store->tempPaths(), QStringList{"/photos/IMG_0001.jpg"});
        // Calling an empty std::function throws, so the test stops here if the gallery passed no
        // completion.
        ASSERT_TRUE(f.delegate.leftCompletion);
        f.delegate.leftCompletion();
        EXPECT_TRUE(f.datasource.store->tempPaths().isEmpty());
        EXPECT_EQ(f.grid().numberOfItems(), 1);
    }
    {
        // While a mode transition runs nothing moves, but the grid still reloads.
        Fixture f(photoPaths(2));
        // Both photos are deleted below, which would normally start over. The flag must stop that
        // and still let the grid drop to 0 items.
        f.delegate.transitAnimating = true;
        f.datasource.deleteFromSource(photoPaths(2));
        f.gallery->update();
        EXPECT_EQ(f.delegate.startOvers, 0);
        EXPECT_EQ(f.grid().numberOfItems(), 0);
    }
}

// followRemovedPhotos() brings the grid in line with a source that lost photos without the
// gallery's doing. It reloads when something is really gone, and a single survivor triggers the
// move to the single-image screen.
TEST(QVGalleryItems, PhotosGoneBehindTheGalleryLeaveTheGridAndItsCount)
{
    struct Row {
        const char* name;
        int photos;
        QStringList gone;
        qsizetype items;
        // An empty path means that the delegate must not have been asked to leave the gallery.
        QString leftWith;
    };
    const Row rows[] = {
        {"nothing gone: the grid stays", 3, {}, 3, {}},
        {"one of three gone: two cells", 3, {"/photos/IMG_0001.jpg"}, 2, {}},
        {"one of two gone: the last photo is shown alone", 2, {"/photos/IMG_0000.jpg"}, 1, "/photos/IMG_0001.jpg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f(photoPaths(row.photos));
        f.services.requests.clear();
        f.datasource.deleteFromSource(row.gone);
        f.gallery->followRemovedPhotos();
        EXPECT_EQ(f.grid().numberOfItems(), row.items);
        EXPECT_EQ(f.gallery->fixedPaths().size(), row.items);
        for (const QString& gone : row.gone)
            EXPECT_FALSE(f.gallery->fixedPaths().contains(gone));
        EXPECT_EQ(f.delegate.leftPath, row.leftWith);
        if (row.gone.isEmpty())
            EXPECT_TRUE(f.services.requests.empty()) << "an unchanged grid is not reloaded";
    }
}

// What is left after the removal decides the order of work: nothing left starts over, one left
// moves away before deleting, and more left deletes at once.
TEST(QVGalleryItems, RemovalRules)
{
    {
        SCOPED_TRACE("removing every photo starts over and leaves the source list alone");
        Fixture f(photoPaths(3));
        f.gallery->removeItemsAtIndexPaths({0, 1, 2});
        EXPECT_EQ(f.delegate.startOvers, 1);
        EXPECT_TRUE(f.services.deleted.isEmpty());
    }
    {
        SCOPED_TRACE("the last-but-one leaves after the move to the single-image screen");
        Fixture f(photoPaths(3));
        // Read before the removal, while item 1 still has its place among three. The gallery must
        // cache this rectangle, not the one the photo would get once it is alone.
        const QRectF remainingRect = f.grid().cellRectForItemAtIndexPath(1, false);
        f.gallery->removeItemsAtIndexPaths({0, 2});
        EXPECT_EQ(f.gallery->lonelyCachedCellRect(), remainingRect);
        EXPECT_EQ(f.delegate.leftPath, "/photos/IMG_0001.jpg");
        EXPECT_EQ(f.datasource.store->tempPaths(), QStringList{"/photos/IMG_0001.jpg"});
        // Nothing may be deleted until the move has finished. The completion called next does the
        // deletion and clears the temporary path.
        EXPECT_TRUE(f.services.deleted.isEmpty());
        f.delegate.leftCompletion();
        EXPECT_EQ(f.services.deleted, (QStringList{"/photos/IMG_0000.jpg", "/photos/IMG_0002.jpg"}));
        EXPECT_TRUE(f.datasource.store->tempPaths().isEmpty());
    }
    {
        SCOPED_TRACE("without a window controller to move to nothing is removed");
        Fixture f(photoPaths(2));
        // Removing one of two photos leaves one, which needs the delegate for the move. With no
        // delegate the whole removal is dropped, so both the source list and the grid stay whole.
        f.gallery->setDelegate(nullptr);
        f.gallery->removeItemsAtIndexPaths({0});
        EXPECT_TRUE(f.services.deleted.isEmpty());
        EXPECT_EQ(f.grid().numberOfItems(), 2);
    }
    {
        SCOPED_TRACE("others leave the source list at once, then their rows");
        Fixture f(photoPaths(5));
        f.grid().setSelectionIndexPaths({1});
        // The delegate method is called by hand to give the gallery an anchor and a selection,
        // which the removal then has to clear.
        f.gallery->didSelectItemsAtIndexPaths(&f.grid(), {1});
        f.gallery->removeItemsAtIndexPaths({1, 3});
        EXPECT_EQ(f.services.deleted, (QStringList{"/photos/IMG_0001.jpg", "/photos/IMG_0003.jpg"}));
        EXPECT_EQ(f.grid().numberOfItems(), 3);
        // Of rows 0 to 4, removing 1 and 3 leaves photos 0, 2 and 4, so row 1 now shows IMG_0002.
        EXPECT_EQ(f.cellAt(1)->imagePath(), "/photos/IMG_0002.jpg");
        EXPECT_FALSE(f.gallery->firstSelectedIndexPath());
        EXPECT_TRUE(f.services.selected.isEmpty());
    }
}

// Pending photos sit behind the validated ones in the grid but live in a separate list, so
// removing one has to edit that list. Otherwise its validation result would bring it back.
TEST(QVGalleryItems, RemovedPendingPhotosLeaveThePendingListAndDoNotComeBack)
{
    Fixture f(photoPaths(3), QSizeF(760, 600), {"/pending/a.jpg", "/pending/b.jpg"});
    ASSERT_EQ(f.grid().numberOfItems(), 5);
    // Rows 0 to 2 are the validated photos, which makes row 3 the first pending one,
    // /pending/a.jpg.
    f.gallery->removeItemsAtIndexPaths({3});
    EXPECT_EQ(f.datasource.imagesPathsWithoutValidation(), QStringList{"/pending/b.jpg"});
    // The grid and its data agree: four rows, the pending one gone.
    EXPECT_EQ(f.grid().numberOfItems(), 4);
    EXPECT_EQ(f.gallery->paths()->size(), 4);
    EXPECT_EQ(f.cellAt(3)->imagePath(), "/pending/b.jpg");
    // Its validation result arrives later: the reload skips what the grid no longer holds.
    f.datasource.store->upatePaths({"/pending/a.jpg", "/pending/b.jpg"}, true);
    // Three validated photos plus b.jpg make 4. The positive result for a.jpg adds nothing,
    // because it is no longer pending.
    EXPECT_EQ(f.datasource.imagesPaths().size(), 4);
    EXPECT_FALSE(f.datasource.imagesPaths().contains("/pending/a.jpg"));
    bool completed = false;
    // One of the two paths has no row any more. It must be skipped without holding back the
    // completion or changing the count.
    f.gallery->reloadItems({"/pending/a.jpg", "/pending/b.jpg"}, [&completed](bool) { completed = true; });
    drainMainQueue();
    EXPECT_TRUE(completed);
    EXPECT_EQ(f.grid().numberOfItems(), 4);
}

// reloadItems() may be called from any thread: it queues its work to the main thread, and the
// completion runs there too. Callers wait for that completion, so it has to come even when paths
// are unknown or the gallery is gone.
TEST(QVGalleryItems, ReloadItemsFromAnotherThreadReloadsThoseAndAlwaysCompletes)
{
    Fixture f(photoPaths(4));
    f.services.requests.clear();
    bool completed = false;
    QThread* worker = QThread::create([&f, &completed] {
        f.gallery->reloadItems({"/photos/IMG_0002.jpg", "/not/shown.jpg"}, [&completed](bool) { completed = true; });
    });
    worker->start();
    // Waiting for the thread keeps the captured references valid and makes sure the work is queued
    // before the main queue is drained.
    worker->wait();
    delete worker;
    EXPECT_FALSE(completed); // the work runs on the main thread
    drainMainQueue();
    EXPECT_TRUE(completed);
    // Just the shown photo is asked for again: the unknown path is skipped and the other three
    // cells are left alone.
    ASSERT_EQ(f.services.requests.size(), 1u);
    EXPECT_EQ(f.services.requests[0].path, "/photos/IMG_0002.jpg");

    // A gallery that is gone by then still completes (validation waits for it).
    bool lateCompleted = false;
    f.gallery->reloadItems({"/photos/IMG_0001.jpg"}, [&lateCompleted](bool) { lateCompleted = true; });
    // The gallery is destroyed while its work is still queued, so that work must not touch it and
    // must still call the completion.
    f.gallery.reset();
    drainMainQueue();
    EXPECT_TRUE(lateCompleted);
}

// The first plain click sets an anchor that Shift clicks leave in place. Each Shift click replaces
// the selection with the range between the anchor and the clicked item, in either direction.
TEST(QVGalleryItems, ShiftClickFromSevenBackToThreeSelectsThreeToSeven)
{
    Fixture f(photoPaths(12), QSizeF(1000, 900));
    f.grid().clickItem(7, Qt::NoModifier);
    EXPECT_EQ(f.gallery->firstSelectedIndexPath(), 7);
    f.grid().clickItem(3, Qt::ShiftModifier);
    EXPECT_EQ(f.grid().selectionIndexPaths(), (QVItemSet{3, 4, 5, 6, 7}));
    EXPECT_EQ(f.services.selected.size(), 5);
    // The services receive the paths in grid order, not click order: item 7 was clicked first, yet
    // IMG_0003 leads the list.
    EXPECT_EQ(f.services.selected.first(), "/photos/IMG_0003.jpg");
    // Shift on a selected item re-forms the range from the anchor; nothing is deselected.
    f.grid().clickItem(5, Qt::ShiftModifier);
    // The anchor is still 7, so the range is now 5 to 7, and items 3 and 4 drop out of the earlier
    // 3 to 7.
    EXPECT_EQ(f.grid().selectionIndexPaths(), (QVItemSet{5, 6, 7}));
    // Forward from the anchor too.
    f.grid().clickItem(9, Qt::ShiftModifier);
    EXPECT_EQ(f.grid().selectionIndexPaths(), (QVItemSet{7, 8, 9}));
    // A plain click starts again; deselecting everything drops the anchor.
    f.grid().clickItem(2, Qt::NoModifier);
    EXPECT_EQ(f.grid().selectionIndexPaths(), QVItemSet{2});
    // A Control click on the one selected item toggles it off, which empties the selection and so
    // clears the anchor and the services' list.
    f.grid().clickItem(2, Qt::ControlModifier);
    EXPECT_TRUE(f.grid().selectionIndexPaths().isEmpty());
    EXPECT_FALSE(f.gallery->firstSelectedIndexPath());
    EXPECT_TRUE(f.services.selected.isEmpty());
}

// A style notice cancels and cleans for each named photo the gallery holds, but reprocesses just
// those on screen. Off-screen photos get the new look when their cells are next requested.
TEST(QVGalleryItems, StyleChangesReprocessOnlyShownPhotosOfTheGallery)
{
    // Declared before the gallery, so that it is destroyed after it; the gallery refers to it
    // through its environment.
    QVNotificationCenter center;
    Fixture f(photoPaths(60), QSizeF(764, 560));
    // A gallery on a private centre.
    QVGalleryViewController::Environment env;
    env.services = &f.services;
    env.center = &center;
    auto gallery = std::make_unique<QVGalleryViewController>(env);
    gallery->setDatasource(&f.datasource);
    gallery->view()->setFrame(QRectF(0, 0, 764, 560));
    gallery->reloadData();
    // Answers the open requests so that the cells hold images. The checks below need an original
    // that survives and an enhanced image that is dropped.
    f.services.finishAll();

    const QString shown = "/photos/IMG_0001.jpg";
    const QString offScreen = "/photos/IMG_0050.jpg";
    const QString shownUuid = gallery->uuidForItem(gallery->collectionView()->itemAtIndexPath(1));
    ASSERT_FALSE(shownUuid.isEmpty());
    f.services.cancels.clear();
    center.post(QVStylesManager::kStyleDidChangeNotification, {},
                {{QVStylesManager::kImagesPathsKey, QStringList{shown, offScreen, "/elsewhere/x.jpg"}}});
    // /elsewhere/x.jpg is not among the gallery's 60 photos, so it is ignored, while the
    // off-screen photo is still cancelled by path.
    EXPECT_EQ(f.services.cancelledAt, (QStringList{shown, offScreen}));
    // The cancel by path spares the cell's own request: the gallery ends it, as it would bring the old look.
    EXPECT_EQ(f.services.cancels, (std::vector<Cancel>{{"process", shown, 0, shownUuid}}));
    ASSERT_EQ(f.services.cleaned.size(), 2u);
    // Cleaning covers types 0, 1 and 2, although the gallery's own thumbnails use type 0 alone.
    EXPECT_EQ(f.services.cleaned[0].second, (QList<int>{0, 1, 2}));
    ASSERT_EQ(f.services.processings.size(), 1u);
    EXPECT_EQ(f.services.processings[0].path, shown);
    EXPECT_EQ(f.services.processings[0].type, 0);
    // Reprocessing a visible photo goes out with priority 5, where a newly vended cell asks with
    // 2.
    EXPECT_EQ(f.services.processings[0].priority, 5);
    QVPreviewCollectionViewCell* cell = gallery->targetCellForImagePath(shown);
    ASSERT_TRUE(cell);
    // The enhanced image carries the old style and goes at once; the original does not depend on
    // the style and stays visible until the new result arrives.
    EXPECT_TRUE(cell->processedImage().isNull());
    EXPECT_FALSE(cell->originalImage().isNull());
    // The original is passed as a null image here, and the enhanced one must still reach the cell.
    f.services.processings[0].processed(shown, QImage(), photo(shown, {198, 148}, true));
    EXPECT_FALSE(cell->processedImage().isNull());

    // Without the paths key nothing happens.
    center.post(QVStylesManager::kStyleDidChangeNotification);
    EXPECT_EQ(f.services.cancelledAt.size(), 2);
}

// The two kinds of notice differ in cost: a boost change updates the shown cells in place, while
// either settings notice asks for every shown thumbnail again and must keep the selection.
TEST(QVGalleryItems, BoostAndSettingsNoticesRefreshTheShownCells)
{
    QVNotificationCenter center;
    FakeServices services;
    FakeDatasource datasource;
    datasource.setValidated(photoPaths(6));
    QVGalleryViewController::Environment env;
    env.services = &services;
    env.center = &center;
    QVGalleryViewController gallery(env);
    gallery.setDatasource(&datasource);
    gallery.view()->setFrame(QRectF(0, 0, 764, 600));
    gallery.reloadData();
    // The baseline for the counts below, which add up: all 6 photos are on screen, so the first
    // settings notice brings it to asked + 6 and the second to asked + 12.
    const size_t asked = services.requests.size();

    services.amounts["/photos/IMG_0002.jpg"] = 0.3;
    center.post(QVImageSettingsManager::kBoostValueDidChangeNotification, 0.3);
    EXPECT_DOUBLE_EQ(gallery.targetCellForImagePath("/photos/IMG_0002.jpg")->boost(), 0.3);
    EXPECT_EQ(services.requests.size(), asked); // nothing reprocessed

    // Set before the notice, because a reload could easily lose it.
    gallery.collectionView()->setSelectionIndexPaths({1, 4});
    center.post(QStringLiteral("QVAppMenuSettingsDidChange"));
    EXPECT_EQ(services.requests.size(), asked + 6); // fresh requests, new UUIDs
    EXPECT_EQ(gallery.collectionView()->selectionIndexPaths(), (QVItemSet{1, 4}));
    center.post(QStringLiteral("QVApplySettingsToAll"));
    EXPECT_EQ(services.requests.size(), asked + 12);
}

// A photo's file size decides its cell's shape, but layout does not wait for it. The cell takes
// the full slot first and shrinks when the read answers, and the known size is reused on later
// reloads.
TEST(QVGalleryItems, SizesOfTheFirstPhotosAreReadInTheBackgroundOnce)
{
    Fixture f(photoPaths(3));
    f.services.fileSizes["/photos/IMG_0000.jpg"] = QSizeF(4000, 3000);
    f.gallery->updateLayout();
    // Not read on the layout's own call: asked once, and the cell waits at the full slot.
    EXPECT_EQ(f.services.sizeReads.count("/photos/IMG_0000.jpg"), 1);
    EXPECT_EQ(f.cellAt(0)->frame().size(), QSizeF(222, 156));
    // The fake services hold the reads back until they are run here, which lets the test see the
    // layout before and after the answer.
    for (auto& read : f.services.pendingSizeReads)
        read({});
    f.services.pendingSizeReads.clear();
    // 4000 by 3000 is narrower in proportion than the 222 by 156 slot, so the height stays at 156
    // and the width shrinks to 206.
    EXPECT_EQ(f.cellAt(0)->frame().size(), QSizeF(206, 156));
    f.gallery->reloadData();
    EXPECT_EQ(f.services.sizeReads.count("/photos/IMG_0000.jpg"), 1);
}

// The view is created on first demand, so any of these calls may be what loads it. Each must cope
// with that and leave a gallery that shows both photos once it has a frame.
TEST(QVGalleryItems, TheWindowMayTalkToTheGalleryBeforeItsViewIsLoaded)
{
    FakeServices services;
    FakeDatasource datasource;
    datasource.setValidated(photoPaths(2));
    QVGalleryViewController::Environment env;
    env.services = &services;
    // Each entry point on a gallery whose view nobody has asked for yet.
    const std::vector<std::pair<const char*, std::function<void(QVGalleryViewController&)>>> calls = {
        {"reloadLastCells", [](QVGalleryViewController& g) { g.reloadLastCells(1); }},
        {"update", [](QVGalleryViewController& g) { g.update(); }},
        {"prepareToStartOver", [](QVGalleryViewController& g) { g.prepareToStartOver({}); }},
        {"cellRects", [](QVGalleryViewController& g) { EXPECT_TRUE(g.cellRects().isEmpty()); }},
        {"animatableViews", [](QVGalleryViewController& g) { EXPECT_TRUE(g.animatableViews().value(QVGalleryViewController::kCollectionViewKey)); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // A new gallery for each call, since the first call would load the view and the later ones
        // would no longer test the unloaded state.
        QVGalleryViewController gallery(env);
        gallery.setDatasource(&datasource);
        call(gallery);
        gallery.view()->setFrame(QRectF(0, 0, 760, 600));
        // The count must be 2 whichever call came first. For reloadLastCells(1), loading the view
        // already picks up both photos, so inserting one more on top would give 3.
        EXPECT_EQ(gallery.collectionView()->numberOfItems(), 2);
        EXPECT_EQ(gallery.collectionView()->visibleItems().size(), 2);
    }
}
