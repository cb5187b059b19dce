/*
 * Tests a log file made of serialized event records followed by a text trailer, which lists the
 * end offset of each record and then, in braces, the length of that list. The tests save and
 * remove events through the storage, then compare raw bytes or read the events back as a list of
 * codes. Many open a second storage on the same path, to show that the result is in the file and
 * not just in memory. Damage is made by writing chosen bytes to the file before a storage opens
 * it.
 */
#include "telemetry/events/QVAppEventStorage.h"

#include <TestSupport.h>

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Held constant so that the same code and reason serialize to the same bytes; several tests
// compute expected offsets from a freshly built event.
const QVAppEventContext kContext{"2.1.0", "12", 0, "0123456789abcdef0123456789abcdef"};

QVAppEvent infoEvent(int code, const QString& reason = QStringLiteral("r"))
{
    return QVAppEvent(1, {{QVCodeName, code}, {QVReasonName, reason}}, std::nullopt, kContext);
}

// Gives an empty array when the file cannot be opened, just as for an empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Truncation matters: without it, shorter bytes would leave the end of the former content,
// possibly with its trailer, behind them.
void overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// An event without a code shows up as 0, which none of the tests use as a code.
QList<int> codes(const QList<QVAppEvent>& events)
{
    QList<int> out;
    for (const QVAppEvent& event : events)
        out << event.info().value(QVCodeName).toInt();
    return out;
}

class AppEventStorageTest : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so every test starts in a folder of its own.
    QString path = vantorel::test::makeTempDir("logs") + "/Info.log";
};

