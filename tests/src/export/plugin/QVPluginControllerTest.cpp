// The plug-in controller: where results go and in which format, one run's
// order of reports and notices, failures and cancels never told as success,
// and the one-time installer offer. The plug-in panel: its overlay's
// controls by mask, its progress title by host, and the menu's Apply and
// Cancel driving the controller.

#include "export/plugin/QVPluginController.h"
#include "export/plugin/QVPluginExportViewController.h"
#include "export/plugin/QVPluginInstallWindowController.h"
#include "export/plugin/QVPluginSingleExportView.h"
#include "export/saving/QVImageSaver.h"
#include "foundation/QVNotificationCenter.h"
#include "foundation/QVUserDefaults.h"
#include "services/QVSLocalization.h"
#include "ui/animation/QVAnimationClock.h"
#include "window/QVWindowScreens.h"

#include "ExportFakes.h"
#include "PhotoFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QRegularExpression>

namespace {

// A plug-in mode whose answers are plain fields set by the test. Applying and cancelling write
// into the log shared with the rig, which lets a test check their place among saves, notices and
// termination.
class FakeMode : public QVPluginModeManaging {
public:
    bool isPluginMode() const override { return pluginMode; }
    QString imagePath() const override { return collection.value(0); }
    // Unless a test sets it, the save path is the first photo itself, so the result replaces the
    // file that was handed over.
    QString savePath() const override { return save.isNull() ? imagePath() : save; }
    QMap<QString, QString> pathsForSave() const override { return many; }
    QString lightroomExtrasResPath() const override { return extras; }
    QStringList photoCollection() const override { return collection; }
    QVPluginOwner pluginOwner() const override { return QVPluginOwner::Photoshop; }
    QString presetPath() const override { return {}; }
    bool shouldProcessAutomatically() const override { return false; }
    void applyPluginMode() override { log << QStringLiteral("apply-mode"); }
    void cancelPluginMode() override { log << QStringLiteral("cancel-mode"); }

    bool pluginMode = true;
    QStringList collection;
    QString save;
    QMap<QString, QString> many;
    QString extras;
    QStringList& log;
    explicit FakeMode(QStringList& sharedLog) : log(sharedLog) {}
};

// One controller with everything it touches recorded in one ordered log.
struct Rig {
    // Must be declared before mode, which binds a reference to it during construction.
    QStringList log;
    FakeMode mode{log};
    std::shared_ptr<FakeExportEngine> engine = std::make_shared<FakeExportEngine>();
    RecordingHost host;
    RecordingUpdater updater;
    // Delayed work is kept with its seconds and runs only when a test calls runDelayed, so no test
    // waits for the quitting delay.
    QList<std::pair<double, std::function<void()>>> delayed;
    QStringList saved;       // "source -> target as type"
    QStringList failSaving;  // sources whose write fails
    bool realSave = false;
    QString folder = vantorel::test::makeTempDir("plugin");
    QVUserDefaults defaults{folder + "/defaults.ini"};
    bool hostInstalled = false;
    int installerShown = 0;
    // Kept as a member so that tests can build further controllers over the same fakes, as the
    // panel rig and the shared-end test do.
    QVPluginControllerEnvironment env;
    std::unique_ptr<QVPluginController> controller;

