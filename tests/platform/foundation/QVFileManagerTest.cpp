/*
 * Builds a small directory tree on disk and checks which paths a walk over it reports, in which
 * order, and when it ends. Paths are compared relative to the top, so the expected lists do not
 * depend on where the tree lies.
 */
#include "foundation/QVFileManager.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// top/visible.jpg, top/.hidden.jpg, top/Album.photoslibrary/inside.jpg,
// top/sub/a.jpg, top/sub/deeper/b.jpg, top/sub/.secret/c.jpg, top/loop -> top
QString makeTree()
{
    const QString top = vantorel::test::makeTempDir("tree");
    for (const char* file : {"visible.jpg", ".hidden.jpg", "Album.photoslibrary/inside.jpg", "sub/a.jpg",
                             "sub/deeper/b.jpg", "sub/.secret/c.jpg"}) {
        const QString path = top + "/" + file;
        // Opening a file for writing does not create its parent folders, so they must exist first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    }
    // The link points back at its own parent, so a walk that followed it would report top's
    // entries again under loop/.
    QFile::link(top, top + "/loop");
    return top;
}

QStringList collect(const QString& top, bool skipDirectories)
{
    QStringList seen;
    QVEnumerateFilePathsInDirectory(top, skipDirectories, [&](const QString& path, bool&) {
        seen.append(QDir(top).relativeFilePath(path));
    });
    return seen;
}

} // namespace

TEST(QVFileManager, TopLevelListingSkipsHiddenEntriesAndDoesNotDescend)
{
    const QString top = makeTree();
    EXPECT_EQ(collect(top, true), (QStringList{"Album.photoslibrary", "loop", "sub", "visible.jpg"}));
    QStringList viaShortForm;
    QVEnumerateFilePathsInDirectory(top, [&](const QString& path, bool&) { viaShortForm.append(path); });
    EXPECT_EQ(viaShortForm.size(), 4);
}

TEST(QVFileManager, DeepListingEntersFoldersButNotPackagesHiddenFoldersOrLinks)
{
    const QString top = makeTree();
    EXPECT_EQ(collect(top, false), (QStringList{"Album.photoslibrary", "loop", "sub", "sub/a.jpg", "sub/deeper",
                                                "sub/deeper/b.jpg", "visible.jpg"}));
}

TEST(QVFileManager, StopEndsTheWalkAndBadInputDoesNothing)
{
    const QString top = makeTree();
    int calls = 0;
    // The flag is false for the first two calls and true on the third. The tree has seven visible
    // entries, so a walk that ignored it would count 7.
    QVEnumerateFilePathsInDirectory(top, false, [&](const QString&, bool& stop) { stop = ++calls == 3; });
    EXPECT_EQ(calls, 3);

    QVEnumerateFilePathsInDirectory(top, false, nullptr);
    calls = 0;
    QVEnumerateFilePathsInDirectory(top + "/missing", false, [&](const QString&, bool&) { ++calls; });
    // A plain file as the starting point yields no calls, just like a missing directory.
    QVEnumerateFilePathsInDirectory(top + "/visible.jpg", false, [&](const QString&, bool&) { ++calls; });
    EXPECT_EQ(calls, 0);
}
