/*
 * Checks the on-disk entity store and the manager that gives each running instance a private
 * folder for it. The store appends archives to one data file and keeps a map from key to offset
 * and length, so rewriting or cleaning a key leaves dead bytes until compaction or a full clean.
 * The tests compare the store's answers with the files themselves, and some put damaged files in
 * place before the store is first used. The compaction tests pass small limits to the constructor,
 * so a few kilobytes are enough to trigger it.
 */
#include "library/cache/QVEntitiesStorage.h"
#include "library/cache/QVFilesManager.h"
#include "library/entities/QVKeyedArchiver.h"

#include "foundation/QVStringUtils.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using Range = std::pair<quint64, quint64>;

// Each test gets its own folder and store. folder is declared before storage because the store
// asks for it through the callback, and members are destroyed in reverse order, so the path
// outlives the store.
class QVEntitiesStorageTest : public ::testing::Test {
protected:
    QString folder = vantorel::test::makeTempDir("store");
    QVEntitiesStorage storage{[this] { return folder; }};
    QString dataPath() const { return QDir(folder).filePath("EntitiesStorage.data"); }
};

TEST_F(QVEntitiesStorageTest, AppendsAndPointsAtTheLatestArchive)
{
    const QByteArray ten(10, 'a'), twenty(20, 'b'), thirty(30, 'c');
    EXPECT_TRUE(storage.writeEntityData(ten, "a"));
    EXPECT_TRUE(storage.writeEntityData(twenty, "b"));
    EXPECT_TRUE(storage.writeEntityData(thirty, "a"));
    EXPECT_EQ(QFileInfo(dataPath()).size(), 60);
    // The first "a" takes bytes 0 to 9, "b" 10 to 29 and the second "a" 30 to 59. The map moves to
    // the new range while the first 10 bytes stay in the file unreferenced, which gives the size
    // of 60.
    const QHash<QString, Range> expected = {{"a", {30, 30}}, {"b", {10, 20}}};
    EXPECT_EQ(storage.storageMap(), expected);
    EXPECT_EQ(storage.readEntityDataForKey("a"), thirty);
    EXPECT_EQ(storage.readEntityDataForKey("b"), twenty);
    EXPECT_EQ(storage.readEntityDataForKey("never"), std::nullopt);
}

TEST_F(QVEntitiesStorageTest, EmptyDataIsNotRecorded)
{
    // Both empty data and a null key are refused with false, and the refused data leaves no map
    // entry.
    EXPECT_FALSE(storage.writeEntityData(QByteArray(), "a"));
    EXPECT_TRUE(storage.storageMap().isEmpty());
    EXPECT_FALSE(storage.writeEntityData(QByteArray("x"), QString()));
}

TEST_F(QVEntitiesStorageTest, CleanupsDropEntriesAndTheFullCleanStartsAnew)
{
    const QString a = QVStringMD5("/photos/a.jpg"), b = QVStringMD5("/photos/b.jpg");
    ASSERT_TRUE(storage.writeEntityData("aaaa", a + "_QVImageThumbEntity"));
    ASSERT_TRUE(storage.writeEntityData("bbbb", a + "_QVProcessedThumbEntity"));
    ASSERT_TRUE(storage.writeEntityData("cccc", b + "_QVImageThumbEntity"));

    // Both kinds of a.jpg go in one call, since their keys start with the MD5 of the same path.
    storage.cleanupEntitiesStorageWithPath("/photos/a.jpg");
    EXPECT_EQ(storage.storageMap().keys(), QStringList({b + "_QVImageThumbEntity"}));
    EXPECT_EQ(QFileInfo(dataPath()).size(), 12); // the bytes stay until the full clean
    EXPECT_EQ(storage.readEntityDataForKey(a + "_QVImageThumbEntity"), std::nullopt);

    storage.cleanupEntitiesStorageForKey(b + "_QVImageThumbEntity");
    EXPECT_TRUE(storage.storageMap().isEmpty());

    ASSERT_TRUE(storage.writeEntityData("dddd", "k"));
    storage.cleanupEntitiesStorage();
    EXPECT_FALSE(QFileInfo::exists(dataPath()));
    // The full clean removed the data file, so this write starts at offset 0 again. Had the old
    // end been remembered, the range would start further on and point at the wrong bytes.
    ASSERT_TRUE(storage.writeEntityData("eeeeee", "k"));
    EXPECT_EQ(storage.storageMap().value("k"), Range(0, 6));
}

