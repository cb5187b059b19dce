// The single-image screen with its export panel: the panel's callbacks move
// the screen's states, the context menu's rules, the dim under the open
// destination menu, the centre kept for a new photo, and the plug-in screen's
// overlay for one photo and for several.
#include "../NullExportManager.h"
#include "../../toolkit/ToolkitTestSupport.h"
#include "core/QVApp.h"
#include "core/menus/QVMenu.h"
#include "core/menus/QVMenuController.h"
#include "core/menus/QVMenuItem.h"
#include "services/QVServiceAdditions.h"
#include "export/panel/QVExportSpringMenu.h"
#include "foundation/QVNotificationCenter.h"
#include "library/services/QVLibraryImageServices.h"
#include "library/tasks/QVImageProcessingResult.h"
#include "library/tasks/QVImageTypes.h"
#include "ui/animation/QVAnimationClock.h"
#include "export/plugin/QVPluginSingleExportView.h"
#include "window/single/QVExportPanelPills.h"
#include "window/single/QVExportSingleImageViewController.h"
#include "window/single/QVPluginSingleImageViewController.h"
#include "window/single/QVSingleImageServices.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// A real single-image screen is driven here together with its export panel, while image services,
// menu settings, the export manager and the clock are replaced by in-memory versions. SetUp()
// builds the screen through the virtual makeScreen(), fills the image caches and only then shows
// the photo. The tests play the export manager's part by calling its updater, let simulated time
// pass with settle(), and read back the screen's state, menu items and frames. The plug-in
// fixtures reuse all of this with another screen class, and choose in their constructors how many
// photos the manager hands over.
QImage solid(QColor c, int w = 300, int h = 200)
{
    QImage i(w, h, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size holds uninitialised pixels, so the fill has to come before any
    // use.
    i.fill(c);
    return i;
}

// Image services without any loading. Processing requests are dropped and no result is delivered
// later, so the two hashes are the only source of the photo's processed and original images.
class FakeServices : public QVSingleImageServices {
public:
    // A path with no entry gives a null QImage, because QHash::value() returns a
    // default-constructed value for a missing key.
    QHash<QString, QImage> cachedProcessed, cachedOriginal;
    // Separate from QVNotificationCenter::defaultCenter(), which is the one the settings test
    // listens to.
    QVNotificationCenter center;
    QImage processedImageAtPath(const QString& p, qint64) override { return cachedProcessed.value(p); }
    QImage originalImageAtPath(const QString& p, qint64) override { return cachedOriginal.value(p); }
    QImage lensedPreviewAtPath(const QString&) override { return {}; }
    // The callback runs before this function returns, so a caller has its grey image without an
    // event loop turn.
    void loadBlurredImageAtPath(const QString&, std::function<void(const QImage&)> c) override { c(solid(Qt::gray)); }
    void processImageAtPath(const QString&, qint64, qint64) override {}
    void cancelProcessingImageAtPath(const QString&, qint64) override {}
    void cleanProcessedImageAt(const QString&, const QList<int>&) override {}
    void cleanAt(const QString&, const QList<int>&) override {}
    double boostAmountForImagePath(const QString&) override { return 1.0; }
    void updateBoostAmount(double, const QString&) override {}
    bool autoLensCorrectionEnabled() override { return false; }
    bool isRAW(const QString&) override { return false; }
    QSizeF imageSizeAtPath(const QString&) override { return QSizeF(4000, 3000); }
    QVNotificationCenter* notificationCenter() override { return &center; }
};

// The values behind the screen's menu. Every lambda from settings() captures this object's
// address, so it must stay in place and outlive the screen that holds them.
struct MenuWorld {
    bool lens = false, face = true, eyes = false, menus = true, raw = false;
    qsizetype sources = 1;
    QStringList appliedToAll;
    QVSingleImageMenuSettings settings()
    {
        QVSingleImageMenuSettings s;
        // Read at the time of the call: a test can change a field and validate again without
        // building a new screen.
        s.lensCorrection = [this] { return lens; };
        s.faceEnhancement = [this] { return face; };
        s.eyesEnlargement = [this] { return eyes; };
        s.setLensCorrection = [this](bool on) { lens = on; };
        s.setFaceEnhancement = [this](bool on) { face = on; };
        s.setEyesEnlargement = [this](bool on) { eyes = on; };
        s.importExportMenusEnabled = [this] { return menus; };
        s.sourcePathsCount = [this] { return sources; };
        s.isRAW = [this](const QString&) { return raw; };
        // Records the path instead of changing any photo, so a test can check both that the call
        // came and for which photo.
        s.applyToAll = [this](const QString& p) { appliedToAll << p; };
        return s;
    }
};

class ExportSingleScreenTest : public ::testing::Test {
protected:
    // makeScreen() is called here and not in a constructor, because virtual calls in a base
    // constructor do not reach the derived class. By now the derived constructors have also set
    // managerPaths.
    void SetUp() override
    {
        QVExportPanelServices panel = QVExportPanelServices::defaults();
        panel.makeManager = [this](unsigned) {
            auto m = std::make_unique<NullExportManager>();
            // Copied when the manager is made; changing managerPaths afterwards does not reach a
            // manager that already exists.
            m->handed = managerPaths;
            // A borrowed pointer, taken before the move below empties m. Ownership goes to the
            // caller, and each run of the factory points this at the newest manager.
            manager = m.get();
            return std::unique_ptr<QVExportManagable>(std::move(m));
        };
        panel.playCompleteSound = [] {};
        panel.beginPills = [] {
            QVExportBeginPills pills = QVExportBeginPills::standIns();
            pills.catalogue = [] { return QList<QVExportMenuItem>{{"disk", 0}, {"email", 2}}; };
            return pills;
        };
        screen = makeScreen(panel);
        // The plug-in tests compute their expected positions from this 900 × 600 frame.
        screen->view()->setFrame(QRectF(0, 0, 900, 600));
        // Both caches are filled before the photo is shown, since the fake services would not
        // deliver an image later.
        services.cachedProcessed[path] = solid(QColor(200, 120, 60));
        services.cachedOriginal[path] = solid(QColor(90, 90, 90));
        screen->showProcessedImageWithPath(path, false);
        settle();
    }
    // The hook for testing another screen class with the same services, settings and panel. The
    // screen starts with a null image; the photo arrives when SetUp() shows it.
    virtual std::unique_ptr<QVExportSingleImageViewController> makeScreen(const QVExportPanelServices& panel)
    {
        return std::make_unique<QVExportSingleImageViewController>(QImage(), &services, world.settings(), panel);
    }
    // Runs simulated time in steps of 0.1 s, about thirty for the default, without waiting in real
    // time. Each step delivers queued events, moves the clock and then lays out, so work queued by
    // one step is picked up by the next. The last processEvents() delivers what the final step
    // queued.
    void settle(double seconds = 3)
    {
        for (double t = 0; t < seconds; t += 0.1) {
            QCoreApplication::processEvents();
            scoped.clock.advance(0.1);
            screen->view()->layoutSubtreeIfNeeded();
        }
        QCoreApplication::processEvents();
    }
    QVExportSingleImageViewController::State state() { return QVExportSingleImageViewController::State(screen->currentState()); }

    // Declared first, so the manual clock is in place before the screen is built and is removed
    // after the screen is gone.
    QVScopedManualClock scoped;
    FakeServices services;
    MenuWorld world;
    NullExportManager* manager = nullptr;
    QStringList managerPaths; // what the panel's manager hands over
    // Must stay below services and world. Members are destroyed in reverse order, so the screen
    // goes first, while the services it points to and the settings its lambdas read still exist.
    std::unique_ptr<QVExportSingleImageViewController> screen;
    const QString path = QStringLiteral("/photos/garden.jpg");
};

// Goes through two exports, one cancelled and one finished. The panel's exportState() reads 0
// before an export, 1 during it and 2 at its end, while the screen's own state goes from 1 to 2
// and back to 1.
TEST_F(ExportSingleScreenTest, PanelCarriesThePhotoAndDrivesTheScreensStates)
{
    QVExportViewController* panel = screen->exportViewController();
    EXPECT_EQ(screen->exportControllerPathsToShare(), QStringList{path});
    EXPECT_EQ(panel->view()->superview(), screen->view()) << "the panel covers the screen";
    EXPECT_EQ(state(), 1);
    renderForReview(*screen->view(), "single-export-begin", 1.0);

    panel->exportImages({path}, 2);
    // The test reports the start itself, through the updater the panel gave the manager; this is
    // what moves the screen to its exporting state.
    manager->updater->onExportStarted(manager);
    settle();
    EXPECT_EQ(state(), 2) << "exporting";
    EXPECT_EQ(screen->exportState(), 1);
    renderForReview(*screen->view(), "single-export-in-progress", 1.0);

    // CANCEL and DONE arrive through the same callback. The view passed in tells them apart: the
    // progress view here, the end view further down.
    panel->exportActionedBasicViewDidClickActionButton(panel->exportInProgressView()); // CANCEL
    settle();
    EXPECT_EQ(state(), 1) << "back to the enhanced photo";
    EXPECT_EQ(manager->cancels, 1);
    EXPECT_EQ(screen->exportState(), 0);

    panel->exportImages({path}, 2);
    manager->updater->onExportStarted(manager);
    manager->updater->updateProgress(1, 1);
    manager->updater->onExportFinished(manager);
    settle(6);
    EXPECT_EQ(screen->exportState(), 2);
    renderForReview(*screen->view(), "single-export-end", 1.0);
    panel->exportActionedBasicViewDidClickActionButton(panel->exportEndView()); // DONE
    settle();
    EXPECT_EQ(state(), 1);
    EXPECT_FALSE(screen->exportAnimating());
    // Once the export is dismissed, the main view is the only one left registered for animation.
    EXPECT_EQ(screen->animatableViews().keys(), QStringList{"QVSingleViewControllerMainView"});
}

// The rows spell out the rules. Lens correction needs menus on, a RAW photo and no export; face
// needs menus on and no export; eyes needs the same plus face switched on. Apply-to-all is shown
// for more than one photo and is enabled unless exporting, even while the menus flag is off.
TEST_F(ExportSingleScreenTest, ContextMenuRules)
{
    QAction* lens = screen->menuItemWithTag(QVExportSingleImageViewController::kLensTag);
    QAction* face = screen->menuItemWithTag(QVExportSingleImageViewController::kFaceTag);
    QAction* eyes = screen->menuItemWithTag(QVExportSingleImageViewController::kEyesTag);
    QAction* all = screen->applyToAllItem();
    ASSERT_TRUE(lens && face && eyes && all);
    EXPECT_EQ(lens->text(), "Automatic Lens Correction");
    EXPECT_EQ(lens->shortcut().toString().toLower(), "l");

    struct Row {
        const char* name;
        bool menus, face, raw;
        qsizetype sources;
        bool exporting;
        bool lensOn, faceOn, eyesOn, allShown, allOn;
    } rows[] = {
        // name               menus  face   raw    n  export lens   face   eyes   all-shown all-on
        {"jpeg, one photo",   true,  true,  false, 1, false, false, true,  true,  false, false},
        {"raw, two photos",   true,  true,  true,  2, false, true,  true,  true,  true,  true},
        {"face off",          true,  false, true,  3, false, true,  true,  false, true,  true},
        {"options window up", false, true,  true,  3, false, false, false, false, true,  true},
        {"exporting",         true,  true,  true,  3, true,  false, false, false, true,  false},
    };
    for (const Row& row : rows) {
        world.menus = row.menus;
        world.face = row.face;
        world.raw = row.raw;
        world.sources = row.sources;
        // The export started here is not ended, so this row has to stay last: a row after it would
        // still be validated as exporting.
        if (row.exporting) {
            screen->exportViewController()->exportImages({path}, 2);
            manager->updater->onExportStarted(manager);
        }
        // Validation returns whether the item is enabled and also updates its visibility and check
        // mark. The world's fields change without any notice, so the isVisible() and isChecked()
        // checks must come after these calls.
        EXPECT_EQ(screen->validateMenuItem(lens), row.lensOn) << row.name;
        EXPECT_EQ(screen->validateMenuItem(face), row.faceOn) << row.name;
        EXPECT_EQ(screen->validateMenuItem(eyes), row.eyesOn) << row.name;
        EXPECT_EQ(screen->validateMenuItem(all), row.allOn) << row.name;
        EXPECT_EQ(all->isVisible(), row.allShown) << row.name;
        // While exporting only the disabled state is checked for lens, since hidden and disabled
        // need not go together then: apply-to-all stays visible but disabled.
        if (!row.exporting) {
            EXPECT_EQ(lens->isVisible(), row.lensOn) << row.name << ": hidden exactly when not enabled";
        }
        EXPECT_EQ(face->isChecked(), row.face) << row.name;
    }
}

// The application revalidates every live menu by the main menu's rules when
// the focus window changes, which an opening context menu does: the screen's
// own rules must still hold afterwards.
TEST_F(ExportSingleScreenTest, ContextMenuKeepsItsRulesThroughTheApplicationsRevalidation)
{
    // Chosen to disagree with the main menu state below: the screen has one photo that is not RAW,
    // the main menu claims RAW files and two paths. If the main menu's rules took over, the items
    // would give different answers.
    world.raw = false;
    world.face = false;
    world.sources = 1;
    // Sent by hand, so the screen applies its own rules as it would when the menu opens.
    emit screen->contextMenu()->aboutToShow();
    QVMenuValidationState mainMenu;
    mainMenu.hasRAWFiles = true;
    mainMenu.pathCount = 2;
    mainMenu.selectedCount = 1;
    QVMenuController::setValidator([&mainMenu](QAction* item) { return QVMenuController::validateMenuItem(item, mainMenu); });
    QVMenuController::revalidateAllMenus();
    // The validator is global and refers to the local mainMenu, so it must be cleared before this
    // test returns.
    QVMenuController::setValidator({});
    EXPECT_FALSE(screen->menuItemWithTag(QVExportSingleImageViewController::kLensTag)->isVisible()) << "a JPEG";
    EXPECT_FALSE(screen->menuItemWithTag(QVExportSingleImageViewController::kEyesTag)->isVisible()) << "face off";
    EXPECT_TRUE(screen->menuItemWithTag(QVExportSingleImageViewController::kFaceTag)->isVisible());
    EXPECT_FALSE(screen->applyToAllItem()->isVisible()) << "one photo";
}

TEST_F(ExportSingleScreenTest, TogglesFlipTheSettingAndTellTheScreens)
{
    // Counts notices across the whole test: one each for face, lens and the apply-to-all tag makes
    // 3, and the temperature tag leaves it at 3.
    int notices = 0;
    QVObserverToken token = QVNotificationCenter::defaultCenter().addObserver(
        "QVAppMenuSettingsDidChange", QVariant(), [&](const QVNotification&) { ++notices; });
    QAction* face = screen->menuItemWithTag(QVExportSingleImageViewController::kFaceTag);
    // Face starts on and lens starts off, so the two calls show that the setting is inverted and
    // not just switched on.
    screen->menuSettingSwitched(face);
    EXPECT_FALSE(world.face);
    screen->menuSettingSwitched(screen->menuItemWithTag(QVExportSingleImageViewController::kLensTag));
    EXPECT_TRUE(world.lens);
    EXPECT_EQ(notices, 2);

    auto* applyAll = new QVMenuItem("Apply Settings to All Photos", "menuSettingSwitched", "", screen.get());
    applyAll->setTag(QVExportSingleImageViewController::kMainMenuApplyToAllTag);
    screen->menuSettingSwitched(applyAll);
    EXPECT_EQ(notices, 3) << "20708 only tells";
    auto* temperature = new QVMenuItem("Automatic Color Temperature", "menuSettingSwitched", "", screen.get());
    temperature->setTag(20702);
    screen->menuSettingSwitched(temperature);
    EXPECT_EQ(notices, 3) << "other tags do nothing here";
    EXPECT_FALSE(world.eyes);
    // The main menu's items keep their own handler: its action cannot be sent to the screen.
    EXPECT_FALSE(QVPerformSelector(screen.get(), "menuSettingSwitched", applyAll));
    EXPECT_FALSE(QVPerformSelector(screen.get(), "menuSettingSwitched", temperature));
    EXPECT_TRUE(world.appliedToAll.isEmpty());

    // Only this call reaches applyToAll, with the path of the photo on screen. The apply-to-all
    // tag sent earlier posted a notice and left the list empty.
    screen->selectMenuApplayAll();
    EXPECT_EQ(world.appliedToAll, QStringList{path});
}

TEST_F(ExportSingleScreenTest, OpenDestinationMenuDimsTheScreenBelowThePanel)
{
    auto* begin = dynamic_cast<QVExportBeginView*>(screen->exportViewController()->exportBeginView());
    ASSERT_NE(begin, nullptr);
    // The menu is still closed when this is called, and a closed menu about to change is about to
    // open, so the overlay appears.
    screen->onSpringMenuWillChangeState(begin->exportMenu());
    EXPECT_TRUE(screen->isOverlayShown());
    // The overlay is already shown by the direct call above, and opening the menu must leave it
    // shown; a plain toggle on each call would hide it here.
    begin->exportMenu()->switchExpanded();
    settle();
    EXPECT_TRUE(screen->isOverlayShown());
    renderForReview(*screen->view(), "single-export-menu-open", 1.0);
    begin->exportMenu()->switchExpanded();
    // Checked without settle(), so the overlay has to go at once and not when the closing
    // animation ends.
    EXPECT_FALSE(screen->isOverlayShown()) << "hidden as the menu starts to close";

    // A menu that does not belong to the begin view. It is closed too, so only its identity keeps
    // the overlay hidden.
    QVSpringMenu other;
    screen->onSpringMenuWillChangeState(&other);
    EXPECT_FALSE(screen->isOverlayShown()) << "other pills do not dim";
}

// The single-image screen of plug-in mode: the plug-in overlay in place of
// the destination menu.
class PluginSingleScreenTest : public ExportSingleScreenTest {
protected:
    std::unique_ptr<QVExportSingleImageViewController> makeScreen(const QVExportPanelServices& panel) override
    {
        // The application's own boost pill and styles strip, as on screen.
        QVExportPanelServices withPills = panel;
        // Only the pills are replaced in the copy; the manager factory and the silent completion
        // sound stay those of the fixture.
        withPills.beginPills = [] { return QVExportPanelPills(); };
        return std::make_unique<QVPluginSingleImageViewController>(QImage(), &services, world.settings(), withPills);
    }
    // Null when the begin view is of another type, which is why the tests assert on it before use.
    QVPluginSingleExportView* overlay()
    {
        return dynamic_cast<QVPluginSingleExportView*>(screen->exportViewController()->exportBeginView());
    }
    // Converts to the screen view's coordinates, so views nested in the overlay can be compared
    // with the 900 × 600 frame.
    QRectF frameOf(QVLayerView* v) { return v->mapRectToItem(screen->view(), v->rect()); }
    // Tests the direct superview only. A button that exists but was not added to the overlay
    // therefore gives false.
    bool onOverlay(QVLayerView* v) { return v->superview() == overlay(); }
};

class PluginSingleScreenOnePhoto : public PluginSingleScreenTest {
protected:
    PluginSingleScreenOnePhoto() { managerPaths = {path}; }
};

class PluginSingleScreenSeveralPhotos : public PluginSingleScreenTest {
protected:
    // The base class's members are initialised before this body runs, so path can already be used.
    PluginSingleScreenSeveralPhotos() { managerPaths = {path, QStringLiteral("/photos/pier.jpg")}; }
};

TEST_F(PluginSingleScreenOnePhoto, DoneBoostAndStylesSitAlongTheBottom)
{
    QVPluginSingleExportView* o = overlay();
    ASSERT_NE(o, nullptr);
    // 7 here against 6 in the test with several photos, where DONE is the element that is missing.
    EXPECT_EQ(o->elements(), 7u);
    EXPECT_EQ(o->originalImagePath(), path) << "the slider and styles act on the screen's photo";
    EXPECT_TRUE(onOverlay(o->actionButton()) && onOverlay(o->sliderMenu()) && onOverlay(o->stylesContainer()));
    EXPECT_EQ(o->actionButton()->title(), QStringLiteral("DONE"));
    renderForReview(*screen->view(), "single-plugin-begin", 1.0);

    // 123 × 44 at 11 from the bottom right; the boost pill 11 to its left; the styles strip 11 from the bottom left.
    const QRectF button = frameOf(o->actionButton());
    // The button's left edge is at 900 - 11 - 123 = 766 and its top at 600 - 11 - 44 = 545. The
    // boost pill therefore ends at 755, and both pills have their bottom at 589.
    EXPECT_EQ(button, QRectF(900 - 11 - 123, 600 - 11 - 44, 123, 44));
    const QRectF slider = frameOf(o->sliderMenu());
    EXPECT_DOUBLE_EQ(slider.right(), button.left() - 11);
    EXPECT_DOUBLE_EQ(slider.bottom(), 600 - 11);
    const QRectF styles = frameOf(o->stylesContainer());
    EXPECT_DOUBLE_EQ(styles.left(), 11);
    EXPECT_DOUBLE_EQ(styles.bottom(), 600 - 11);
}

// The layout direction belongs to the whole application. It is set in the constructor, before
// SetUp() builds the screen, and put back in the destructor so that later tests are not mirrored.
class PluginSingleScreenRightToLeft : public PluginSingleScreenOnePhoto {
protected:
    PluginSingleScreenRightToLeft() { QGuiApplication::setLayoutDirection(Qt::RightToLeft); }
    ~PluginSingleScreenRightToLeft() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

// Mirrored: DONE at the bottom left, the boost pill right of it, the styles
// pill at the bottom right; the boost pill and the strip open into the photo.
TEST_F(PluginSingleScreenRightToLeft, DoneBoostAndStylesAreMirrored)
{
    QVPluginSingleExportView* o = overlay();
    ASSERT_NE(o, nullptr);
    const QRectF button = frameOf(o->actionButton());
    EXPECT_EQ(button, QRectF(11, 600 - 11 - 44, 123, 44));
    const QRectF slider = frameOf(o->sliderMenu());
    // The button spans 11 to 134, so the pill starts at 145.
    EXPECT_DOUBLE_EQ(slider.left(), button.right() + 11);
    EXPECT_DOUBLE_EQ(frameOf(o->stylesContainer()).right(), 900 - 11);

    // The cast gives both entries one type, which the braced list needs. Each pill is closed and
    // settled before the next one opens, so they are measured one at a time.
    for (QVSpringMenu* pill : {o->sliderMenu(), static_cast<QVSpringMenu*>(o->stylesContainer())}) {
        pill->switchExpanded();
        settle();
        ASSERT_TRUE(pill->isExpanded());
        EXPECT_TRUE(QRectF(0, 0, 900, 600).contains(frameOf(pill)));
        // The edge near the screen's side stays put while the pill grows: boost keeps its left
        // edge at 145 and the styles strip its right edge at 889.
        if (pill == o->sliderMenu())
            EXPECT_DOUBLE_EQ(frameOf(pill).left(), slider.left()) << "opens away from DONE";
        else
            EXPECT_DOUBLE_EQ(frameOf(pill).right(), 900 - 11);
        renderForReview(*screen->view(), pill == o->sliderMenu() ? "single-plugin-rtl-boost-open"
                                                                 : "single-plugin-rtl-styles-open", 1.0);
        pill->switchExpanded();
        settle();
    }
}

// The manager hands over two paths, so DONE is left off the overlay, though actionButton() still
// returns a view. The boost pill's right edge is then at 889 instead of 755.
TEST_F(PluginSingleScreenSeveralPhotos, BoostAndStylesWithoutDone)
{
    QVPluginSingleExportView* o = overlay();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->elements(), 6u);
    EXPECT_FALSE(onOverlay(o->actionButton()));
    EXPECT_TRUE(onOverlay(o->sliderMenu()) && onOverlay(o->stylesContainer()));
    // Without the button the pill takes its place at the edge.
    EXPECT_DOUBLE_EQ(frameOf(o->sliderMenu()).right(), 900 - 11);
    renderForReview(*screen->view(), "single-plugin-begin-several", 1.0);
}

TEST(ExportSingleScreenGeometry, NewPhotoKeepsTheWindowCentre)
{
    const QRectF old(100, 100, 800, 600);
    // The old centre is (500, 400). Half of the new size taken off gives 500 - 300 = 200 and 400 -
    // 400 = 0.
    EXPECT_EQ(QVExportSingleImageViewController::centredOrigin(old, QSizeF(600, 800)), QPointF(200, 0));
    EXPECT_EQ(QVExportSingleImageViewController::centredOrigin(old, QSizeF(800, 600)), QPointF(100, 100));
    // A wider and lower photo gives the origin (0, 150), and the centre is again (500, 400).
    const QPointF origin = QVExportSingleImageViewController::centredOrigin(old, QSizeF(1000, 500));
    EXPECT_EQ(QRectF(origin, QSizeF(1000, 500)).center(), old.center());
}

} // namespace
