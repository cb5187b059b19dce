/*
 * Exercises the styles manager and its helper on style packages, most of them zips that the tests
 * write themselves. The fixture sets up a small bundle with one working built-in style, an empty
 * user folder and a private parent for unpacking, and it records change notices and the results of
 * adding. Tests then add, replace or remove package files, ask the manager to update, and compare
 * the styles listed and the files unpacked. Without a worker queue the results can be read
 * straight after the call; with one, the main thread's event loop has to turn before they arrive.
 */
#include "library/styles/QVStylesHelper.h"
#include "library/styles/QVStylesManager.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVDispatchQueue.h"
#include "foundation/QVNotificationCenter.h"
#include "foundation/QVPropertyList.h"
#include "vexa/QVPreset.h"
#include "BundleStylesManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QSet>
#include <QRegularExpression>

#include <future>

#include <sys/stat.h>
#include <zip.h>

namespace {

using vantorel::test::makeTempDir;

// The resources key is left out entirely when there are none, so such a preset has no
// CachedResources entry rather than an empty one.
QByteArray presetXML(const QString& uuid, const QString& name, const QVariantMap& resources = {})
{
    QVariantMap dic{{"UUID", uuid}, {"Name", name}, {"AdjustmentLayers", QVariantList{}}};
    if (!resources.isEmpty())
        dic.insert("CachedResources", resources);
    return *QVPropertyList::toData(dic, QVPropertyList::Format::XML);
}

// A style whose one effect reads the file named by its optional data.
QByteArray presetReading(const QVariant& data, int type, const QVariantMap& resources)
{
    // The data may be a plain path or a dictionary that holds one, and the type number is passed
    // through as given, so one builder serves both forms.
    const QVariantMap parameter{{"Value", 1.0}, {"OptionalDataType", type}, {"OptionalData", data}};
    const QVariantMap effect{{"Identifier", "VEXALUTEffect"}, {"Parameters", QVariantMap{{"LUT", parameter}}}};
    const QVariantMap layer{{"Identifier", "Style"}, {"Effects", QVariantList{effect}}};
    const QVariantMap dic{{"UUID", "B"}, {"Name", "Bad"}, {"AdjustmentLayers", QVariantList{layer}}, {"CachedResources", resources}};
    return *QVPropertyList::toData(dic, QVPropertyList::Format::XML);
}

// The 8 by 8 size is what the icon tests look for, as proof that the icon came out of the package.
QByteArray pngBytes()
{
    QImage icon(8, 8, QImage::Format_RGB32);
    icon.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    return bytes;
}

// A zip written entry by entry; a link entry carries its target as content.
struct Entry {
    // A name ending in a slash makes a folder entry, and its content is then ignored.
    QString name;
    QByteArray content;
    bool link = false;
};

void writeZip(const QString& path, const QList<Entry>& entries)
{
    int error = 0;
    // ZIP_TRUNCATE discards an archive already at this path. Tests that write a second package
    // under the same name rely on that, as old entries would otherwise remain.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const Entry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        if (name.endsWith('/')) {
            zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // The final 1 in the zip_source_buffer call hands this block to libzip, which releases it
        // with free, so it must come from malloc. libzip reads it only on closing, after this loop
        // turn has ended, so the entry's own bytes are copied. The minimum of one byte avoids
        // malloc(0), which may return null for an empty entry.
        auto* copy = static_cast<char*>(malloc(std::max<qsizetype>(entry.content.size(), 1)));
        memcpy(copy, entry.content.constData(), entry.content.size());
        zip_source_t* source = zip_source_buffer(archive, copy, entry.content.size(), 1);
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0) << name.constData();
        // For Unix entries the upper 16 bits of the external attributes hold the file mode.
        // S_IFLNK there marks the entry as a symbolic link.
        if (entry.link)
            zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    // The archive reaches the disk only here, so a failed close means there is no package to test.
    ASSERT_EQ(zip_close(archive), 0);
}