TEST_F(QVEntitiesStorageTest, FileRemovedByOthersReadsAsNothingAndIsMadeAgain)
{
    ASSERT_TRUE(storage.writeEntityData(QByteArray(100, 'x'), "old"));
    // On POSIX systems a handle that is already open can still read a deleted file, so a store
    // that keeps one has to notice that the path is gone.
    ASSERT_TRUE(QFile::remove(dataPath()));
    EXPECT_EQ(storage.readEntityDataForKey("old"), std::nullopt);
    ASSERT_TRUE(storage.writeEntityData("new", "new"));
    EXPECT_EQ(storage.readEntityDataForKey("new"), QByteArray("new"));
}

TEST_F(QVEntitiesStorageTest, DamagedMapFileEntriesAreIgnored)
{
    // A map file left by a crashed run: some entries point past the file,
    // some are not pairs of integers.
    QFile data(dataPath());
    // The fixture has already built the store, so the "good" entry can be read below only if the
    // map file is loaded on use and not just in the constructor.
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("0123456789");
    data.close();
    QVKeyedArchiver coder;
    // Offset 2 and length 3 select "234" from the ten digits. "past-end" would need 8 + 5 = 13
    // bytes of the 10 there are.
    coder.encodeObject(QVariantList{qint64(2), qint64(3)}, "good");
    coder.encodeObject(QVariantList{qint64(8), qint64(5)}, "past-end");
    // As an unsigned offset, -1 is the largest 64-bit value, and adding 5 wraps round to 4. A
    // bounds check on the plain sum would therefore accept it.
    coder.encodeObject(QVariantList{qint64(-1), qint64(5)}, "huge-offset");
    coder.encodeObject(QVariantList{qint64(1)}, "one-number");
    coder.encodeObject(QStringLiteral("0,3"), "string");
    coder.encodeObject(QVariantList{QStringLiteral("0"), qint64(3)}, "string-offset");
    QFile map(QDir(folder).filePath("EntitiesStorage.map"));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write(coder.finishEncoding());
    map.close();

    EXPECT_EQ(storage.readEntityDataForKey("good"), QByteArray("234"));
    for (const char* key : {"past-end", "huge-offset", "one-number", "string", "string-offset"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(storage.readEntityDataForKey(key), std::nullopt);
    }
}

TEST_F(QVEntitiesStorageTest, GarbageMapFileGivesAnEmptyMap)
{
    QFile map(QDir(folder).filePath("EntitiesStorage.map"));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    // The bytes start like a binary property list, so a look at the header is not enough to reject
    // them. The store has to fall back to an empty map and still accept writes.
    map.write(QByteArray("bplist00") + QByteArray(100, '\xff'));
    map.close();
    EXPECT_TRUE(storage.storageMap().isEmpty());
    EXPECT_TRUE(storage.writeEntityData("x", "x"));
}

TEST_F(QVEntitiesStorageTest, SavedMapIsReadByTheNextStore)
{
    ASSERT_TRUE(storage.writeEntityData("hello", "a"));
    // The next store reads the files straight away, while the first is still alive. With false the
    // map must therefore be on disk when this call returns, without help from the destructor.
    storage.saveMapAsync(false);
    QVEntitiesStorage next([this] { return folder; });
    EXPECT_EQ(next.readEntityDataForKey("a"), QByteArray("hello"));
}

TEST(QVEntitiesStorageCompaction, RewritesOnlyLiveArchivesOnceMostlyUnreferenced)
{
    const QString folder = vantorel::test::makeTempDir("compact");
    // The second argument is the file size in bytes from which compaction is considered.
    QVEntitiesStorage storage([folder] { return folder; }, 1000);
    // 40 rewrites of 4 keys: 4,000 bytes written, 400 live.
    for (int round = 0; round < 10; ++round)
        for (const char* key : {"a", "b", "c", "d"})
            ASSERT_TRUE(storage.writeEntityData(QByteArray(100, char('0' + round)), key));
    // Only the last round is live, 4 times 100 bytes, so staying within 1,000 shows that dead
    // bytes were dropped on the way. The reads below show that the ranges were moved along with
    // the bytes.
    EXPECT_LE(storage.dataFileSize(), 1000);
    for (const char* key : {"a", "b", "c", "d"})
        EXPECT_EQ(storage.readEntityDataForKey(key), QByteArray(100, '9')) << key;
    // Live data above the threshold is kept whole.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(storage.writeEntityData(QByteArray(100, 'z'), QStringLiteral("k%1").arg(i)));
    // The 4 old and 20 new keys hold 2,400 live bytes, more than the threshold of 1,000. The
    // threshold decides when to compact, not how much may stay, so no key may be lost.
    EXPECT_EQ(storage.storageMap().size(), 24);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(storage.readEntityDataForKey(QStringLiteral("k%1").arg(i)), QByteArray(100, 'z'));
}

TEST(QVEntitiesStorageCompaction, LiveArchivesAreCappedOldestFirst)
{
    // A long session over many distinct photos: nothing is ever rewritten,
    // so only the cap keeps the file bounded.
    const QString folder = vantorel::test::makeTempDir("cap");
    // The third argument caps the live bytes. The loop writes 10,000 bytes under 100 different
    // keys, so there are no dead ranges to reclaim and the oldest keys have to go.
    QVEntitiesStorage storage([folder] { return folder; }, 1000, 2000);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(storage.writeEntityData(QByteArray(100, char('A' + i % 26)), QStringLiteral("k%1").arg(i)));

    EXPECT_LE(storage.dataFileSize(), 2000);
    // Live bytes are added up from the map as well, since the file size alone would not show
    // ranges that overlap or point past its end.
    quint64 live = 0;
    for (const auto& range : storage.storageMap())
        live += range.second;
    EXPECT_LE(live, 2000u);
    // The newest keys survive with their own bytes; the oldest are gone.
    EXPECT_EQ(storage.readEntityDataForKey("k99"), QByteArray(100, char('A' + 99 % 26)));
    // The cap has room for 20 archives of 100 bytes, so the last ten, k90 to k99, must fit. The
    // test leaves open how far below the cap a compaction goes.
    EXPECT_EQ(storage.readEntityDataForKey("k90"), QByteArray(100, char('A' + 90 % 26)));
    EXPECT_EQ(storage.readEntityDataForKey("k0"), std::nullopt);

    // One archive larger than the cap is still kept: it is the one just written.
    ASSERT_TRUE(storage.writeEntityData(QByteArray(3000, 'x'), "big"));
    EXPECT_EQ(storage.readEntityDataForKey("big"), QByteArray(3000, 'x'));
}

TEST(QVFilesManager, EachInstanceHasItsOwnLockedFolderAndStaleOnesGo)
{
    const QString support = vantorel::test::makeTempDir("support");
    // Two managers on one support folder play the part of two running instances.
    QVFilesManager first(support), second(support);
    const QString a = first.instanceDirectoryPath(), b = second.instanceDirectoryPath();
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_EQ(QFileInfo(a).absolutePath(), QDir(support).filePath("Entities"));
    // Neither the group nor other users may read the folder, as it holds data made from the user's
    // photos.
    EXPECT_EQ(QFileInfo(a).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // A folder left by a dead instance: its lock file exists but no one holds it.
    const QString stale = QDir(support).filePath("Entities/999-dead");
    ASSERT_TRUE(QDir().mkpath(stale));
    QFile lock(stale + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();

    // flock locks belong to the open file, so the second manager's lock is
    // respected by the first even inside one process.
    EXPECT_EQ(first.removeStaleInstanceDirectories(), 1);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFileInfo::exists(stale + ".lock"));
    EXPECT_TRUE(QFileInfo(a).isDir());
    EXPECT_TRUE(QFileInfo(b).isDir());

    // Removing its own folder also takes away the lock file beside it, and leaves the other
    // instance untouched.
    second.removeInstanceDirectory();
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_FALSE(QFileInfo::exists(b + ".lock"));
    EXPECT_TRUE(QFileInfo(a).isDir());
}

TEST(QVFilesManager, FolderGoesWithItsInstance)
{
    const QString support = vantorel::test::makeTempDir("support");
    QString folder;
    {
        QVFilesManager manager(support);
        folder = manager.instanceDirectoryPath();
        // The store's callback refers to manager, so the store is declared after it and destroyed
        // first. The manager's destructor then removes the folder together with the data file and
        // the lock.
        QVEntitiesStorage storage([&manager] { return manager.instanceDirectoryPath(); });
        ASSERT_TRUE(storage.writeEntityData("bytes", "k"));
        ASSERT_TRUE(QFileInfo::exists(QDir(folder).filePath("EntitiesStorage.data")));
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(folder + ".lock"));
}

TEST(QVFilesManager, MissingFolderIsMadeAgain)
{
    QVFilesManager manager(vantorel::test::makeTempDir("support"));
    const QString first = manager.instanceDirectoryPath();
    // The folder is deleted behind the manager's back. Asking for the path has to create it again,
    // so callers should fetch the path each time and not keep it.
    ASSERT_TRUE(QDir(first).removeRecursively());
    const QString again = manager.instanceDirectoryPath();
    EXPECT_TRUE(QFileInfo(again).isDir());
}

} // namespace

TEST(QVEntitiesStorageCompaction, DamagedMapLengthsAreBoundedByTheDataFile)
{
    // A map entry claiming 3 GB from offset 0: compaction used to allocate it.
    const QString folder = vantorel::test::makeTempDir("damaged-compact");
    {
        // The inner scope closes both files, which flushes their contents before the store below
        // opens them.
        QFile data(QDir(folder).filePath("EntitiesStorage.data"));
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        data.write(QByteArray(200, 'd'));
        QVKeyedArchiver coder;
        // 3 << 30 is 3,221,225,472 bytes, claimed from a file of 200. The range starts inside the
        // file, so only a check of its length can reject it.
        coder.encodeObject(QVariantList{qint64(0), qint64(3) << 30}, "huge-length");
        coder.encodeObject(QVariantList{qint64(100), qint64(50)}, "good");
        QFile map(QDir(folder).filePath("EntitiesStorage.map"));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write(coder.finishEncoding());
    }
    QVEntitiesStorage storage([folder] { return folder; }, 100);
    // The damaged entry is not counted as live bytes, and a write over the
    // threshold compacts without touching it.
    ASSERT_TRUE(storage.writeEntityData(QByteArray(100, 'n'), "new"));
    // The write brings the file to 300 bytes, above the threshold of 100, of which 150 are live:
    // 50 for "good" and 100 for "new".
    EXPECT_FALSE(storage.storageMap().contains("huge-length"));
    EXPECT_EQ(storage.readEntityDataForKey("good"), QByteArray(50, 'd'));
    EXPECT_EQ(storage.readEntityDataForKey("new"), QByteArray(100, 'n'));
    // 150 is exactly the live total, so this fails if compaction keeps any byte from outside the
    // two valid ranges.
    EXPECT_LE(storage.dataFileSize(), 150);
}
