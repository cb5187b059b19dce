// The main window on the real photo library, as the application runs it:
// photos made here are validated, listed, processed and cached through the
// managers of the runtime factory, drops take the intake road, and the
// gallery's cells get their thumbnails through the facade.
#include "window/gallery/QVAppGalleryServices.h"
#include "window/gallery/QVGalleryViewController.h"
#include "window/gallery/QVPreviewCollectionViewCell.h"
#include "window/main/QVAppWindowLibrary.h"
#include "window/main/QVVantorelWindowController.h"
#include "window/standins/QVStandInScreens.h"

#include "core/QVAlertPresenter.h"
#include "core/QVApp.h"
#include "core/QVAppSettings.h"
#include "core/QVVantorelAlerts.h"
#include "core/interfaces/QVEventTracking.h"
#include "core/runtime/QVAppValidationReporter.h"
#include "core/runtime/QVRuntimeComponentFactory.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "library/services/QVLibraryImageServices.h"
#include "library/source/QVSourceManager.h"
#include "library/tasks/QVImageTypes.h"
#include "ui/window/QVWindow.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsSceneDragDropEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <mutex>

namespace {

using vantorel::test::makeTempDir;
using vantorel::test::runMainUntil;

// Writes a JPEG with a colour gradient, so the picture is not one flat area. At 900 by 600 the red
// runs from 40 to 40 + 899 * 150 / 900 = 189 and the green from 60 to 60 + 599 * 120 / 600 = 179,
// both within a byte.
QString writePhoto(const QString& name, int width, int height)
{
    const QString path = QDir(makeTempDir("photos")).filePath(name);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(40 + x * 150 / width, 60 + y * 120 / height, 90));
    EXPECT_TRUE(image.save(path, "JPEG", 90));
    return path;
}

// Answers each alert at once with a default answer, so an alert raised for a refused photo cannot
// stop the test to wait for a click.
class SilentPresenter : public QVAlertPresenter {
public:
    QVAlertAnswer runModal(const QVAlertRequest&) override { return {}; }
};

// Keeps the paths of each image load and ignores the other events. The list is written under the
// lock and handed out as a copy made under it, so it can be read while another thread records.
class RecordingTracker : public QVEventTracking {
public:
    void trackEvent(unsigned, int) override {}
    void setAppLaunched(bool) override {}
    void trackEventImageLoadWithPaths(const QStringList& paths) override
    {
        std::lock_guard lock(mutex);
        loads << paths;
    }
    QList<QStringList> recordedLoads()
    {
        std::lock_guard lock(mutex);
        return loads;
    }
    std::mutex mutex;
    QList<QStringList> loads;
};

// One factory and one started application serve the whole suite, while each test gets its own
// window, library and tracker. The source manager is therefore shared, and sourceList reads that
// shared list next to the window's own view of it.
class AppWindowRuntimeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto made = std::make_unique<QVRuntimeComponentFactory>();
        // The plain pointer is taken before the factory is moved into QVApp, which owns it from
        // then on. The factory is handed over before start, so the application starts on this one.
        runtime = made.get();
        QVApp::setSharedFactory(std::move(made));
        QVApp::start();
        app = &QVApp::shared();
        reporter.setImageServices(runtime->imageServices());
    }

    void SetUp() override
    {
        QVVantorelAlerts::setPresenter(std::make_shared<SilentPresenter>());
        // The tracker in place is remembered so that TearDown can put it back. The recording one
        // is a member of the fixture and dies with it, so QVApp must not go on pointing to it.
        bridge = &QVApp::eventTracker();
        QVApp::setEventTracker(&tracker);
        // The image services outlive each test, so work left over from the one before is cancelled
        // before a new window is built on them.
        runtime->imageServices()->cancelProcessingAndClean(true);
        auto library =
            std::make_shared<QVAppWindowLibrary>(*runtime->sourceManager(), *runtime->imageValidation(), reporter);
        QVWindowControllerEnvironment e = QVWindowControllerEnvironment::standard(library);
        e.screens = QVStandInScreenFactory(true);
        e.coordinator = QVInstantTransitionFactory();
        e.makeTitleBarMenu = [](QObject*) { return new QMenu; };
        e.addExportSubmenus = {};
        e.deleteExportSubmenus = {};
        e.mainMenuActions = {};
        e.playDropSounds = {};
        // Answers the start over question with a yes, so startOver goes through without a dialog.
        e.askStartOver = [](bool, bool, bool) { return int(QVAlertResultStartOver); };
        window = std::make_unique<QVVantorelWindowController>(e);
    }

    void TearDown() override
    {
        // The window goes first, while the tracker and the presenter it may still call are in
        // place. Objects given to deleteLater wait for an event loop, so their deletion is forced
        // here and does not spill into the next test.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVApp::setEventTracker(bridge);
        QVVantorelAlerts::setPresenter(nullptr);
    }

    static QStringList sourceList() { return runtime->sourceManager()->imagesPaths(); }

    static inline QVRuntimeComponentFactory* runtime = nullptr;
    static inline QVApp* app = nullptr;
    static inline QVAppValidationReporter reporter;
    QVEventTracking* bridge = nullptr;
    RecordingTracker tracker;
    std::unique_ptr<QVVantorelWindowController> window;
};

