/*
 * Checks a photo list that mirrors its validated paths into the library's source list, keeps a
 * second list of paths still waiting for validation, and holds temporary paths. Every test builds
 * a fresh fake library and a list on top of it, so the two can be compared after each step. Paths
 * enter the pending list first and leave it through upatePaths, which adds them to the main list
 * when they are valid. The deletion test goes through the shared notification center, and the last
 * test calls the list from several threads and then lets the main thread process its events.
 */
#include "window/main/QVExportImageDatasource.h"

#include "FakeWindowLibrary.h"
#include "core/QVApp.h"
#include "foundation/QVNotificationCenter.h"

#include <QCoreApplication>
#include <QSet>

#include <gtest/gtest.h>

#include <thread>

namespace {

struct Delegate : QVExportImageDatasourceDelegate {
    int calls = 0;
    void exportImagePathsDidChange(QVExportImageDatasource*) override { ++calls; }
};

TEST(QVExportImageDatasource, MakingTheListReplacesTheSourceList)
{
    FakeWindowLibrary library;
    library.list = {"/old.jpg"};
    QVExportImageDatasource list({"/a.jpg", "/a.jpg", "/b.jpg"}, library);
    EXPECT_EQ(list.paths(), QStringList({"/a.jpg", "/b.jpg"}));
    EXPECT_EQ(library.list, QStringList({"/a.jpg", "/b.jpg"}));
}

TEST(QVExportImageDatasource, AddingKeepsEachPathOnceInTheListAndTheSourceList)
{
    struct Case {
        const char* name;
        QStringList before;
        QStringList added;
        QStringList after;
    };
    const Case cases[] = {
        {"one new, one listed", {"/a"}, {"/a", "/b"}, {"/a", "/b"}},
        {"repeat inside one call", {}, {"/c", "/c", "/d", "/c"}, {"/c", "/d"}},
        {"nothing new", {"/a"}, {"/a"}, {"/a"}},
        {"empty path ignored", {}, {"", "/e"}, {"/e"}},
    };
    for (const Case& c : cases) {
        FakeWindowLibrary library;
        QVExportImageDatasource list(c.before, library);
        list.addPaths(c.added);
        EXPECT_EQ(list.paths(), c.after) << c.name;
        EXPECT_EQ(library.list, c.after) << c.name;
    }
}

TEST(QVExportImageDatasource, PendingListSkipsPathsAlreadyKnown)
{
    FakeWindowLibrary library;
    QVExportImageDatasource list({"/a"}, library);
    // /a is already listed and the second /b is a repeat, so this call leaves /b and /c pending.
    // The next call finds /c pending and adds /d alone.
    list.addPathsWithoutValidation({"/a", "/b", "/b", "/c"});
    list.addPathsWithoutValidation({"/c", "/d"});
    EXPECT_EQ(list.pathsWithoutValidation(), QStringList({"/b", "/c", "/d"}));

    // Neither an empty request nor an unknown path may disturb the rest; of these two calls, just
    // /c has an effect.
    list.removePathsWithoutValidation({});
    list.removePathsWithoutValidation({"/unknown", "/c"});
    EXPECT_EQ(list.pathsWithoutValidation(), QStringList({"/b", "/d"}));

    list.upatePaths({"/b"}, false);
    EXPECT_EQ(list.pathsWithoutValidation(), QStringList({"/d"}));
    EXPECT_EQ(list.paths(), QStringList({"/a"})) << "an invalid path only leaves the pending list";
    // On the main thread a valid path reaches both lists before the call returns, so no event
    // processing is needed here, unlike in the threaded test below.
    list.upatePaths({"/d"}, true);
    EXPECT_TRUE(list.pathsWithoutValidation().isEmpty());
    EXPECT_EQ(list.paths(), QStringList({"/a", "/d"}));
    EXPECT_EQ(library.list, QStringList({"/a", "/d"}));
}

TEST(QVExportImageDatasource, TempPathAndClear)
{
    FakeWindowLibrary library;
    QVExportImageDatasource list({"/a", "/b"}, library);
    list.saveTempPath("/a");
    list.saveTempPath(QString());
    EXPECT_EQ(list.tempPaths(), QStringList({"/a"})) << "no path keeps the earlier one";
    list.clearTempPaths();
    EXPECT_TRUE(list.tempPaths().isEmpty());
    list.clear();
    EXPECT_FALSE(list.hasPaths());
    EXPECT_EQ(library.list, QStringList({"/a", "/b"})) << "clearing leaves the source list alone";
}

TEST(QVExportImageDatasource, DeletionNoticeRefreshesFromTheSourceListAndTellsTheDelegate)
{
    FakeWindowLibrary library;
    Delegate delegate;
    // Held by pointer so that the test can destroy the list halfway while the delegate and the
    // library live on.
    auto list = std::make_unique<QVExportImageDatasource>(QStringList{"/a", "/b"}, library);
    list->setDelegate(&delegate);
    // The source list has to change before the notice goes out, because the list is refreshed from
    // it while the notice is being posted.
    library.list = {"/b"};
    QVNotificationCenter::defaultCenter().post(kQVAppDidDeleteSourceItem, QString("/a"));
    EXPECT_EQ(list->paths(), QStringList({"/b"}));
    EXPECT_EQ(delegate.calls, 1);

    list.reset();
    QVNotificationCenter::defaultCenter().post(kQVAppDidDeleteSourceItem, QString("/b"));
    EXPECT_EQ(delegate.calls, 1) << "a released list no longer listens";
}

TEST(QVExportImageDatasource, ValidationSkipsListedPaths)
{
    FakeWindowLibrary library;
    library.valid = {"/a", "/b"};
    // Listing /a here puts it in the library's source list, which is what makes the validation
    // below pass over it although it is valid.
    QVExportImageDatasource list({"/a"}, library);
    QStringList seen;
    const auto valid = QVExportImageDatasource::validateFilenames(
        library, {"/a", "/b", "/c"}, [&](const QString& p, bool, bool*) { seen << p; });
    ASSERT_TRUE(valid);
    EXPECT_EQ(*valid, QStringList({"/b"}));
    // The callback hears of every path that was really checked, including /c, which fails; the
    // answer holds just the valid /b.
    EXPECT_EQ(seen, QStringList({"/b", "/c"}));
    // /b is valid, yet setting stop gives an empty optional rather than a partial list, so callers
    // must test the result before reading it.
    const auto stopped = QVExportImageDatasource::validateFilenames(library, {"/b"}, [](const QString&, bool, bool* stop) {
        *stop = true;
    });
    EXPECT_FALSE(stopped) << "a stopped run answers nothing";
}

// The pending list is shared with validation threads; under the thread
// sanitizer this shows any access outside its lock.
TEST(QVExportImageDatasource, PendingListUnderConcurrentUse)
{
    FakeWindowLibrary library;
    QVExportImageDatasource list({}, library);
    QStringList paths;
    for (int i = 0; i < 200; ++i)
        paths << QStringLiteral("/p%1").arg(i);
    list.addPathsWithoutValidation(paths);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&list, &paths, t] {
            // Each worker takes every fourth path from its own offset: worker 1 handles 1, 5, 9 up
            // to 197. That makes 50 paths per worker and no path is handed in twice.
            for (int i = t; i < paths.size(); i += 4) {
                list.upatePaths({paths[i]}, true);
                (void)list.pathsWithoutValidation();
            }
        });
    for (auto& w : workers)
        w.join();
    EXPECT_TRUE(list.pathsWithoutValidation().isEmpty());
    EXPECT_TRUE(list.paths().isEmpty()) << "the validated part waits for the main thread";
    // Runs what the workers left for the main thread; until then the paths are in neither list.
    QCoreApplication::processEvents();
    const QStringList validated = list.paths();
    EXPECT_EQ(validated.size(), 200);
    // The threads finish in varying order, so the test compares the number of distinct paths and
    // not their sequence.
    EXPECT_EQ(QSet<QString>(validated.begin(), validated.end()).size(), 200);
}

} // namespace