TEST(AppEventStorageFormatTest, TrailerGoldenAndValidation)
{
    // The number in braces counts the characters of the list: "600" has 3 and "600,1210" has 8.
    EXPECT_EQ(QVAppEventStorage::metadataSection({600}), "600{3}");
    EXPECT_EQ(QVAppEventStorage::metadataSection({600, 1210}), "600,1210{8}");

    // Filler is enough because the trailer is judged without decoding records. Its length of 1210
    // equals the last offset in the good row, which is where the list has to begin.
    const QByteArray records(1210, 'x');
    struct Row { const char* name; QByteArray file; std::optional<QList<qint64>> expected; };
    // A reader starts at the closing brace, takes the length and steps back that far to the list.
    // "1{9}" claims nine characters where there is one. With 1200 as the last offset, ten bytes
    // would belong to no record. "0{1}" does begin its list at offset 0, but would describe a
    // record without bytes. "{0}" is the valid form for no records.
    const Row rows[] = {
        {"two records", records + "600,1210{8}", QList<qint64>{600, 1210}},
        {"empty list", "{0}", QList<qint64>{}},
        {"no closing brace", records + "600,1210{8", std::nullopt},
        {"no opening brace in the tail", records + "600,1210 8}", std::nullopt},
        {"length is not a number", records + "600,1210{x}", std::nullopt},
        {"length reaches before the file", "1{9}", std::nullopt},
        {"offsets not rising", records + "1210,600{8}", std::nullopt},
        {"last offset is not where the list starts", records + "600,1200{8}", std::nullopt},
        {"piece is not a number", records + "600,12a0{8}", std::nullopt},
        {"zero offset", QByteArray("0{1}"), std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QVAppEventStorage::readMetadata(row.file), row.expected) << row.name;
}

TEST_F(AppEventStorageTest, NewLogThenReopenAndAppend)
{
    const QByteArray first = infoEvent(1).serialize();
    {
        QVAppEventStorage storage(path, false);
        EXPECT_TRUE(QFile::exists(path));
        ASSERT_TRUE(storage.saveEvent(infoEvent(1)));
        const QByteArray end = QByteArray::number(first.size());
        // With one record the list is just that record's size: a record of 300 bytes would be
        // followed by "300{3}".
        EXPECT_EQ(contents(path), first + end + "{" + QByteArray::number(end.size()) + "}");
        storage.saveEvent(infoEvent(2));
        storage.saveEvent(infoEvent(3));
    }
    QVAppEventStorage reopened(path, false);
    EXPECT_EQ(reopened.eventMap().size(), 3);
    ASSERT_TRUE(reopened.saveEvent(infoEvent(4)));
    const QList<qint64> map = reopened.eventMap();
    ASSERT_EQ(map.size(), 4);
    EXPECT_TRUE(contents(path).endsWith(QVAppEventStorage::metadataSection(map)));
    // The new record takes the place of the old trailer. If the old one were left in between, the
    // file would be longer than the records plus one trailer.
    EXPECT_EQ(contents(path).size(), map.last() + QVAppEventStorage::metadataSection(map).size());
    EXPECT_EQ(codes(reopened.readAllEvents()), (QList<int>{1, 2, 3, 4}));
}

TEST_F(AppEventStorageTest, RecordWithABraceNearItsEndReadsBackAfterRestart)
{
    // Find a record whose final bytes hold "{", as a plist trailer's offsets may.
    std::optional<QVAppEvent> tricky;
    // Each added character shifts the offsets stored at the end of the plist, so some length
    // brings the byte for "{" into the last 16 bytes. A backward search for the trailer's opening
    // brace could stop at that byte instead.
    for (int n = 0; n < 400 && !tricky; ++n) {
        QVAppEvent candidate = infoEvent(7, QString(n, QLatin1Char('a')));
        if (candidate.serialize().right(16).contains('{'))
            tricky = candidate;
    }
    ASSERT_TRUE(tricky);
    // The temporary storage is gone at the end of the statement, so the next line has only the
    // file to go by.
    QVAppEventStorage(path, false).saveEvent(*tricky);
    EXPECT_EQ(codes(QVAppEventStorage(path, false).readAllEvents()), (QList<int>{7}));
}

TEST_F(AppEventStorageTest, CleanAndRemovePreviousLog)
{
    {
        QVAppEventStorage storage(path, false);
        storage.saveEvent(infoEvent(1));
        storage.clean();
        // Cleaning leaves a file of zero bytes, not one with the empty trailer "{0}".
        EXPECT_EQ(QFile(path).size(), 0);
        EXPECT_EQ(storage.currentMetadataOffset(), 0);
        storage.saveEvent(infoEvent(2));
        // After a clean, offsets start again from 0, so the only entry equals the size of the new
        // record.
        EXPECT_EQ(storage.eventMap(), QList<qint64>{infoEvent(2).serialize().size()});
    }
    // Passing true discards whatever log is already at the path.
    QVAppEventStorage wiped(path, true);
    EXPECT_TRUE(wiped.readAllEvents().isEmpty());
    EXPECT_EQ(QFile(path).size(), 0);
}

TEST_F(AppEventStorageTest, DamagedLogsAreRebuiltFromTheirRecords)
{
    QByteArray three;
    for (int code : {1, 2, 3})
        three += infoEvent(code).serialize();
    const QByteArray fourth = infoEvent(4).serialize();
    struct Row { const char* name; QByteArray file; QList<int> expected; };
    // Whole records survive whatever the trailer says, and a record cut in half is dropped without
    // harming those before it. "5,3{3}" has a correct length but falling offsets, while 999999
    // points past the end of the file. "bplist00xx" begins like a record but is none, so the
    // search has to go on behind it. The last row is nothing but opening braces.
    const Row rows[] = {
        {"torn: old trailer cut, new one never written", three, {1, 2, 3}},
        {"torn: record written, trailer missing", three + fourth, {1, 2, 3, 4}},
        {"torn: half a record", three + fourth.left(fourth.size() / 2), {1, 2, 3}},
        {"trailer lies about the offsets", three + "5,3{3}", {1, 2, 3}},
        {"trailer points past the records", three + QVAppEventStorage::metadataSection({10, 20, 999999}), {1, 2, 3}},
        {"garbage before and between records", "junk" + infoEvent(1).serialize() + "bplist00xx" + fourth, {1, 4}},
        {"no records at all", QByteArray(300, '\x7b'), {}},
    };
    for (const Row& row : rows) {
        overwrite(path, row.file);
        QVAppEventStorage storage(path, false);
        EXPECT_EQ(codes(storage.readAllEvents()), row.expected) << row.name;
        // The repaired file has a trailer again and takes new records.
        ASSERT_TRUE(storage.saveEvent(infoEvent(9))) << row.name;
        // The new record has to follow the rescued ones, so the expected list is the row's own
        // with 9 added.
        QList<int> afterSave = row.expected;
        afterSave << 9;
        EXPECT_EQ(codes(QVAppEventStorage(path, false).readAllEvents()), afterSave) << row.name;
        EXPECT_TRUE(QVAppEventStorage::readMetadata(contents(path))) << row.name;
    }
}

TEST_F(AppEventStorageTest, RepairOfALogMadeOfRepeatedMagicIsLinear)
{
    // 4 MB of record magic around two real records: trying every end for
    // every magic took hours; one pass over the ends takes a moment.
    const QByteArray magic = QByteArray("bplist00").repeated(256 * 1024);
    // Every repetition of the magic looks like the start of a record and leads nowhere. The second
    // real record is found only if the search gets past all of them, and the 1000 bytes at the end
    // add 125 more false starts.
    overwrite(path, infoEvent(1).serialize() + magic + infoEvent(2).serialize() + magic.left(1000));
    EXPECT_EQ(codes(QVAppEventStorage(path, false).readAllEvents()), (QList<int>{1, 2}));
}

TEST_F(AppEventStorageTest, ALogIsBoundedAndKeepsItsNewestRecords)
{
    const qint64 bound = 8 * 1024;
    {
        QVAppEventStorage storage(path, false, bound);
        for (int code = 1; code <= 200; ++code)
            ASSERT_TRUE(storage.saveEvent(infoEvent(code)));
        // The bound is not exact to the byte; the test grants 200 bytes on top of it.
        EXPECT_LE(QFile(path).size(), bound + 200);
        const QList<int> kept = codes(storage.readAllEvents());
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_EQ(kept.last(), 200);
        EXPECT_GT(kept.first(), 100) << "the oldest records go first";
        // Codes must rise by exactly one, which shows that records are removed from the front only
        // and none is lost in the middle.
        for (qsizetype i = 1; i < kept.size(); ++i)
            EXPECT_EQ(kept[i], kept[i - 1] + 1);
    }
    // An unbounded log of an older run is read from its end only.
    QByteArray big;
    for (int code = 1; code <= 2000; ++code)
        big += infoEvent(code).serialize();
    // Running totals of the record sizes give the same offsets the storage would write, so this
    // log has a valid trailer and differs from a bounded one only in size.
    QList<qint64> ends;
    {
        qint64 end = 0;
        for (int code = 1; code <= 2000; ++code)
            ends << (end += infoEvent(code).serialize().size());
    }
    overwrite(path, big + QVAppEventStorage::metadataSection(ends));
    // Makes sure the file is over 32 KiB, four times the bound; with a smaller one the cut at
    // opening would hardly be tested.
    ASSERT_GT(QFile(path).size(), 4 * bound);
    QVAppEventStorage reopened(path, false, bound);
    const QList<int> newest = codes(reopened.readAllEvents());
    ASSERT_FALSE(newest.isEmpty());
    EXPECT_EQ(newest.last(), 2000);
    // Opening also brings the oversized file itself down to the bound, not just the list of events
    // read from it.
    EXPECT_LE(QFile(path).size(), bound + 200);
}

TEST_F(AppEventStorageTest, UndecodableRecordIsSkipped)
{
    const QByteArray a = infoEvent(1).serialize();
    const QByteArray b = infoEvent(2).serialize();
    const QByteArray bad(50, 'z');
    // The offsets rise and end where the list starts, so the trailer is valid and the fault lies
    // in the middle record alone. With records of 300 bytes they would be 300, 350 and 650.
    overwrite(path, a + bad + b + QVAppEventStorage::metadataSection({a.size(), a.size() + 50, a.size() + 50 + b.size()}));
    EXPECT_EQ(codes(QVAppEventStorage(path, false).readAllEvents()), (QList<int>{1, 2}));
}

TEST_F(AppEventStorageTest, RemovingASnapshotKeepsRecordsSavedAfterIt)
{
    QVAppEventStorage storage(path, false);
    storage.saveEvent(infoEvent(1));
    storage.saveEvent(infoEvent(2));
    const QVAppEventStorage::Snapshot sent = storage.readSnapshot();
    EXPECT_EQ(codes(sent.events), (QList<int>{1, 2}));
    storage.saveEvent(infoEvent(3)); // arrives during the upload
    // Removes the two records the snapshot holds and keeps the third, which was saved after the
    // snapshot was taken.
    storage.removeEventsOfSnapshot(sent);
    EXPECT_EQ(codes(storage.readAllEvents()), (QList<int>{3}));
    EXPECT_EQ(codes(QVAppEventStorage(path, false).readAllEvents()), (QList<int>{3}));

    // This snapshot holds event 3. After the clean, event 4 sits at the start of the file where
    // event 3 was, so removal by position alone would delete the wrong record.
    const QVAppEventStorage::Snapshot stale = storage.readSnapshot();
    storage.clean();
    storage.saveEvent(infoEvent(4));
    storage.removeEventsOfSnapshot(stale); // from before the clean: removes nothing
    EXPECT_EQ(codes(storage.readAllEvents()), (QList<int>{4}));

    storage.removeEventsOfSnapshot(storage.readSnapshot());
    // Removing the last records leaves an empty file, the same state as after a clean.
    EXPECT_EQ(QFile(path).size(), 0);
}

TEST_F(AppEventStorageTest, OversizedEventIsRefusedAndTheLogKeepsItsOthers)
{
    // A damaged log is rebuilt by searching each record's end within a bound;
    // a record beyond it could never be found again, so it is not written.
    QVAppEventStorage storage(path, false);
    storage.saveEvent(infoEvent(1));
    // The reason text alone has 1048576 characters. The refusal is reported by the return value,
    // and the next save must work as usual.
    EXPECT_FALSE(storage.saveEvent(infoEvent(2, QString(1 << 20, QLatin1Char('x')))));
    storage.saveEvent(infoEvent(3));
    EXPECT_EQ(codes(QVAppEventStorage(path, false).readAllEvents()), (QList<int>{1, 3}));
}

TEST_F(AppEventStorageTest, TwoProcessesSharingALogLoseNothing)
{
    // A plug-in-mode launch runs beside the user's own: two storages on one
    // file stand in for the two processes.
    QVAppEventStorage mine(path, false);
    // Both storages open while the log is still empty. From the first save on, what one of them
    // remembers can be out of date, so each call has to go by the file's present content.
    QVAppEventStorage theirs(path, false);
    mine.saveEvent(infoEvent(1));
    theirs.saveEvent(infoEvent(2));
    mine.saveEvent(infoEvent(3));
    EXPECT_EQ(codes(QVAppEventStorage(path, false).readAllEvents()), (QList<int>{1, 2, 3}));

    const QVAppEventStorage::Snapshot sent = mine.readSnapshot();
    EXPECT_EQ(codes(sent.events), (QList<int>{1, 2, 3}));
    theirs.saveEvent(infoEvent(4)); // during my upload
    // Rewrites the file while the other storage has added event 4, which is not in the snapshot
    // and must stay.
    mine.removeEventsOfSnapshot(sent);
    // The rewrite moved the records to new offsets. Saving at a remembered position would leave a
    // gap or damage event 4.
    theirs.saveEvent(infoEvent(5)); // after my rewrite
    EXPECT_EQ(codes(theirs.readAllEvents()), (QList<int>{4, 5}));
    EXPECT_EQ(codes(mine.readAllEvents()), (QList<int>{4, 5}));

    // Their upload of records I had not seen removes nothing of mine that came later.
    const QVAppEventStorage::Snapshot theirUpload = theirs.readSnapshot();
    mine.saveEvent(infoEvent(6));
    theirs.removeEventsOfSnapshot(theirUpload);
    EXPECT_EQ(codes(mine.readAllEvents()), (QList<int>{6}));

    theirs.clean();
    // The other storage has just emptied the file, so this record must start at offset 0 and not
    // at the end this storage last knew.
    mine.saveEvent(infoEvent(7));
    EXPECT_EQ(codes(QVAppEventStorage(path, false).readAllEvents()), (QList<int>{7}));
    EXPECT_TRUE(QVAppEventStorage::readMetadata(contents(path)));
}

TEST(AppEventStorageMissingFolderTest, SavesAreLostQuietly)
{
    // The parent folder does not exist and is not created, so no file can be opened. Saving
    // returns false and reading gives empty lists.
    QVAppEventStorage storage(vantorel::test::makeTempDir("x") + "/missing/Errors.log", false);
    EXPECT_FALSE(storage.saveEvent(infoEvent(1)));
    EXPECT_TRUE(storage.eventMap().isEmpty());
    EXPECT_TRUE(storage.readAllEvents().isEmpty());
}

} // namespace