TEST_F(AppWindowRuntimeTest, ValidPhotosJoinTheListAreProcessedAndStartOverEmptiesIt)
{
    const QString valid = writePhoto("window.jpg", 900, 600);
    const QString small = writePhoto("window-small.jpg", 300, 200);

    // Set to true beforehand, so that the false expected below can only come from adding photos.
    app->settingsObject().setExported(true);
    window->addImagesAtPaths({valid, small});
    // Read straight after the call with no event loop in between, so addImagesAtPaths has
    // validated and listed the photos by the time it returns. A drop, used in the next test, gets
    // its answer later.
    EXPECT_EQ(window->imagesPaths(), QStringList{valid}) << "the small photo is refused";
    EXPECT_EQ(sourceList(), QStringList{valid});
    EXPECT_EQ(tracker.recordedLoads(), QList<QStringList>{QStringList{valid}});
    EXPECT_FALSE(app->settingsObject().exported());
    // The mode follows the number of photos in these tests: 0 for none, 1 for a single one, 2 for
    // the two dropped in the next test. The screen itself arrives later, hence the wait.
    ASSERT_TRUE(runMainUntil([&] { return window->currentMode() == 1 && window->currentVC(); }));
    auto* single = dynamic_cast<QVStandInSingleScreen*>(window->currentVC().get());
    ASSERT_NE(single, nullptr);
    ASSERT_TRUE(runMainUntil([&] { return single->currentState() == 1; })) << "processed through the facade";

    window->startOver();
    EXPECT_EQ(window->currentMode(), 0);
    EXPECT_TRUE(window->imagesPaths().isEmpty());
    EXPECT_TRUE(sourceList().isEmpty());
    // The photo counts as new again.
    window->addImagesAtPaths({valid});
    EXPECT_EQ(sourceList(), QStringList{valid});
    EXPECT_EQ(tracker.recordedLoads().size(), 2);
}

TEST_F(AppWindowRuntimeTest, AStartOverBeforeTheBackgroundAnswerAddsNothing)
{
    const QString a = writePhoto("early-a.jpg", 900, 600);
    const QString b = writePhoto("early-b.jpg", 900, 600);
    const QString later = writePhoto("later.jpg", 900, 600);
    ASSERT_TRUE(runMainUntil([&] { return window->currentVC() != nullptr; }));
    window->simulateDrop({a, b});
    // Mode 2 is expected at once, before any validation has answered, so the drop of two paths
    // alone decides it.
    ASSERT_EQ(window->currentMode(), 2);
    // Starts over while the answer for a and b is still outstanding. When that answer arrives it
    // belongs to a list that has been given up and must not fill the new one.
    window->startOver();
    ASSERT_TRUE(runMainUntil([&] { return window->currentMode() == 0; }));
    window->simulateDrop({later});
    // Validation is serial: once the later photo is through, the earlier answer is too.
    ASSERT_TRUE(runMainUntil([&] { return window->imagesPaths() == QStringList{later}; }));
    // One more pass delivers anything still queued, so a late addition would show in the list
    // checked next.
    QCoreApplication::processEvents();
    EXPECT_EQ(sourceList(), QStringList{later});
    EXPECT_EQ(window->currentMode(), 1);
}

// The drop view's reading of a drag.
struct Recorder : QVOpenDragViewDelegate {
    // One entry for each drop, so a refused drop shows as an unchanged size and an accepted one
    // can be checked for its paths.
    QList<QStringList> drops;
    void openDragViewDidEnter(const QStringList&) override {}
    void openDragViewDidMoveWhileDragging(const QPointF&) override {}
    void openDragViewDidExit(const QStringList&) override {}
    void openDragViewDidDrop(const QStringList& paths) override { drops << paths; }
};

struct DropView : QVStandInDropView {
    // Calls the drop handler directly with an event made here, so no scene or real drag is needed.
    // The data stays the caller's: the tests pass the address of a local object.
    void drop(QMimeData* data)
    {
        QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDrop);
        event.setMimeData(data);
        event.setProposedAction(Qt::CopyAction);
        dropEvent(&event);
    }
};