// A well-formed package: X.vstyle holding the folder X.vstyle.
void writePackage(const QString& path, const QString& uuid, const QString& name, const QString& inner = QString())
{
    // By default the inner folder repeats the file's name: Cool.vstyle holds
    // Cool.vstyle/Contents/. Passing another inner name builds a package whose folder does not
    // match its file. The lut path in the preset is relative to Contents.
    const QString folder = (inner.isEmpty() ? QFileInfo(path).fileName() : inner) + "/Contents/";
    writeZip(path, {{folder + "preset.vstyle", presetXML(uuid, name, {{"lut", "res/look.cube"}})},
                    {folder + "icon.png", pngBytes()},
                    {folder + "res/look.cube", "LUT"}});
}

// Keeps the manager's order, since the tests check the order of the styles as well as their names.
QStringList names(const QList<std::shared_ptr<QVPreset>>& styles)
{
    QStringList result;
    for (const auto& style : styles)
        result.append(style->name());
    return result;
}

// Each test gets its own bundle, user and unpack folders, so files left by one cannot show up in
// another. The member initializers choose the paths before the constructor fills the bundle.
class Styles : public ::testing::Test {
protected:
    Styles()
    {
        QDir().mkpath(resources + "/Styles");
        QDir().mkpath(user);
        // Of the three listed names only Warm has a package. Missing has no file and ../Escape
        // points out of the Styles folder, so tests expect Warm as the only built-in style.
        QVPropertyList::writeFile(resources + "/Styles/Styles.plist",
                                  QVariantMap{{"StylesList", QVariantList{"Warm", "Missing", "../Escape"}}},
                                  QVPropertyList::Format::XML);
        writePackage(resources + "/Styles/Warm.vstyle", "W-1", "Warm");
        // Joining the paths makes one string per notice, so the length of the list is the number
        // of notices posted.
        token = center.addObserver(QVStylesManager::kStyleDidChangeNotification, {}, [this](const QVNotification& n) {
            posts.append(n.userInfo.value("imagesPaths").toStringList().join(','));
        });
    }

    // With no worker, loading is done by the time the manager is returned, and most tests read its
    // styles at once. With a worker they must run the main event loop first.
    std::unique_ptr<QVStylesManager> make(std::shared_ptr<QVDispatchQueue> worker = nullptr)
    {
        QVStylesManager::Configuration configuration;
        configuration.worker = std::move(worker);
        configuration.resourcesPath = resources;
        configuration.userStylesDirectoryPath = user;
        configuration.temporaryParentPath = temp;
        configuration.center = &center;
        // The plus binds tighter than the conditional, so the refused names are appended only to
        // the error text and a success stays a bare word.
        configuration.showAddStylesResult = [this](bool ok, const QStringList& refused) {
            alerts.append(ok ? QStringLiteral("success") : QStringLiteral("error ") + refused.join(','));
        };
        return std::make_unique<QVStylesManager>(configuration);
    }

    QString resources = makeTempDir() + "/bundle";
    QString user = makeTempDir() + "/Styles";
    QString temp = makeTempDir();
    QVNotificationCenter center;
    QVObserverToken token;
    QStringList posts;
    QStringList alerts;
};

TEST_F(Styles, CatalogueHoldsBuiltInThenUserStylesWithTheirIconsAndResources)
{
    // Only Cool should join the list: Renamed.vstyle holds a folder called Original.vstyle, and
    // Broken.vstyle is no zip. Neither may keep the others from loading.
    writePackage(user + "/Cool.vstyle", "C-1", "Cool");
    writePackage(user + "/Renamed.vstyle", "R-1", "Renamed", "Original.vstyle");
    QFile broken(user + "/Broken.vstyle");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a zip");
    broken.close();

    auto manager = make();
    EXPECT_EQ(names(manager->styles()), QStringList({"Warm", "Cool"}));

    const auto cool = manager->styleWithUUID("C-1");
    ASSERT_TRUE(cool);
    EXPECT_EQ(manager->iconForStyle(cool).size(), QSize(8, 8));
    // The package gave this path as res/look.cube. Loading has replaced it with a full path into
    // the unpack folder, and the checks below rely on that.
    const QString lut = cool->layersInfo().value("CachedResources").toMap().value("lut").toString();
    // Under the package's own folder in the unpack folder.
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(manager->tempDirectory()) + "/\\d+/Cool\\.vstyle/Contents/res/")
                    .match(lut)
                    .hasMatch())
        << qPrintable(lut);
    EXPECT_TRUE(QFileInfo::exists(lut));

    // The unpack folder is private and fresh for this manager.
    EXPECT_TRUE(manager->tempDirectory().startsWith(temp + "/vstyles-"));
    // Masking leaves only these four bits, so comparing with an empty set demands that the group
    // cannot read the folder and that others can neither read, write nor enter it.
    EXPECT_EQ(QFileInfo(manager->tempDirectory()).permissions() & (QFile::ReadOther | QFile::ReadGroup |
                                                                   QFile::WriteOther | QFile::ExeOther),
              QFileDevice::Permissions());
    EXPECT_FALSE(manager->styleWithUUID(""));
}