    Rig()
    {
        QVPluginControllerEnvironment& e = env;
        e.mode = &mode;
        e.engine = engine;
        e.host = &host;
        e.defaults = &defaults;
        e.postDistributed = [this](const QString& name) { log << "post " + name; };
        // Runs the work at once, so everything a completion sets off on the main thread is done
        // when the engine's complete call returns.
        e.dispatchMain = [](std::function<void()> fn) { fn(); };
        e.dispatchAfter = [this](double s, std::function<void()> fn) { delayed.append({s, std::move(fn)}); };
        e.saveImage = [this](const QImage& image, const QString& from, const QString& to,
                             const QString& type) -> std::optional<QVError> {
            // A failing source returns before anything is recorded, so neither saved nor the log
            // ever shows a write that failed.
            if (failSaving.contains(from))
                return QVError("test", 1001, {{"NSLocalizedDescription", "disk full"}});
            saved << QFileInfo(from).fileName() + " -> " + QFileInfo(to).fileName() + " as " + type;
            log << "save " + QFileInfo(to).fileName();
            if (realSave)
                return QVImageSaver::saveImage(image, from, to, type);
            return std::nullopt;
        };
        e.showSaveAlert = [this](const QString& details) { log << "alert " + details; };
        e.cancelProcessingAndClean = [this] { log << QStringLiteral("clean"); };
        e.postWillTerminate = [this] { log << QStringLiteral("will-terminate"); };
        e.terminate = [this] { log << QStringLiteral("terminate"); };
        e.recordChoices = [this] { log << QStringLiteral("record"); };
        e.anyHostInstalled = [this] { return hostInstalled; };
        // Counts the offers and hands back no window, so the controller has to cope with a null
        // result.
        e.makeInstallWindow = [this](const QVPluginLaunchInfo&) {
            ++installerShown;
            return std::unique_ptr<QVPluginInstallWindowController>();
        };
        controller = std::make_unique<QVPluginController>(e);
        controller->setProgressUpdater(&updater);
    }

    // Writes a real 24 by 16 picture, since the controller finds the type from the file's content
    // and not from its name. The extension picks the format written.
    QString photo(const QString& name)
    {
        const QString path = folder + "/" + name;
        fixtures::writePhoto(path, 24, 16);
        return path;
    }
    void runDelayed()
    {
        // Takes the whole queue before running it. Work that a callback schedules lands in the
        // fresh list and waits for the next call instead of changing the list being walked.
        for (auto& [seconds, fn] : std::exchange(delayed, {})) {
            log << QStringLiteral("after %1 s").arg(seconds);
            fn();
        }
    }
};

} // namespace