TEST_F(AppWindowRuntimeTest, DropsTakeTheIntakeRoadForFoldersAndImageBytes)
{
    Recorder recorder;
    std::unique_ptr<DropView> view(QVMakeView<DropView>());
    view->setDragDelegate(&recorder);

    // A folder: its photos come, other files are left out without a word.
    const QString photo = writePhoto("in-folder.jpg", 900, 600);
    const QString folder = QFileInfo(photo).absolutePath();
    // Opening for writing is enough to create an empty file, and the temporary QFile closes it at
    // the end of the statement.
    QFile(QDir(folder).filePath("notes.txt")).open(QIODevice::WriteOnly);
    QMimeData files;
    // Only the folder's URL is given, so the view has to look inside it to find the photo.
    files.setUrls({QUrl::fromLocalFile(folder)});
    view->drop(&files);
    ASSERT_EQ(recorder.drops.size(), 1);
    EXPECT_EQ(recorder.drops.first(), QStringList{photo});

    // A browser's image: its bytes become a file of a private folder.
    QByteArray png;
    {
        // Turns the JPEG into PNG bytes in memory, as a drag without any file path carries them.
        // The inner block ends the buffer's life before the bytes are handed on.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(QImage(photo)).save(&buffer, "PNG");
    }
    QMimeData bytes;
    bytes.setData("image/png", png);
    view->drop(&bytes);
    ASSERT_EQ(recorder.drops.size(), 2);
    // Reading with value gives an empty string when the drop held no path, so the check below
    // fails with a message instead of reading past the end.
    const QString written = recorder.drops.last().value(0);
    EXPECT_TRUE(written.endsWith(".png")) << written.toStdString();
    // The mask keeps only the read bits for the group and for others, and both must be clear. The
    // owner's bits do not matter here.
    EXPECT_EQ(QFile::permissions(QFileInfo(written).absolutePath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions())
        << "a private folder";

    // The written photo takes the window's road like any other.
    window->addImagesAtPaths({photo, written});
    // The two files show the same picture but have different paths, so both are listed, in the
    // order given.
    EXPECT_EQ(sourceList(), (QStringList{photo, written}));

    QMimeData nothing;
    nothing.setText("just text");
    view->drop(&nothing);
    EXPECT_EQ(recorder.drops.size(), 2) << "text is no photo";
    view->setDraggingEnabled(false);
    // The same folder was accepted at the start of this test, so only the dragging switch can
    // explain the refusal.
    view->drop(&files);
    EXPECT_EQ(recorder.drops.size(), 2) << "drops are refused while dragging is off";
}

// The gallery's list of photos, all validated.
struct GalleryPhotos : QVGalleryControllerDatasource {
    QStringList paths;
    QStringList imagesPaths() const override { return paths; }
    QStringList imagesPathsWithoutValidation() const override { return {}; }
    QVExportImageDatasource* exportPathStorage() override { return nullptr; }
};

TEST_F(AppWindowRuntimeTest, ACancelByPathLeavesNoGalleryCellWithoutItsThumbnail)
{
    GalleryPhotos photos;
    for (int i = 0; i < 6; ++i)
        photos.paths << writePhoto(QStringLiteral("gallery-%1.jpg").arg(i), 900, 600);
    // The services and the photos are handed to the gallery as plain pointers, so both are
    // declared before it and outlive it.
    QVAppGalleryServices services;
    QVGalleryViewController::Environment env;
    env.services = &services;
    auto gallery = std::make_unique<QVGalleryViewController>(env);
    gallery->setDatasource(&photos);
    auto galleryWindow = std::make_unique<QVWindow>();
    galleryWindow->setContentSize(QSizeF(1240, 900));
    galleryWindow->setContentView(gallery->view());
    gallery->view()->setFrame(QRectF(0, 0, 1240, 900));

    // Every cell asks for its thumbnail under its UUID; before any of them has
    // been processed, someone else cancels each photo's work by path.
    gallery->reloadData();
    const QList<QVGallerySlide*> shown = gallery->collectionView()->visibleItems();
    // The window has to be large enough for all six cells to be visible. A cell out of view would
    // be missing from the list and escape the checks below.
    ASSERT_EQ(shown.size(), photos.paths.size());
    for (const QString& path : std::as_const(photos.paths))
        QVApp::cancelProcessingAt(path);

    // True once each cell has both its original and its processed image. A single blank cell keeps
    // the wait going until runMainUntil gives up, and the expectation fails.
    const auto allThumbnails = [&] {
        for (QVGallerySlide* slide : shown)
            if (slide->cell()->originalImage().isNull() || slide->cell()->processedImage().isNull())
                return false;
        return true;
    };
    EXPECT_TRUE(runMainUntil(allThumbnails)) << "a cell was left blank";
    // The photos are 900 by 600, and 396 by 264 is that size times 0.44, so the thumbnail keeps
    // the 3 to 2 shape.
    for (QVGallerySlide* slide : shown)
        EXPECT_TRUE(slide->cell()->processedImage().size() == QSize(396, 264)) << qPrintable(slide->cell()->imagePath());
    // For review: every cell shows its enhanced photo.
    QDir().mkpath(vantorel::test::binaryDir() + "/shots");
    galleryWindow->contentView()->layoutSubtreeIfNeeded();
    galleryWindow->renderToImage(1.0).save(vantorel::test::binaryDir() + "/shots/gallery-after-cancel-by-path.png");
    // The window shows the gallery's view, and at the end of the scope it would be destroyed
    // first, being declared later. The explicit resets take the gallery down before the window.
    gallery.reset();
    galleryWindow.reset();
}

} // namespace
