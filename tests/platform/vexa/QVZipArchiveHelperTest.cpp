// Unpacking style packages: good archives unpack; archives with entries that
// would land outside the destination, links, or oversized entries write nothing.
#include "TestSupport.h"
#include "vexa/QVVexaProcessorConfigManager.h"
#include "vexa/QVZipArchiveHelper.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

namespace {

// The link flag defaults to false, so a plain entry needs just a name and its bytes. When it is
// set, the content is the path the link points to.
struct Entry {
    const char* name;
    QByteArray content;
    bool link = false;
};

// Writes the entries to a new archive, replacing one already at that path, and returns the path.
// An empty string means libzip could not open the file. Names go in exactly as given, so a test
// can store ".." or a leading slash.
QString makeZip(const QString& path, const std::vector<Entry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    // libzip reads the buffers when the archive is closed, so they live until then.
    for (const Entry& entry : entries) {
        // The final 0 tells libzip not to free the buffer: the QByteArray in the caller's list
        // keeps owning it.
        zip_source_t* source = zip_source_buffer(archive, entry.content.constData(),
                                                 static_cast<zip_uint64_t>(entry.content.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name, source, ZIP_FL_ENC_UTF_8);
        // A failed add gives a negative index, which the cast to unsigned would turn into a huge
        // one. The Unix mode sits in the upper 16 bits of the attributes: a link with mode 0777 is
        // 0xA1FF, stored as 0xA1FF0000.
        if (entry.link && index >= 0)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             (S_IFLNK | 0777u) << 16);
    }
    zip_close(archive);
    return path;
}

// Counts regular files at any depth. Directories are not counted, and a folder that does not exist
// gives 0, so a refused archive may or may not have created its destination.
int fileCount(const QString& dir)
{
    int count = 0;
    QDirIterator it(dir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

TEST(ZipArchive, UnpacksNestedEntries)
{
    const QString dir = vantorel::test::makeTempDir(QStringLiteral("zip-good"));
    const QString zip = makeZip(QDir(dir).filePath(QStringLiteral("Warm.vstyle")),
                                {{"Warm.vstyle/Contents/preset.vstyle", "<plist/>"},
                                 {"Warm.vstyle/Contents/icon.png", QByteArray(100, 'x')}});
    const QString out = QDir(dir).filePath(QStringLiteral("out"));
    QVError error;
    ASSERT_TRUE(QVZipArchiveHelper::unzipFileAtPath(zip, out, &error)) << qPrintable(error.localizedDescription());
    QFile preset(QDir(out).filePath(QStringLiteral("Warm.vstyle/Contents/preset.vstyle")));
    ASSERT_TRUE(preset.open(QIODevice::ReadOnly));
    EXPECT_EQ(preset.readAll(), QByteArray("<plist/>"));
    // Exactly two files: the unpacking must add nothing of its own next to the entries.
    EXPECT_EQ(fileCount(out), 2);
}

// Every row starts with a harmless ok.txt. An unpacker that wrote entries as it met them would
// leave that file behind, so the zero count holds only if nothing is kept once a later entry is
// refused.
TEST(ZipArchive, RefusesArchivesThatEscapeOrLie)
{
    // The fixture text names the temporary folder and also labels the row in failure messages.
    struct Row {
        const char* fixture;
        std::vector<Entry> entries;
    };
    const std::vector<Row> rows = {
        {"zip-with-dotdot-entry", {{"ok.txt", "a"}, {"Style/../../escape.txt", "b"}}},
        {"zip-with-absolute-entry", {{"ok.txt", "a"}, {"/tmp/escape.txt", "b"}}},
        {"zip-with-link-entry", {{"ok.txt", "a"}, {"link", "/etc/passwd", true}}},
        {"zip-with-oversized-entry", {{"ok.txt", "a"}, {"big.bin", QByteArray(4096, 'z')}}},
    };
    const QVVexaProcessorConfig saved = QVVexaProcessorConfigManager::shared().config();
    QVVexaProcessorConfig small = saved;
    // Only the 4096-byte big.bin is over this cap. The entries in the other rows are at most 11
    // bytes, so size cannot be what gets them refused.
    small.maxArchiveEntryBytes = 1024;
    QVVexaProcessorConfigManager::shared().setConfig(small);
    for (const Row& row : rows) {
        const QString dir = vantorel::test::makeTempDir(QString::fromLatin1(row.fixture));
        const QString zip = makeZip(QDir(dir).filePath(QStringLiteral("archive.zip")), row.entries);
        ASSERT_FALSE(zip.isEmpty());
        // The destination is one level below the folder that is counted. "Style/../../escape.txt"
        // climbs from out/inner to out/escape.txt, where the count would find it.
        const QString out = QDir(dir).filePath(QStringLiteral("out/inner"));
        QVError error;
        EXPECT_FALSE(QVZipArchiveHelper::unzipFileAtPath(zip, out, &error)) << row.fixture;
        EXPECT_FALSE(error.localizedDescription().isEmpty()) << row.fixture;
        // Nothing at all was written, inside or outside the destination.
        EXPECT_EQ(fileCount(QDir(dir).filePath(QStringLiteral("out"))), 0) << row.fixture;
    }
    // The config is shared by the whole process, so the small cap must not reach later tests.
    QVVexaProcessorConfigManager::shared().setConfig(saved);
}

TEST(ZipArchive, ExpansionIsBoundedByTheArchiveSizeAndTheBudget)
{
    // zip-bomb: 40 MB of one byte compresses to about 40 KB; every entry is
    // far below the per-entry cap, so only the expansion bound refuses it.
    const QString dir = vantorel::test::makeTempDir(QStringLiteral("zip-bomb"));
    // The four entries share this one buffer, because copying a QByteArray does not copy its bytes
    // until one of them is changed.
    const QByteArray chunk(10 * 1024 * 1024, 'z');
    const QString bomb = makeZip(QDir(dir).filePath(QStringLiteral("bomb.vstyle")),
                                 {{"a", chunk}, {"b", chunk}, {"c", chunk}, {"d", chunk}});
    // Makes sure the fixture really is a bomb: 40 MB out of less than 1 MB is an expansion of more
    // than 40 to 1.
    ASSERT_LT(QFileInfo(bomb).size(), 1024 * 1024);
    QVError error;
    EXPECT_FALSE(QVZipArchiveHelper::unzipFileAtPath(bomb, QDir(dir).filePath(QStringLiteral("out")), &error));
    // Checking the code as well keeps the test from passing on a refusal that reports some other
    // error.
    EXPECT_EQ(error.code, 26);
    EXPECT_EQ(fileCount(QDir(dir).filePath(QStringLiteral("out"))), 0);

    // A small ordinary package fits; the same package over a budget does not.
    const QString small = makeZip(QDir(dir).filePath(QStringLiteral("small.vstyle")), {{"x", QByteArray(1000, 'x')}});
    // Receives the number of unpacked bytes: one entry of 1000, well inside the budget of 5000.
    qint64 written = 0;
    EXPECT_TRUE(QVZipArchiveHelper::unzipFileAtPath(small, QDir(dir).filePath(QStringLiteral("s1")), nullptr, 5000, &written));
    EXPECT_EQ(written, 1000);
    // A budget of 999 is a single byte short of the 1000 needed, the narrowest case that must
    // fail.
    EXPECT_FALSE(QVZipArchiveHelper::unzipFileAtPath(small, QDir(dir).filePath(QStringLiteral("s2")), nullptr, 999));
}

// Covers two ways to have no archive: a file that exists but holds plain text, and a path with no
// file behind it. Both must come back as false.
TEST(ZipArchive, NotAZip)
{
    const QString dir = vantorel::test::makeTempDir(QStringLiteral("zip-bad"));
    const QString path = QDir(dir).filePath(QStringLiteral("text.vstyle"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    file.close();
    EXPECT_FALSE(QVZipArchiveHelper::unzipFileAtPath(path, QDir(dir).filePath(QStringLiteral("out"))));
    EXPECT_FALSE(QVZipArchiveHelper::unzipFileAtPath(QDir(dir).filePath(QStringLiteral("absent.zip")), dir));
}

} // namespace

#include "vexa/QVDCPHelper.h"

namespace {

// Names from presets become file names: only the last component is kept.
TEST(CameraProfiles, CopiesKeepOnlyTheLastNameComponent)
{
    const QString dir = vantorel::test::makeTempDir(QStringLiteral("dcp"));
    const QString profiles = QDir(dir).filePath(QStringLiteral("profiles"));
    // The folder is set through a static call, so it applies to all the copies below, not to one
    // object.
    QVDCPHelper::setUserFolder(profiles);
    const QString source = QDir(dir).filePath(QStringLiteral("camera.dcp"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The smallest readable profile: a DCP header and an empty directory.
    file.write(QByteArray("IIRC\x08\0\0\0\0\0\0\0\0\0", 14));
    file.close();

    // The result is the full path of the copy, which shows both the name that was kept and the
    // folder it landed in.
    EXPECT_EQ(QVDCPHelper::copyDcpAtPath(source, QStringLiteral("../../escape.dcp")), QDir(profiles).filePath(QStringLiteral("escape.dcp")));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath(QStringLiteral("escape.dcp"))));
    // Without a name, the copy takes the file name of the source.
    EXPECT_EQ(QVDCPHelper::copyDcpAtPath(source, QString()), QDir(profiles).filePath(QStringLiteral("camera.dcp")));
    // Private like every folder of ours.
    EXPECT_EQ(QFileInfo(profiles).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The mask 0x7077 keeps Qt's owner, group and other bits and drops the 0x0700 ones, which
    // describe the current user. Equality then means that group and others have no access at all.
    EXPECT_EQ(QFileInfo(QDir(profiles).filePath(QStringLiteral("camera.dcp"))).permissions() & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner);
    // The last component of ".." is ".." itself, which names a folder and not a file, so the
    // result is empty.
    EXPECT_TRUE(QVDCPHelper::copyDcpAtPath(source, QStringLiteral("..")).isEmpty());
    EXPECT_TRUE(QVDCPHelper::copyDcpAtPath(QDir(dir).filePath(QStringLiteral("absent.dcp")), QStringLiteral("x.dcp")).isEmpty());
    // A file that is no camera profile is not copied.
    const QString text = QDir(dir).filePath(QStringLiteral("notes.dcp"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("profile bytes");
    notes.close();
    // The .dcp suffix is not enough: the source is judged by its content, and a refusal leaves no
    // file in the profile folder.
    EXPECT_TRUE(QVDCPHelper::copyDcpAtPath(text, QStringLiteral("notes.dcp")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(profiles).filePath(QStringLiteral("notes.dcp"))));
    QVDCPHelper::setUserFolder(QString());
}

} // namespace
