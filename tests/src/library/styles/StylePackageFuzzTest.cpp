// Bounded mutation runs over the style-package reader: damaged archives,
// damaged preset files and hostile entry and resource names. Whatever comes
// in, nothing is written outside the unpack folder, nothing survives the
// manager in it, and a style that loads names only resources inside its package.

#include "library/styles/QVStylesManager.h"

#include "foundation/QVNotificationCenter.h"
#include "foundation/QVPropertyList.h"
#include "vexa/QVPreset.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <random>

#include <zip.h>

namespace {

using vantorel::test::makeTempDir;

// Each damaged-package test does this many loads, and every load makes its own temporary tree, so
// raising the count costs disk work as well as time.
constexpr int kRuns = 150; // per family; fixed seeds keep every run the same

struct Entry {
    QByteArray name;
    QByteArray content;
};

// Builds the archive on disk through libzip and reads it back as bytes. An archive or file that
// cannot be opened gives an empty array, which DamagedArchives checks for before mutating.
QByteArray zipBytes(const QList<Entry>& entries)
{
    const QString path = makeTempDir() + "/made.zip";
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    for (const Entry& entry : entries) {
        // The last argument of zip_source_buffer hands this buffer to libzip, which releases it
        // with free(), so it has to come from malloc. Asking for at least one byte avoids
        // malloc(0), which may return null.
        auto* copy = static_cast<char*>(malloc(std::max<qsizetype>(entry.content.size(), 1)));
        memcpy(copy, entry.content.constData(), entry.content.size());
        zip_source_t* source = zip_source_buffer(archive, copy, entry.content.size(), 1);
        // A successful add takes over the source, so it is freed here only on failure. With the
        // overwrite flag, a repeated name replaces the earlier entry: HostileNames can swap the
        // content of look.cube for "x" this way.
        if (zip_file_add(archive, entry.name.constData(), source, ZIP_FL_OVERWRITE) < 0)
            zip_source_free(source);
    }
    // The entry data is read and the archive written only at this point, so the file must not be
    // read back earlier.
    zip_close(archive);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray presetBytes(const QVariantMap& resources, QVPropertyList::Format format)
{
    const QVariantMap dic{{"UUID", "F-1"}, {"Name", "Fuzz"}, {"AdjustmentLayers", QVariantList{}},
                          {"CachedResources", resources}};
    return *QVPropertyList::toData(dic, format);
}

// All entries share the top folder Fuzz.vstyle, the name load() gives the package file. The icon
// has a PNG signature followed by filler, so it does not decode as an image.
QList<Entry> wellFormed(const QByteArray& preset)
{
    return {{"Fuzz.vstyle/Contents/preset.vstyle", preset},
            {"Fuzz.vstyle/Contents/icon.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x')},
            {"Fuzz.vstyle/Contents/res/look.cube", "LUT_3D_SIZE 2\n"}};
}

// Applies one to eight edits to a copy. The generator is shared by reference, so a run's damage
// depends on all draws before it, and one run cannot be replayed alone from the seed.
QByteArray mutate(QByteArray bytes, std::mt19937& random)
{
    if (bytes.isEmpty())
        return bytes;
    const int edits = 1 + int(random() % 8);
    for (int i = 0; i < edits; ++i) {
        // The modulus is never zero: empty input has already returned, and truncation keeps at
        // least one byte, so at = 0 leaves a length of 1. The size is read again for each edit
        // because earlier ones may have changed it.
        const qsizetype at = qsizetype(random() % quint32(bytes.size()));
        switch (random() % 4) {
        case 0: bytes[at] = char(bytes[at] ^ (1 << (random() % 8))); break;
        case 1: bytes[at] = char(random()); break;
        case 2: bytes.truncate(std::max<qsizetype>(at, 1)); break;
        default: bytes.insert(at, QByteArray(int(random() % 16), char(random()))); break;
        }
        if (bytes.isEmpty())
            break;
    }
    return bytes;
}

// Each test gets a fresh fixture, so the count of loaded styles starts at zero. A failed ASSERT
// inside load() leaves only that call, and the caller's loop goes on.
class StylePackageFuzz : public ::testing::Test {
protected:
    // Loads the package bytes as a user package and checks what it left behind;
    // counts the styles that loaded, so a run that loads nothing at all shows.
    void load(const QByteArray& package, const char* family, int run)
    {
        SCOPED_TRACE(testing::Message() << family << " run " << run);
        const QString root = makeTempDir();
        const QString user = root + "/user";
        const QString temp = root + "/temp";
        QDir().mkpath(user);
        QDir().mkpath(temp);
        QFile file(user + "/Fuzz.vstyle");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(package);
        file.close();
        {
            // The manager lives only in this block, so its destructor has run before the tree is
            // listed below.
            QVStylesManager::Configuration configuration;
            // This folder is never created, so the user package is the only source of styles and
            // the control run can expect exactly one.
            configuration.resourcesPath = root + "/no-bundle";
            configuration.userStylesDirectoryPath = user;
            configuration.temporaryParentPath = temp;
            configuration.center = &center;
            QVStylesManager manager(configuration);
            const QString unpacked = manager.tempDirectory();
            ASSERT_FALSE(unpacked.isEmpty());
            loaded += int(manager.styles().size());
            for (const auto& style : manager.styles()) {
                const QVariantMap resources = style->layersInfo().value(QVPreset::kResourcesKey).toMap();
                // The added slash keeps a sibling folder whose name merely begins the same from
                // matching.
                for (const QVariant& resource : resources)
                    EXPECT_TRUE(resource.toString().startsWith(unpacked + "/")) << qPrintable(resource.toString());
                // The icon itself is ignored; the call is made so that a crash or a leftover file
                // from it shows.
                manager.iconForStyle(style);
            }
        }
        QStringList left;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            left.append(it.next().mid(root.size()));
        left.sort();
        // Names are relative to root and sorted, since the iterator promises no order. The emptied
        // temp folder and the package must be all that remains; a file written beside the unpack
        // folder would add an entry.
        EXPECT_EQ(left, QStringList({"/temp", "/user", "/user/Fuzz.vstyle"}));
    }

    QVNotificationCenter center;
    int loaded = 0;
};

TEST_F(StylePackageFuzz, DamagedArchives)
{
    const QByteArray base = zipBytes(wellFormed(presetBytes({{"lut", "res/look.cube"}}, QVPropertyList::Format::XML)));
    ASSERT_FALSE(base.isEmpty());
    load(base, "control", 0);
    ASSERT_EQ(loaded, 1) << "the unmutated package loads";
    std::mt19937 random(20261226);
    for (int run = 0; run < kRuns; ++run)
        load(mutate(base, random), "archive", run);
}

// The damage is done before zipping, so the archive stays intact and the altered bytes reach the
// preset reader.
TEST_F(StylePackageFuzz, DamagedPresetFiles)
{
    const QVariantMap resources{{"lut", "res/look.cube"}, {"other", "res/../res/look.cube"}};
    const QByteArray xml = presetBytes(resources, QVPropertyList::Format::XML);
    const QByteArray binary = presetBytes(resources, QVPropertyList::Format::Binary);
    // Runs take these in turn: run 6 uses 6 % 4 = 2, the Base64 text of the XML, where an edit
    // hits the encoding rather than the markup.
    const QByteArray bases[] = {xml, binary, xml.toBase64(), binary.toBase64()};
    std::mt19937 random(7);
    for (int run = 0; run < kRuns; ++run)
        load(zipBytes(wellFormed(mutate(bases[run % 4], random))), "preset", run);
    EXPECT_GT(loaded, 0) << "some damaged presets still parse, so the resource checks ran";
}

TEST_F(StylePackageFuzz, HostileNames)
{
    const QByteArray entryNames[] = {"Fuzz.vstyle/Contents/res/look.cube", "../escape.txt", "Fuzz.vstyle/../../escape.txt",
                                     "/tmp/absolute.txt", "Fuzz.vstyle/Contents/../../../escape.txt", "./Fuzz.vstyle/x",
                                     "Fuzz.vstyle//Contents/res/x", "..\\escape.txt", "C:/escape.txt",
                                     "Other.vstyle/Contents/preset.vstyle", QByteArray(300, 'n'), "Fuzz.vstyle/Contents/"};
    const char* resourceNames[] = {"res/look.cube", "../../escape", "/etc/passwd", "res/../../../escape", "", ".",
                                   "..", "res/./look.cube", "Contents/../..", "res//look.cube", "~/x", "res/\\..\\..\\x"};
    std::mt19937 random(42);
    for (int run = 0; run < kRuns; ++run) {
        QVariantMap resources;
        // Numbered keys keep a name drawn twice as two separate resources.
        for (int i = 0, n = int(random() % 3) + 1; i < n; ++i)
            resources.insert(QString::number(i), resourceNames[random() % std::size(resourceNames)]);
        QList<Entry> entries = wellFormed(presetBytes(resources, run % 2 ? QVPropertyList::Format::Binary
                                                                          : QVPropertyList::Format::XML));
        // Zero to two odd entries join the complete package, so a style can still load and have
        // its resources checked.
        for (int i = 0, n = int(random() % 3); i < n; ++i)
            entries.append({entryNames[random() % std::size(entryNames)], "x"});
        load(zipBytes(entries), "names", run);
    }
    EXPECT_GT(loaded, 0);
}

} // namespace