TEST_F(Styles, ChoosingTogglesAndAnnouncesEveryChange)
{
    auto manager = make();
    const auto warm = manager->styleWithUUID("W-1");
    ASSERT_TRUE(warm);

    manager->turnOffStyleForImagePath("/p.jpg"); // nothing to turn off
    EXPECT_TRUE(posts.isEmpty());

    manager->setStyle(warm, "/p.jpg");
    EXPECT_EQ(manager->styleForImagePath("/p.jpg"), warm);
    manager->selectStyleWithUUID("W-1", "/p.jpg"); // the same style again turns it off
    EXPECT_FALSE(manager->styleForImagePath("/p.jpg"));
    manager->setStyle(warm, "/p.jpg");
    // An unknown uuid does not leave the choice alone: it clears the style the photo had.
    manager->selectStyleWithUUID("no-such-uuid", "/p.jpg");
    EXPECT_FALSE(manager->styleForImagePath("/p.jpg"));
    manager->selectStyleWithUUID("W-1", "");
    // The four notices are on, off by choosing again, on, and off through the unknown uuid. The
    // call with an empty path posts nothing.
    EXPECT_EQ(posts, QStringList({"/p.jpg", "/p.jpg", "/p.jpg", "/p.jpg"}));

    manager->setStyle(warm, "/a.jpg");
    manager->applaySettingsAtImagePath("/a.jpg", {"/b.jpg", "/c.jpg"});
    EXPECT_EQ(manager->styleForImagePath("/c.jpg"), warm);
    // Copying from a photo without a style takes the style away from the target, which had just
    // received one from /a.jpg.
    manager->applaySettingsAtImagePath("/none.jpg", {"/b.jpg"});
    EXPECT_FALSE(manager->styleForImagePath("/b.jpg"));
    manager->clean();
    EXPECT_FALSE(manager->styleForImagePath("/a.jpg"));
    // The fifth notice belongs to setting the style on /a.jpg.
    EXPECT_EQ(posts.size(), 5) << "copying and cleaning post nothing";
}

TEST_F(Styles, AddingCopiesNewPackagesOnlyAndReportsOnce)
{
    auto manager = make();
    const QString incoming = makeTempDir();
    writePackage(incoming + "/Cool.vstyle", "C-1", "Cool");
    writePackage(incoming + "/Upper.VSTYLE", "U-1", "Upper");

    // The upper-case extension and the photo are passed over without being refused, so the result
    // is still a success although only Cool is added.
    manager->addNewStyles({incoming + "/Cool.vstyle", incoming + "/Upper.VSTYLE", incoming + "/photo.jpg"});
    EXPECT_EQ(names(manager->styles()), QStringList({"Warm", "Cool"}));

    writePackage(incoming + "/Cool.vstyle", "C-2", "Other Cool"); // same name: the old file stays
    manager->addNewStyles({incoming + "/Cool.vstyle"});
    manager->addNewStyles({incoming + "/missing.vstyle"});
    EXPECT_EQ(names(manager->styles()), QStringList({"Warm", "Cool"}));
    // An existing file name is not an error, which makes the second result a success too. A
    // missing file is refused and reported by its name without the folder.
    EXPECT_EQ(alerts, QStringList({"success", "success", "error missing.vstyle"}));
}

