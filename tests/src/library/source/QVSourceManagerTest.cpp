/*
 * Checks the list of image paths a source manager holds and the synchronous validation of such a
 * list. The list tests drive the manager and compare what a recording delegate heard, so they pin
 * down which changes are announced as well as their outcome. The validation tests write real
 * files, pass them to the static validator and compare the result, the per-path handler calls and
 * the reporter's log, where order matters too.
 */
#include "library/source/QVSourceManager.h"

#include "../validation/ValidationTestSupport.h"

#include <gtest/gtest.h>

using vantorel::test::FakeReporter;
using vantorel::test::Photos;

namespace {

// Turns each callback into one line of text, so a single comparison covers which calls came, in
// what order and with which arguments. The function passed along with an update is ignored.
class RecordingDelegate : public QVSourceManagerDelegate {
public:
    void sourceManagerDidUpdateImagePaths(const QStringList& paths, bool cleanCache,
                                          const std::function<void()>&) override
    {
        calls.append(QStringLiteral("update [%1] %2").arg(paths.join(','), cleanCache ? "clean" : "keep"));
    }
    void sourceManagerDidChangeSelection(unsigned, unsigned) override { calls.append("selection"); }
    void sourceManagerDidDeleteImagePath(const QString& path) override { calls.append("delete " + path); }

    QStringList calls;
};

class SourceList : public ::testing::Test {
protected:
    SourceList() { manager.setDelegate(&delegate); }
    QVSourceManager manager;
    RecordingDelegate delegate;
};

TEST_F(SourceList, AddingDropsRepeatsAndTellsNoOne)
{
    // Repeats are dropped both within one call and against the list already held: the second call
    // adds only "c".
    manager.addImageWithPaths({"a", "b", "a"});
    manager.addImageWithPaths({"b", "c", "c"});
    EXPECT_EQ(manager.imagesPaths(), QStringList({"a", "b", "c"}));
    // "c" and "a" are already listed and the second "d" repeats the first, which leaves "d" and
    // "e".
    EXPECT_EQ(manager.pathWithoutAddedPaths({"c", "d", "a", "d", "e"}), QStringList({"d", "e"}));
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(SourceList, ReplacingTellsTheDelegateUnlessItIsTheSameList)
{
    manager.setImagesPaths(QStringList{"a", "b", "a"}, false);
    EXPECT_EQ(manager.imagesPaths(), QStringList({"a", "b"}));
    // Copying a QStringList shares its data, so this copy can still be recognized as the held
    // list, while an equal list built from literals cannot.
    QStringList held = *manager.optionalImagesPaths();
    manager.setImagesPaths(held); // the list it already holds
    manager.setImagesPaths(QStringList{"a", "b"}); // equal but a different list
    // The delegate receives the list as it was passed, repeats included, although the manager
    // stores it without them.
    EXPECT_EQ(delegate.calls, QStringList({"update [a,b,a] keep", "update [a,b] clean"}));
}

TEST_F(SourceList, StartOverTellsOnlyWhenThereWasAList)
{
    manager.startOver(); // never set: nothing to tell
    EXPECT_TRUE(delegate.calls.isEmpty());

    // An empty list differs from no list: it counts as set, so starting over has something to
    // announce and leaves the optional without a value.
    manager.setImagesPaths(QStringList{}, false);
    delegate.calls.clear();
    manager.startOver(); // an empty list still becomes nothing
    EXPECT_EQ(delegate.calls, QStringList({"update [] clean"}));
    EXPECT_FALSE(manager.optionalImagesPaths().has_value());
}

TEST_F(SourceList, RemovalPrunesTheSelectionAndTellsOncePerPath)
{
    manager.addImageWithPaths({"a", "b", "c"});
    manager.setSelectedImagesPaths({"b", "c", "x"});
    EXPECT_EQ(manager.selectedImagesPaths(), QStringList({"b", "c"})) << "an unlisted path is not selectable";

    // Only the first "b" matches a listed path, so one deletion is announced. The indexes 7 and -1
    // lie outside the two paths left and change nothing.
    manager.deleteImagesWithPaths({"b", "unknown", "b"});
    manager.deleteImageAtIndex(7);
    manager.deleteImageAtIndex(-1);
    EXPECT_EQ(manager.imagesPaths(), QStringList({"a", "c"}));
    EXPECT_EQ(manager.selectedImagesPaths(), QStringList({"c"}));
    EXPECT_EQ(delegate.calls, QStringList({"delete b"}));

    manager.setImagesPaths(QStringList{"a"});
    EXPECT_TRUE(manager.selectedImagesPaths().isEmpty()) << "a replaced list keeps no stale selection";

    manager.setSelectedImagesPaths({"a"});
    manager.startOver();
    EXPECT_TRUE(manager.selectedImagesPaths().isEmpty());
}

// Synchronous validation: the same rules and reports as the background one.
class SyncValidation : public ::testing::Test {
protected:
    // The last argument runs its function inline, so everything reported is in the log by the time
    // this returns.
    std::optional<QStringList> run(const QStringList& paths, const QVSourceManager::ProgressHandler& handler = {})
    {
        return QVSourceManager::validatedFilenames(paths, handler, reporter,
                                                   [](std::function<void()> fn) { fn(); });
    }
    Photos photos;
    FakeReporter reporter;
};

TEST_F(SyncValidation, ReportsEachRefusedExtensionOnceAndSeesEveryPath)
{
    const QStringList paths = {photos.text("one.exr"), photos.image("good.png", 900, 700), photos.image("small.png", 300, 200),
                               photos.text("two.exr"), photos.text("broken.png")};
    QStringList seen;
    const auto valid = run(paths, [&](const QString& path, bool ok, bool*) {
        seen.append(QFileInfo(path).fileName() + (ok ? " ok" : " no"));
    });
    ASSERT_TRUE(valid);
    EXPECT_EQ(*valid, QStringList({paths[1]}));
    EXPECT_EQ(seen, QStringList({"one.exr no", "good.png ok", "small.png no", "two.exr no", "broken.png no"}));
    // Two exr files give one format alert. The small photo stands before the broken file in the
    // list, yet its alert comes last, so the alerts do not follow the order of the paths.
    EXPECT_EQ(reporter.log(), QStringList({"event 0 4", "alert format exr", "event 0 4", "alert unreadable",
                                           "event 0 1", "alert small"}));
}

TEST_F(SyncValidation, StoppingSkipsTheRestAndReturnsNothing)
{
    const QStringList paths = {photos.text("a.exr"), photos.text("broken.png"), photos.image("good.png", 900, 700)};
    int calls = 0;
    // Stopping at the second path means the handler never sees the third, and the result is no
    // list at all rather than the paths accepted so far. The format alert from the first path has
    // already gone out.
    const auto valid = run(paths, [&](const QString&, bool, bool* stop) {
        if (++calls == 2)
            *stop = true;
    });
    EXPECT_FALSE(valid.has_value());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(reporter.alerts(), QStringList({"alert format exr"})) << "no unreadable alert after a stop";
}

TEST_F(SyncValidation, EmptyListReportsNothing)
{
    // An empty input gives a list with nothing in it, which callers can tell from the missing
    // value a stop returns.
    const auto valid = run({});
    ASSERT_TRUE(valid);
    EXPECT_TRUE(valid->isEmpty());
    EXPECT_TRUE(reporter.log().isEmpty());
}

} // namespace