namespace {

// Damaged logs of every shape: opening never crashes, never invents records,
// and the log takes new records afterwards.
TEST(AppEventStorageFuzzTest, MutatedLogsOpenSafely)
{
    const QString dir = vantorel::test::makeTempDir("fuzz");
    const QString path = dir + "/Errors.log";
    {
        // Opened in a scope of its own, so the five seed records are complete in the file before
        // its bytes are taken as the pattern for every round.
        QVAppEventStorage seed(path, true);
        for (int code = 1; code <= 5; ++code)
            seed.saveEvent(infoEvent(code));
    }
    const QByteArray valid = contents(path);
    quint32 state = 12345; // fixed seed: the same cases every run
    // A linear congruential generator; unsigned arithmetic wraps at 32 bits, which is well defined
    // and supplies the modulus.
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = valid;
        // Three kinds of damage: cut the file to a shorter length, possibly zero; overwrite one to
        // four bytes, where a position may be drawn twice; or insert one to eight copies of a
        // byte.
        switch (next() % 3) {
        case 0: bytes.truncate(next() % bytes.size()); break;
        case 1:
            for (int flips = 1 + next() % 4; flips > 0; --flips)
                bytes[next() % bytes.size()] = char(next());
            break;
        default: bytes.insert(next() % bytes.size(), QByteArray(1 + next() % 8, char(next()))); break;
        }
        overwrite(path, bytes);
        QVAppEventStorage storage(path, false);
        const QList<QVAppEvent> events = storage.readAllEvents();
        // Fewer records than the five seeded are fine, since damage may destroy some, but more
        // would mean that one was made up.
        ASSERT_LE(events.size(), 5) << "round " << round;
        ASSERT_TRUE(storage.saveEvent(infoEvent(9))) << "round " << round;
        const QList<QVAppEvent> reopened = QVAppEventStorage(path, false).readAllEvents();
        ASSERT_FALSE(reopened.isEmpty()) << "round " << round;
        // Whatever survived, the record saved after the repair must be the last one found when the
        // log is opened again.
        EXPECT_EQ(reopened.last().info().value(QVCodeName).toInt(), 9) << "round " << round;
    }
}

} // namespace