// An entry in the map comes first. Otherwise the handed file keeps its folder and base name and
// takes the save path's extension: /h/in.jpg with /o/out.tiff gives /h/in.tiff. Only the last
// suffix is replaced, so in.v2.jpg becomes in.v2.png and the dot in the folder name stays.
TEST(PluginControllerRules, SavePathForPath)
{
    const QMap<QString, QString> many{{"/h/a.jpg", "/out/a-result.png"}};
    struct Row {
        const char* name;
        QString path, savePath, imagePath;
        QString expected;
    } rows[] = {
        {"filter: result replaces the exchange file", "/x/ex.tiff", "/x/ex.tiff", "/x/ex.tiff", "/x/ex.tiff"},
        {"own entry wins over the save path", "/h/a.jpg", "/o/out.tiff", "/h/first.jpg", "/out/a-result.png"},
        {"save path's extension beside the handed file", "/h/in.jpg", "/o/out.tiff", "/h/first.jpg", "/h/in.tiff"},
        {"dotted folder keeps its name", "/h.d/in.v2.jpg", "/o/out.png", "/h.d/x.jpg", "/h.d/in.v2.png"},
        {"no save path: the path itself", "/h/in.jpg", "", "/h/first.jpg", "/h/in.jpg"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(QVPluginController::savePathForPath(r.path, r.savePath, r.imagePath, many), r.expected);
    }
}

// TIFF wins when the source type is unknown, when extras are present, or when the target is named
// tif or tiff. Only then does the source's own type count, so a JPEG going to a.jpg stays JPEG
// while the same JPEG going to a.TIFF is written as TIFF.
TEST(PluginControllerRules, OutputType)
{
    struct Row {
        const char* name;
        QString sourceType, target;
        bool extras;
        QString expected;
    } rows[] = {
        {"unknown source", "", "/h/a.jpg", false, "public.tiff"},
        {"extras force TIFF", "public.jpeg", "/h/a.jpg", true, "public.tiff"},
        {"tiff target", "public.jpeg", "/h/a.tiff", false, "public.tiff"},
        // Any case, both spellings: JPEG bytes never land in a TIFF-named file.
        {"TIFF target", "public.jpeg", "/h/a.TIFF", false, "public.tiff"},
        {"tif target", "public.jpeg", "/h/a.tif", false, "public.tiff"},
        {"Tif target", "public.png", "/h/a.Tif", false, "public.tiff"},
        {"source type kept", "public.jpeg", "/h/a.jpg", false, "public.jpeg"},
        {"png kept", "public.png", "/h/a.png", false, "public.png"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(QVPluginController::outputType(r.sourceType, r.target, r.extras), r.expected);
    }
}

TEST(PluginControllerRules, TypeComesFromTheContentNotTheName)
{
    const QString folder = vantorel::test::makeTempDir("types");
    fixtures::writePhoto(folder + "/real.jpg", 8, 8);
    fixtures::writePhoto(folder + "/real.tiff", 8, 8);
    // The name says TIFF while the bytes are JPEG; the answer must follow the bytes.
    QFile::copy(folder + "/real.jpg", folder + "/jpeg-named.tif");
    // The opposite case: readable TIFF bytes under a RAW name. Here the name does count, and the
    // answer is no type at all.
    QFile::copy(folder + "/real.tiff", folder + "/camera.dng");
    QFile text(folder + "/notes.jpg");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    EXPECT_EQ(QVPluginController::imageTypeAtPath(folder + "/real.jpg"), "public.jpeg");
    EXPECT_EQ(QVPluginController::imageTypeAtPath(folder + "/real.tiff"), "public.tiff");
    EXPECT_EQ(QVPluginController::imageTypeAtPath(folder + "/jpeg-named.tif"), "public.jpeg");
    // TIFF inside, but a RAW file is never written back as one.
    EXPECT_EQ(QVPluginController::imageTypeAtPath(folder + "/camera.dng"), "");
    EXPECT_EQ(QVPluginController::imageTypeAtPath(folder + "/notes.jpg"), "");
    EXPECT_EQ(QVPluginController::imageTypeAtPath(folder + "/missing.jpg"), "");
}

TEST(PluginControllerRun, ReportsEachCompletionAndSavesOnTheLastBeforeQuitting)
{
    Rig rig;
    const QString a = rig.photo("a.jpg"), b = rig.photo("b.jpg"), c = rig.photo("c.jpg");
    rig.mode.collection = {a, b, c};
    rig.mode.many = {{a, a}, {b, b}, {c, c}};
    // A decoy: the three photos have entries of their own in the map, so nothing may be written
    // here.
    rig.mode.save = rig.folder + "/elsewhere.jpg";
    ASSERT_TRUE(rig.controller->exportImages());
    EXPECT_TRUE(rig.host.exporting);
    EXPECT_EQ(rig.updater.events, (QStringList{"start", "0/3"}));
    // Completions in any order; the save waits for the last.
    ASSERT_TRUE(rig.engine->complete(c));
    // Completions arrive as c, a, b, yet the saves below come out as a, b, c. After two of three
    // the progress stands at 2/3 and nothing has been written.
    ASSERT_TRUE(rig.engine->complete(a));
    EXPECT_TRUE(rig.saved.isEmpty());
    ASSERT_TRUE(rig.engine->complete(b));
    EXPECT_EQ(rig.updater.events, (QStringList{"start", "0/3", "1/3", "2/3", "3/3"}));
    EXPECT_EQ(rig.saved.size(), 3);
    EXPECT_FALSE(rig.host.exporting);
    ASSERT_EQ(rig.host.tracked.size(), 1);
    EXPECT_EQ(rig.controller->exportedPaths().size(), 3);
    rig.runDelayed();
    // The success notice goes out after the last save and before the mode is applied. Quitting
    // waits another second and comes last of all.
    EXPECT_EQ(rig.log, (QStringList{"save a.jpg", "save b.jpg", "save c.jpg", "post app_termination_ok",
                                    "apply-mode", "record", "after 1 s", "terminate"}));
}

// One photo of two fails, either in processing or in writing, and both ways must end alike: the
// good result is kept, the bad one is named, and the host is told of a cancel. The choices are not
// recorded, as they are after a success.
TEST(PluginControllerRun, FailuresAreNamedAndNeverReportedAsSuccess)
{
    struct Row {
        const char* name;
        bool processingFails;
        bool writeFails;
    } rows[] = {{"processing yields no image", true, false}, {"the write fails", false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rig rig;
        const QString good = rig.photo("good.jpg"), bad = rig.photo("bad.jpg");
        rig.mode.collection = {good, bad};
        rig.mode.many = {{good, good}, {bad, bad}};
        if (r.writeFails)
            rig.failSaving << bad;
        ASSERT_TRUE(rig.controller->exportImages());
        rig.engine->complete(good);
        // An empty size makes the fake engine answer without an image, which is the processing
        // failure.
        rig.engine->complete(bad, r.processingFails ? QSize() : QSize(24, 16));
        rig.runDelayed();
        // The processed photo is still written; the other is named in the alert.
        EXPECT_EQ(rig.saved, QStringList{"good.jpg -> good.jpg as public.jpeg"});
        ASSERT_EQ(rig.controller->failures().size(), 1);
        EXPECT_EQ(rig.controller->failures()[0].sourcePath, bad);
        // The first entry is the save of the good photo and the second the alert; the check keeps
        // the indexing below within the list.
        ASSERT_GE(rig.log.size(), 2);
        EXPECT_TRUE(rig.log[1].startsWith("alert bad.jpg: ")) << rig.log[1].toStdString();
        EXPECT_EQ(rig.log.mid(2), (QStringList{"post app_termination_cancel", "cancel-mode", "after 1 s", "terminate"}));
    }
}

TEST(PluginControllerRun, ApplyWhileRunningIsIgnoredAndACancelledRunNeverSaves)
{
    Rig rig;
    const QString a = rig.photo("a.jpg");
    rig.mode.collection = {a};
    ASSERT_TRUE(rig.controller->exportImages());
    EXPECT_FALSE(rig.controller->exportImages());
    EXPECT_EQ(rig.engine->requests.size(), 1);

    // The panel's cancel: the late answer of that run is dropped, a new run works.
    rig.controller->cancelProcessing();
    EXPECT_EQ(rig.host.cancels, 1);
    ASSERT_TRUE(rig.controller->exportImages());
    // Cancelling leaves the old request pending in the fake engine, so its answer can still arrive
    // after the new run has begun. That is the race this test plays through.
    ASSERT_EQ(rig.engine->pendingCount(), 2);
    rig.engine->complete(a); // the first run's request
    EXPECT_TRUE(rig.saved.isEmpty());
    // This second answer belongs to the new run, which has one photo, so it completes the run and
    // triggers the only save.
    rig.engine->complete(a);
    EXPECT_EQ(rig.saved.size(), 1);

    // Nothing starts once the run has ended.
    EXPECT_FALSE(rig.controller->exportImages());
}

TEST(PluginControllerRun, CancelEndsThePluginRunWithoutSaving)
{
    struct Row {
        const char* name;
        bool pluginMode;
        QStringList expected;
    } rows[] = {
        {"plug-in mode", true,
         {"post app_termination_cancel", "cancel-mode", "clean", "after 0.3 s", "will-terminate", "terminate"}},
        // Outside plug-in mode no notice and the manager untouched, still quitting.
        {"outside plug-in mode", false, {"clean", "after 0.3 s", "will-terminate", "terminate"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rig rig;
        const QString a = rig.photo("a.jpg");
        rig.mode.pluginMode = r.pluginMode;
        rig.mode.collection = {a};
        ASSERT_TRUE(rig.controller->exportImages());
        rig.controller->cancelPlugin();
        // The log is compared as a whole, so a second notice, clean-up or scheduled quit would
        // show.
        rig.controller->cancelPlugin(); // a second cancel changes nothing
        rig.engine->complete(a);
        rig.runDelayed();
        EXPECT_TRUE(rig.saved.isEmpty());
        EXPECT_EQ(rig.log, r.expected);
    }
}

TEST(PluginControllerRun, ControllersOfOneProcessShareTheEnd)
{
    // The panel's controller runs; the window's ends the run: the late answer never saves.
    Rig rig;
    const QString a = rig.photo("a.jpg");
    rig.mode.collection = {a};
    // Built over the same environment but never asked to export. Its cancel must still stop the
    // other controller's run and keep that one from starting again.
    QVPluginController window(rig.env);
    ASSERT_TRUE(rig.controller->exportImages());
    window.cancelPlugin();
    rig.engine->complete(a);
    EXPECT_TRUE(rig.saved.isEmpty());
    EXPECT_FALSE(rig.controller->exportImages());
}

// Four results come back but only one may reach the disk. The RAW file has no type it can be
// written as, the link is not a regular file, and the stranger was never handed over.
TEST(PluginControllerRun, OnlyHandedRegularFilesAreWrittenAndInTheirOwnFormat)
{
    Rig rig;
    // Real writes are needed here, because the test reads the files back afterwards.
    rig.realSave = true;
    const QString jpeg = rig.photo("photo.jpg");
    const QString raw = rig.folder + "/camera.dng";
    QFile::copy(rig.photo("x.tiff"), raw);
    const QString link = rig.folder + "/link.jpg";
    QFile::link(jpeg, link);
    const QString stranger = rig.photo("stranger.jpg");
    rig.mode.collection = {jpeg, raw, link};
    // The stranger has an entry in the map but is missing from the collection: a target path alone
    // does not permit a write.
    rig.mode.many = {{jpeg, jpeg}, {raw, raw}, {link, link}, {stranger, stranger}};
    // Read before the run, to compare with the bytes on disk afterwards.
    const QByteArray rawBytes = [&] { QFile f(raw); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    ASSERT_TRUE(rig.controller->exportImages());
    for (const QString& p : {jpeg, raw, link, stranger})
        rig.engine->complete(p, QSize(24, 16));
    EXPECT_EQ(rig.controller->exportedPaths(), QStringList{jpeg});
    EXPECT_EQ(fixtures::readBack(jpeg).loader, "jpegload");
    QStringList refused;
    for (const QVExportFailure& f : rig.controller->failures())
        refused << QFileInfo(f.sourcePath).fileName();
    EXPECT_EQ(refused, (QStringList{"camera.dng", "link.jpg", "stranger.jpg"}));
    QFile f(raw);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), rawBytes);
}

TEST(PluginControllerOffer, ShownOnceWhenAHostIsFoundAndCheckedAgainOtherwise)
{
    Rig rig;
    const QString key = QVPluginController::firstLaunchOfferKey();
    EXPECT_EQ(key, "kQVFirstLaunchInstalPlugin_Vantorel 3");
    // With no host found the offer is neither shown nor marked as made, so a host installed later
    // still gets it.
    rig.controller->checkFirstLaunchInstallPlugin();
    EXPECT_EQ(rig.installerShown, 0);
    EXPECT_FALSE(rig.defaults.boolForKey(key));
    rig.hostInstalled = true;
    rig.controller->checkFirstLaunchInstallPlugin();
    // The repeated call finds the mark set by the first and shows nothing, so the count stays at
    // one.
    rig.controller->checkFirstLaunchInstallPlugin();
    EXPECT_EQ(rig.installerShown, 1);
    // Reads through a new settings object over the same file, not through the one the controller
    // was given.
    EXPECT_TRUE(QVUserDefaults(rig.folder + "/defaults.ini").boolForKey(key));
    EXPECT_EQ(rig.controller->launchInfo().pluginAppName, "Vantorel3");
}

namespace {

// Answers with a fixed mask, or declares that it does not answer at all, and records the path
// counts it was asked with.
class FixedLayout : public QVOverlayElementLayoutDelegate {
public:
    explicit FixedLayout(bool answers, unsigned mask = 0) : m_answers(answers), m_mask(mask) {}
    bool respondsToOverlayElementsLayout() const override { return m_answers; }
    unsigned overlayElementsLayoutWithPathsCount(unsigned count) override
    {
        counts << count;
        return m_mask;
    }
    QStringList originalImagesPaths() override { return originals; }
    QList<unsigned> counts;
    QStringList originals;

private:
    bool m_answers;
    unsigned m_mask;
};

// A plug-in panel whose manager is a controller of the rig.
struct PanelRig : Rig {
    QVScopedManualClock clock;
    FixedLayout layout{true, 7};
    std::unique_ptr<QVPluginExportViewController> panel;

    PanelRig()
    {
        QVExportPanelServices services = QVExportPanelServices::defaults();
        // The panel gets its own controller, separate from the rig's, but over the same
        // environment, so its saves and notices land in the same log.
        services.makeManager = [this](unsigned) -> std::unique_ptr<QVExportManagable> {
            return std::make_unique<QVPluginController>(env);
        };
        services.playCompleteSound = [] {};
        services.beginPills = [] { return QVExportBeginPills::standIns(); };
        // The panel takes a pointer to the layout. Being declared after the layout and the clock,
        // it is destroyed before them.
        panel = std::make_unique<QVPluginExportViewController>(&layout, services);
    }
    void settle()
    {
        // Thirty steps of 0.1 s give animations three seconds of manual time to come to rest.
        for (int i = 0; i < 30; ++i)
            clock.clock.advance(0.1);
    }
};

} // namespace

TEST(PluginPanel, OverlayMaskComesFromTheDelegateAndItsBitsAreTheControls)
{
    FixedLayout silent(false);
    struct Row {
        const char* name;
        QVOverlayElementLayoutDelegate* delegate;
        unsigned expected;
    };
    FixedLayout button(true, QVPluginOverlayButton), sliderAndStyles(true, 6);
    const Row masks[] = {
        {"no delegate: all three", nullptr, 7},
        {"a delegate that does not answer: all three", &silent, 7},
        {"the gallery's answer: the button alone", &button, 1},
        {"several photos on the single screen", &sliderAndStyles, 6},
    };
    for (const Row& r : masks) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(QVPluginExportViewController::overlayElementsForDelegate(r.delegate, 3), r.expected);
    }
    EXPECT_EQ(sliderAndStyles.counts, QList<unsigned>{3}) << "asked with the number of paths";

    // Each bit puts its control on the overlay, and only its control.
    for (unsigned mask = 1; mask <= 7; ++mask) {
        SCOPED_TRACE(mask);
        QVPluginSingleExportView overlay(mask, QVExportBeginPills::standIns());
        overlay.initialize();
        EXPECT_EQ(overlay.actionButton()->superview() == &overlay, bool(mask & 1));
        EXPECT_EQ(overlay.sliderMenu()->superview() == &overlay, bool(mask & 2));
        EXPECT_EQ(overlay.stylesContainer()->superview() == &overlay, bool(mask & 4));
    }
}

TEST(PluginPanel, ProgressTitleNamesTheHost)
{
    // The function returns a key to be localized, not the finished title. Owners without a title
    // of their own share one key.
    const std::pair<QVPluginOwner, const char*> rows[] = {
        {QVPluginOwner::Photoshop, "SAVING TO PHOTOSHOP"},
        {QVPluginOwner::Lightroom, "SAVING COPY TO LIGHTROOM"},
        {QVPluginOwner::Elements, "Unknown"},
        {QVPluginOwner::None, "Unknown"},
    };
    for (const auto& [owner, key] : rows)
        EXPECT_EQ(QVPluginExportViewController::progressTitleKeyForOwner(owner), QString::fromLatin1(key)) << key;
}

TEST(PluginPanel, OverlayCarriesTheOnePhotoAndThePathsCount)
{
    PanelRig rig;
    const QString a = rig.photo("a.jpg");
    rig.mode.collection = {a};
    rig.layout.originals = {a};
    auto* overlay = dynamic_cast<QVPluginSingleExportView*>(rig.panel->exportBeginView());
    ASSERT_NE(overlay, nullptr);
    // A list with the single value 1 also shows that the delegate was asked just once.
    EXPECT_EQ(rig.layout.counts, QList<unsigned>{1});
    EXPECT_EQ(overlay->elements(), 7u);
    EXPECT_EQ(overlay->originalImagePath(), a);
    EXPECT_EQ(overlay->actionButton()->title(), QVSLocalization::localizedStringForKey("Done").toUpper());
}

// The same menu command means two things. While an export runs it stops only that export and
// returns to the overlay; with none running it ends the whole plug-in run and quits.
TEST(PluginPanel, MenuCancelCancelsTheRunningExportFirstThenThePluginRun)
{
    PanelRig rig;
    const QString a = rig.photo("a.jpg");
    rig.mode.collection = {a};
    rig.panel->view();
    QVNotificationCenter& center = QVNotificationCenter::defaultCenter();

    center.post(kQVApplyPluginNotificationName);
    EXPECT_EQ(rig.panel->currentState(), 1) << "in progress";
    EXPECT_EQ(rig.engine->pendingPaths(), QStringList{a});
    center.post(kQVApplyPluginNotificationName);
    EXPECT_EQ(rig.engine->requests.size(), 1) << "a second Apply while the run goes is ignored";

    center.post(kQVCancelPluginNotificationName);
    rig.settle();
    EXPECT_EQ(rig.panel->currentState(), 0) << "back to the overlay; the plug-in run goes on";
    // The late answer of the cancelled export: it must neither save nor set off the quitting that
    // follows a finished run.
    rig.engine->complete(a);
    rig.runDelayed();
    EXPECT_TRUE(rig.saved.isEmpty()) << "the cancelled run never saves";
    EXPECT_FALSE(rig.log.contains("terminate"));

    center.post(kQVCancelPluginNotificationName);
    rig.runDelayed();
    // The whole log is compared, which also shows that the first cancel wrote nothing into it.
    EXPECT_EQ(rig.log, (QStringList{"post app_termination_cancel", "cancel-mode", "clean", "after 0.3 s",
                                    "will-terminate", "terminate"}));
}

TEST(PluginPanel, DoneAppliesAndTheRunEndsWithTheSave)
{
    PanelRig rig;
    const QString a = rig.photo("a.jpg");
    rig.mode.collection = {a};
    rig.panel->exportActionedBasicViewDidClickActionButton(
        dynamic_cast<QVExportActionedBasicView*>(rig.panel->exportBeginView()));
    ASSERT_TRUE(rig.engine->complete(a));
    rig.runDelayed();
    EXPECT_EQ(rig.saved, QStringList{"a.jpg -> a.jpg as public.jpeg"});
    // Keeps only the entries that begin with post, terminate or after. The save is checked above,
    // and applying the mode and recording the choices are left to the controller's own test.
    EXPECT_EQ(rig.log.filter(QRegularExpression("^(post|terminate|after)")),
              (QStringList{"post app_termination_ok", "after 1 s", "terminate"}));
}


TEST(PluginPanel, OneControlOpensAtATimeAndAPressOutsideClosesIt)
{
    QVScopedManualClock clock;
    QGraphicsScene scene; // owns the overlay
    auto* overlay = new QVPluginSingleExportView(7, QVExportBeginPills::standIns());
    overlay->initialize();
    scene.addItem(overlay);
    overlay->setFrame(QRectF(0, 0, 900, 120));
    // Advances four seconds in small steps and lays the overlay out after each, so sizes that
    // change during the animation reach the views.
    auto settle = [&] {
        for (int i = 0; i < 40; ++i) {
            clock.clock.advance(0.1);
            overlay->layoutSubtreeIfNeeded();
        }
    };
    settle();
    QVSpringMenu* slider = overlay->sliderMenu();
    QVHorizontalRoundedSpringContainer* styles = overlay->stylesContainer();
    // Presses are given in scene coordinates, so a control's centre is mapped out of its own
    // coordinates first.
    auto centreOf = [](QVLayerView* v) { return v->mapToScene(v->rect().center()); };

    // Opening one control must switch the other off as well as fade it, so an invisible strip
    // cannot take a press.
    slider->switchExpanded();
    settle();
    ASSERT_TRUE(slider->isExpanded());
    EXPECT_FALSE(styles->userInteractionEnabled()) << "the strip is off while the slider is open";
    EXPECT_DOUBLE_EQ(styles->alphaValue(), 0.0);
    overlay->onMouseDown(centreOf(slider));
    settle();
    EXPECT_TRUE(slider->isExpanded()) << "a press inside the open control does nothing extra";
    overlay->onMouseDown(QPointF(895, 5)); // above DONE
    settle();
    EXPECT_FALSE(slider->isExpanded()) << "a press elsewhere closes it";
    EXPECT_TRUE(styles->userInteractionEnabled());
    EXPECT_DOUBLE_EQ(styles->alphaValue(), 1.0) << "the strip is back at the enabled overlay's value";

    // Switching the overlay off while a control is open closes it.
    styles->switchExpanded();
    settle();
    ASSERT_TRUE(styles->isExpanded());
    EXPECT_DOUBLE_EQ(overlay->actionButton()->alphaValue(), 0.0) << "DONE and the slider fade while the strip is open";
    // Disabling must also collapse the open strip, which otherwise would stay expanded on an
    // overlay that no longer takes presses.
    overlay->setUserInteractionEnabled(false);
    settle();
    EXPECT_FALSE(styles->isExpanded());
}