TEST_F(Styles, ARefusedPackageIsNamedNeverCopiedAndLeavesNothingUnpacked)
{
    auto manager = make();
    const QString incoming = makeTempDir();
    // zip-refused-on-a-later-entry: its first entries are fine, the last climbs out.
    writeZip(incoming + "/Late.vstyle", {{"Late.vstyle/Contents/preset.vstyle", presetXML("L-1", "Late")},
                                         {"Late.vstyle/Contents/icon.png", pngBytes()},
                                         {"../late-escape.txt", "x"}});
    writeZip(incoming + "/Empty.vstyle", {{"Empty.vstyle/Contents/readme.txt", "no preset"}});
    writePackage(incoming + "/Good.vstyle", "G-1", "Good");

    manager->addNewStyles({incoming + "/Late.vstyle", incoming + "/Empty.vstyle", incoming + "/Good.vstyle"});
    // One result covers the whole batch: it is an error as soon as one package is refused, names
    // the refused ones in the order given, and does not keep Good from being added.
    EXPECT_EQ(alerts, QStringList({"error Late.vstyle,Empty.vstyle"}));
    EXPECT_EQ(names(manager->styles()), QStringList({"Warm", "Good"}));
    EXPECT_EQ(QDir(user).entryList(QDir::Files | QDir::Hidden), QStringList({"Good.vstyle"})) << "refused ones not copied";
    // Nothing of the refused archives stayed unpacked.
    QStringList unpacked;
    // The unpack folder holds one subfolder per package, and the package's own folder lies inside
    // that. Looking one level down is what would reveal a leftover Late.vstyle or Empty.vstyle.
    for (const QFileInfo& info : QDir(manager->tempDirectory()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        unpacked += QDir(info.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_FALSE(unpacked.contains("Late.vstyle"));
    EXPECT_FALSE(unpacked.contains("Empty.vstyle"));
}

TEST_F(Styles, APackageIsUnpackedOncePerRunAndAllPackagesShareABudget)
{
    writePackage(user + "/Cool.vstyle", "C-1", "Cool");
    auto manager = make();
    const QString folder = QFileInfo(manager->styleWithUUID("C-1")->layersInfo().value("CachedResources").toMap()
                                         .value("lut").toString()).path();
    // The archive holds no such file, so the marker survives only if the folder is left as it is;
    // unpacking afresh into a clean folder would lose it.
    const QString marker = folder + "/marker";
    ASSERT_TRUE(QFile(marker).open(QIODevice::WriteOnly));
    // Checking the same bytes again (as adding does) reuses the unpacked folder.
    manager->addNewStyles({user + "/Cool.vstyle"});
    EXPECT_TRUE(QFileInfo::exists(marker));

    // This manager has an empty bundle, so Cool is the only candidate. Ten bytes are fewer than
    // its preset alone takes, so the list must come out empty.
    QVStylesManager::Configuration tight;
    tight.resourcesPath = makeTempDir();
    tight.userStylesDirectoryPath = user;
    tight.temporaryParentPath = makeTempDir();
    tight.center = &center;
    tight.maxUnpackedBytes = 10;
    EXPECT_TRUE(QVStylesManager(tight).styles().isEmpty()) << "over the run's budget";
}

// Turns the main thread's event loop until the condition holds (or 20 s pass).
bool runMainUntil(const std::function<bool()>& condition)
{
    // Work sent to the main thread runs only while its event loop turns, so plain sleeping would
    // never see it. The condition is evaluated once more at the end, so a timeout shows as false.
    QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// The unpacked package folders (numbered) in the manager's unpack folder.
QStringList unpackFolders(const QStringList& entries)
{
    // Numbered folders have no dot in their names, so an entry such as one ending in .unpacking is
    // not counted.
    QStringList folders;
    for (const QString& entry : entries)
        if (!entry.contains('.'))
            folders << entry;
    return folders;
}

TEST_F(Styles, OnAWorkerNothingWaitsForUnpackingAndStylesArriveOnTheMainThreadOnce)
{
    writePackage(user + "/Cool.vstyle", "C-1", "Cool");
    const QString incoming = makeTempDir();
    writePackage(incoming + "/Good.vstyle", "G-1", "Good");
    auto worker = std::make_shared<QVDispatchQueue>(QStringLiteral("test.styles"));
    // The worker is held busy: whatever the manager does on the caller's thread must not wait for it.
    std::promise<void> gate;
    // The block waits on a shared future, since a plain one can only be moved and would make the
    // lambda impossible to copy. The worker stays stuck here until the gate is set, which holds
    // every later load in the queue.
    worker->async([released = gate.get_future().share()] { released.wait(); });
    int updates = 0;
    bool offMain = false;
    QVObserverToken observer = center.addObserver(QVStylesManager::kStylesDidUpdateNotification, {}, [&](const QVNotification&) {
        // The flag sticks once set, so a single notice from the wrong thread fails the test even
        // if later ones arrive properly.
        ++updates;
        offMain |= !QVIsMainThread();
    });

    // Creating the manager queues the first load, and the update and the addition below queue one
    // each. These are the three notices expected later.
    auto manager = make(worker);
    manager->updateStyles(); // opening a strip asks again
    manager->addNewStyles({incoming + "/Good.vstyle"});
    QStringList afterLoads;
    // Registered after all three loads were asked for, so it must run behind them and see the
    // added style as well.
    manager->afterPendingLoads([&] { afterLoads = names(manager->styles()); });
    EXPECT_TRUE(manager->styles().isEmpty());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(QDir(temp).isEmpty()) << "nothing unpacked on the caller's thread";

    gate.set_value();
    // The names gathered after the pending loads are the last thing to arrive, so once they are
    // there the alerts and notices can be checked too.
    ASSERT_TRUE(runMainUntil([&] { return !afterLoads.isEmpty(); }));
    EXPECT_EQ(afterLoads, QStringList({"Warm", "Cool", "Good"}));
    EXPECT_EQ(alerts, QStringList{"success"});
    EXPECT_EQ(updates, 3) << "one notice per load";
    EXPECT_FALSE(offMain);
    // Good was checked before it was added and loaded again from the user's folder: unpacked once.
    const QStringList entries = QDir(manager->tempDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The three folders are Warm, Cool and Good. Good was read from the incoming folder and again
    // from the user folder, yet it has only one.
    EXPECT_EQ(unpackFolders(entries).size(), 3) << qPrintable(entries.join(','));
    EXPECT_FALSE(entries.join(',').contains(".unpacking"));

    // Stopped (as at quit): loads still queued do nothing, and nothing more is unpacked.
    writePackage(user + "/Late.vstyle", "L-1", "Late");
    std::promise<void> second;
    // The order on the worker decides the outcome: first the held block, then the stop, then the
    // load that the update asks for. Without the hold that load could be queued too late to prove
    // anything.
    worker->async([released = second.get_future().share()] { released.wait(); });
    worker->async([&] { manager->stopLoading(); }); // on the worker itself it does not wait
    manager->updateStyles();
    second.set_value();
    // An empty synchronous block returns only after everything queued ahead of it has run. Turning
    // the event loop then delivers whatever that work sent to the main thread, so a late update
    // would show in the checks below.
    worker->sync([] {});
    QCoreApplication::processEvents();
    EXPECT_EQ(names(manager->styles()), QStringList({"Warm", "Cool", "Good"}));
    EXPECT_EQ(unpackFolders(QDir(manager->tempDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)).size(), 3);
    EXPECT_EQ(updates, 3);
}

TEST_F(Styles, GonePackageStaysWhileAPhotoUsesIt)
{
    writePackage(user + "/Cool.vstyle", "C-1", "Cool");
    writePackage(user + "/Twin.vstyle", "C-1", "Twin"); // same uuid: both listed, the first wins lookups
    auto manager = make();
    EXPECT_EQ(names(manager->styles()), QStringList({"Warm", "Cool", "Twin"}));
    EXPECT_EQ(manager->styleWithUUID("C-1")->name(), QStringLiteral("Cool"));

    // Choosing a second style replaces the first, so the photo ends up with C-1 and no longer uses
    // Warm.
    manager->selectStyleWithUUID("W-1", "/p.jpg");
    manager->selectStyleWithUUID("C-1", "/p.jpg");
    // The photo uses Cool, but Twin shares its uuid, and sharing it is enough to keep Twin listed
    // after its file has gone.
    ASSERT_TRUE(QFile::remove(user + "/Twin.vstyle"));
    manager->updateStyles();
    EXPECT_EQ(names(manager->styles()), QStringList({"Warm", "Cool", "Twin"})) << "in use: kept";

    manager->turnOffStyleForImagePath("/p.jpg");
    manager->updateStyles();
    EXPECT_EQ(names(manager->styles()), QStringList({"Warm", "Twin"})) << "the first style of that uuid goes";
}

// A file that cannot be opened gives empty bytes, so comparing with known content also fails when
// the file is missing.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(Styles, APackageNeverWritesOverAnotherPackagesFiles)
{
    // A user package named like the built-in one, and one that carries files for it.
    writeZip(user + "/Warm.vstyle", {{"Warm.vstyle/Contents/preset.vstyle", presetXML("U-W", "My Warm", {{"lut", "res/look.cube"}})},
                                     {"Warm.vstyle/Contents/res/look.cube", "USER"}});
    // Besides its own preset this package carries two entries under the folder name of Warm.
    // Sneaky may load, but these entries must not replace the files Warm reads.
    writeZip(user + "/Sneaky.vstyle", {{"Sneaky.vstyle/Contents/preset.vstyle", presetXML("S-1", "Sneaky")},
                                       {"Warm.vstyle/Contents/res/look.cube", "EVIL"},
                                       {"Warm.vstyle/Contents/icon.png", "not a png"}});
    auto manager = make();
    // User packages follow in the order of their file names, Sneaky.vstyle before Warm.vstyle,
    // while the text compared is the name inside each preset.
    EXPECT_EQ(names(manager->styles()), QStringList({"Warm", "Sneaky", "My Warm"}));
    const auto lutOf = [&](const QString& uuid) {
        return manager->styleWithUUID(uuid)->layersInfo().value("CachedResources").toMap().value("lut").toString();
    };
    // Each writer used different content, so the bytes tell whose file is in place: USER or EVIL
    // here would mean that packages share a folder.
    EXPECT_EQ(fileBytes(lutOf("W-1")), QByteArray("LUT"));
    EXPECT_EQ(fileBytes(lutOf("U-W")), QByteArray("USER"));
    // The bytes Sneaky brings for this icon are no image, so the proper size shows that they were
    // not used.
    EXPECT_EQ(manager->iconForStyle(manager->styleWithUUID("W-1")).size(), QSize(8, 8));

    // The user's Warm goes; the built-in Warm, unpacked under the same name, stays.
    ASSERT_TRUE(QFile::remove(user + "/Warm.vstyle"));
    // Removing the user's package must clear only its own unpacked files, so the built-in resource
    // is read once more afterwards.
    manager->updateStyles();
    EXPECT_EQ(names(manager->styles()), QStringList({"Warm", "Sneaky"}));
    EXPECT_EQ(fileBytes(lutOf("W-1")), QByteArray("LUT"));
}

TEST_F(Styles, APackageBackAtAnOldPathShowsNoneOfTheOldFiles)
{
    writePackage(user + "/Cool.vstyle", "C-1", "Cool"); // with res/look.cube
    auto manager = make();
    ASSERT_TRUE(QFile::remove(user + "/Cool.vstyle"));
    // This update has to come before the new package is written, so that the manager sees the path
    // empty and drops C-1.
    manager->updateStyles(); // unused: removed
    // The new preset names res/look.cube but the package does not contain it. Only a file left
    // from the old package could make that path exist.
    writeZip(user + "/Cool.vstyle", {{"Cool.vstyle/Contents/preset.vstyle", presetXML("C-2", "New Cool", {{"lut", "res/look.cube"}})}});
    manager->updateStyles();
    EXPECT_EQ(names(manager->styles()), QStringList({"Warm", "New Cool"}));
    const QString lut = manager->styleWithUUID("C-2")->layersInfo().value("CachedResources").toMap().value("lut").toString();
    EXPECT_FALSE(QFileInfo::exists(lut)) << "the old package's resource must not stand in";
    // The two folders are Warm's and Cool's. The second Cool reuses the folder number of the
    // first, since both were unpacked from the same path.
    EXPECT_EQ(QDir(manager->tempDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2)
        << "one folder per package path, however often it is unpacked";
}

// Packages that must load no style and write nothing outside the unpack folder.
TEST_F(Styles, HostilePackagesLoadNoStyle)
{
    // Absolute entries and links in the rows aim at this folder, so anything appearing in it means
    // that a package wrote outside its own place.
    const QString outside = makeTempDir();
    const QString good = "Bad.vstyle/Contents/";
    struct Row {
        const char* fixture;
        QList<Entry> entries;
        // Being refused is the default, so only the rows expected to load state it.
        bool loads = false;
    };
    // The control row's res/../look.cube steps up but still ends inside Contents, so it loads. The
    // effect rows come in both kinds as well: one names a resource of its own package and loads,
    // the others name paths beyond it.
    const QList<Row> rows = {
        // The same harness loads a well-formed package, so each refusal below is the fixture's.
        {"control", {{good + "preset.vstyle", presetXML("B", "Bad", {{"lut", "res/../look.cube"}})}, {good + "look.cube", "x"}}, true},
        {"zip-with-dotdot-entry", {{good + "preset.vstyle", presetXML("B", "Bad")}, {"../../escaped.txt", "x"}}},
        {"zip-with-absolute-entry", {{good + "preset.vstyle", presetXML("B", "Bad")}, {outside + "/abs.txt", "x"}}},
        {"zip-with-link-entry", {{good + "preset.vstyle", presetXML("B", "Bad")}, {good + "icon.png", outside.toUtf8(), true}}},
        {"zip-with-linked-preset", {{"Bad.vstyle", (outside + "/preset").toUtf8(), true}}},
        {"resource-climbing-out", {{good + "preset.vstyle", presetXML("B", "Bad", {{"lut", "../../../etc/passwd"}})}}},
        {"resource-absolute", {{good + "preset.vstyle", presetXML("B", "Bad", {{"lut", "/etc/passwd"}})}}},
        {"base64-with-line-break", {{good + "preset.vstyle", presetXML("B", "Bad").toBase64() + "\n"}}},
        {"effect-reading-its-own-resource", {{good + "preset.vstyle", presetReading("lut", 4, {{"lut", "look.cube"}})}, {good + "look.cube", "x"}}, true},
        {"effect-reading-a-file-outside", {{good + "preset.vstyle", presetReading("/etc/passwd", 4, {{"lut", "look.cube"}})}, {good + "look.cube", "x"}}},
        {"effect-reading-a-file-outside-in-dictionary-form",
         {{good + "preset.vstyle", presetReading(QVariantMap{{"QVParameterOptionalDataPathKey", "../../x.cube"}}, 5, {})}}},
        {"preset-not-a-dictionary", {{good + "preset.vstyle", *QVPropertyList::toData(QVariantList{1}, QVPropertyList::Format::XML)}}},
    };
    for (const Row& row : rows) {
        const QString folder = makeTempDir();
        writeZip(folder + "/Bad.vstyle", row.entries);
        QVStylesManager::Configuration configuration;
        // An empty bundle and a user folder with a single package leave just this row's style to
        // count, so the size is 1 or 0.
        configuration.resourcesPath = makeTempDir();
        configuration.userStylesDirectoryPath = folder;
        configuration.temporaryParentPath = temp;
        configuration.center = &center;
        QVStylesManager manager(configuration);
        EXPECT_EQ(manager.styles().size(), row.loads ? 1 : 0) << row.fixture;
        EXPECT_TRUE(QDir(outside).isEmpty()) << row.fixture;
        // A package is unpacked two levels below temp, in vstyles-.../number/, so
        // ../../escaped.txt taken literally would land exactly here.
        EXPECT_FALSE(QFileInfo::exists(temp + "/escaped.txt")) << row.fixture;
    }
}

TEST(ShippedStyles, EveryListedPackageOfTheBundleLoadsWithItsIcon)
{
    QVNotificationCenter center;
    QVStylesManager manager(bundleStylesConfiguration(center));
    const QStringList listed = manager.defaultStyleNames();
    ASSERT_FALSE(listed.isEmpty());
    const auto styles = manager.styles();
    // Equal counts rule out a package that was skipped as well as one that gave several styles.
    // The assertion ends the test here because the checks below would mean little with a style
    // absent.
    ASSERT_EQ(styles.size(), listed.size()) << "every listed package gives one style";
    QSet<QString> uuids;
    for (const auto& style : styles) {
        uuids.insert(style->uuid());
        EXPECT_FALSE(manager.iconForStyle(style).isNull()) << qPrintable(style->name());
        // Loading has turned the resource values into full paths, so each can be tested on disk. A
        // folder at that path would not pass.
        for (const QVariant& resource : style->layersInfo().value(QVPreset::kResourcesKey).toMap())
            EXPECT_TRUE(QFileInfo(resource.toString()).isFile()) << qPrintable(resource.toString());
    }
    // A set keeps equal uuids once, so two styles sharing one would make it smaller than the list.
    EXPECT_EQ(uuids.size(), styles.size()) << "built-in styles are told apart by uuid";
}

TEST(StylesHelper, ReadsBase64PresetsAndSingleFileEntries)
{
    const QString folder = makeTempDir();
    QFile file(folder + "/Single.vstyle");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is no zip at all, just the preset in base64 without a line break; the same form
    // with a trailing newline is refused in the table of packages above.
    file.write(presetXML("S-1", "Single", {{"lut", "look.cube"}}).toBase64());
    file.close();
    const auto style = QVStylesHelper::stylePresetFromPath(folder + "/Single.vstyle");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->uuid(), QStringLiteral("S-1"));
    // The helper leaves the resource name as written. Turning it into a full path is seen only on
    // styles that come from the manager.
    EXPECT_EQ(style->layersInfo().value("CachedResources").toMap().value("lut").toString(), QStringLiteral("look.cube"));
}

TEST(StylesHelper, ExtensionComesFromTheStyleDocumentType)
{
    // Wraps the given types the way an application's property list holds them, so each case below
    // needs only its list of types.
    const auto info = [](QVariantList types) { return QVariantMap{{"CFBundleDocumentTypes", types}}; };
    const QVariantMap photo{{"CFBundleTypeName", "Image"}, {"CFBundleTypeExtensions", QVariantList{"jpg"}}};
    const QVariantMap style{{"CFBundleTypeName", "Style"}, {"CFBundleTypeExtensions", QVariantList{"vstyle", "zip"}}};
    const QVariantMap later{{"CFBundleTypeName", "Product Style"}, {"CFBundleTypeExtensions", QVariantList{"vs2"}}};
    // The photo type is passed over although it comes first, and of the two extensions of the
    // style type the first is taken.
    EXPECT_EQ(QVStylesHelper::styleFileExtensionFromInfo(info({photo, style})), QStringLiteral("vstyle"));
    // Product Style counts as a style type too, and with two that match the later one decides,
    // giving vs2 instead of vstyle.
    EXPECT_EQ(QVStylesHelper::styleFileExtensionFromInfo(info({style, later})), QStringLiteral("vs2"));
    // With no style type in the list the result is an empty string, not the extension of some
    // other type.
    EXPECT_EQ(QVStylesHelper::styleFileExtensionFromInfo(info({photo})), QString());
    EXPECT_EQ(QVStylesHelper::styleFileExtension(), QStringLiteral("vstyle")) << "the shipped bundle";
}

} // namespace
