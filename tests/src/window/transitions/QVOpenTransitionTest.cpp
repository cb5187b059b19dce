// The open screen growing into the single image or the gallery, driven on
// the manual clock with a real open screen and its top bar.
#include "../support/TransitionFixtures.h"

#include "ui/animation/QVAnimationClock.h"
#include "window/open/QVBlurredMovableImageView.h"
#include "window/open/QVOpenSpringView.h"
#include "window/open/QVOpenView.h"
#include "window/open/QVOpenViewController.h"
#include "window/topbar/QVVantorelTopBarView.h"
#include "window/transitions/QVExportAnimationHelper.h"
#include "window/transitions/QVOpenAnimationTransitionController.h"
#include "window/transitions/QVTransitionCellView.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using namespace vantorel::window_test;

namespace {

// The footprint is centred, so its origin is ((800 - 452) / 2, (600 - 440) / 2) = (174, 80). The
// button's target is its own size and 11 points in from the far corner: 800 - 150 - 11 = 639 and
// 600 - 44 - 11 = 545.
TEST(QVOpenTransitionMathsTest, RectanglesAndTargetsInTopLeftCoordinates)
{
    using C = QVOpenAnimationTransitionController;
    // The 452 x 440 open window centred in an 800 x 600 frame.
    EXPECT_EQ(C::initialRect(QSizeF(452, 440), QSizeF(800, 600)), QRectF(174, 80, 452, 440));
    // No photo size: the frame stays, so the footprint is the whole frame.
    EXPECT_EQ(C::initialRect(QSizeF(452, 440), QSizeF(452, 440)), QRectF(0, 0, 452, 440));
    // 11 points from the right and bottom edges.
    EXPECT_EQ(C::openButtonTarget(QSizeF(800, 600), QSizeF(150, 44)), QPointF(639, 545));
    // Centred across the width, (800 - 100) / 2 = 350, while the top is passed through as given.
    EXPECT_EQ(C::titleButtonTarget(QSizeF(800, 600), QSizeF(100, 20), 8), QPointF(350, 8));
    EXPECT_EQ(C::windowButtonsTarget(QPointF(12, 11)), QPointF(12, 11));
    // The new frame keeps the old one's centre.
    EXPECT_EQ(C::centredOrigin(QRectF(400, 200, 452, 440), QSizeF(800, 600)), QPointF(226, 120));

    // More rectangles than the 16 cells a transition makes, each with its own x so that they
    // differ.
    QList<QRectF> twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QRectF(i, 0, 10, 10);
    // Slot i takes path i. The 20 rectangles are cut to 16 slots, the three paths fill the first
    // three, and the other 13 stay empty.
    const QStringList slots16 = C::cellSlots(twenty, {"a", "b", "c"});
    ASSERT_EQ(slots16.size(), 16);
    EXPECT_EQ(slots16.mid(0, 3), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(slots16[3].isEmpty() && slots16[15].isEmpty()) << "cells beyond the photos are made without one";
    // With fewer cells than photos the cells set the count, so "b" gets no slot.
    EXPECT_EQ(C::cellSlots({QRectF(0, 0, 1, 1)}, {"a", "b"}), QStringList{"a"});
}

class QVOpenTransitionTest : public ::testing::Test {
protected:
    // Declared first so that the manual clock is in place before any member that could animate is
    // built, and is still there when they are destroyed.
    QVScopedManualClock manual;
    DeferredLoader blur;
    DeferredLoader thumbnails;
    FakeTransitionWindow fakeWindow;
    FakeWindowController wc;
    // The next members are built from one another in this order: the folder, the photo written
    // into it, the image read back and the screen that shows it. Reordering them would use a value
    // before it is set.
    QString dir = vantorel::test::makeTempDir("transition");
    QString photoPath = writePhoto(dir, "drop.jpg", QSize(1200, 900));
    QImage photo = QImage(photoPath);
    std::shared_ptr<QVOpenViewController> open;
    std::shared_ptr<FakeSingleScreen> single = std::make_shared<FakeSingleScreen>(photo);
    std::shared_ptr<FakeGalleryScreen> gallery = std::make_shared<FakeGalleryScreen>();
    std::shared_ptr<QVExportAnimationHelper> helper;
    int presented = 0;

    // The sources, the loader and the window provider are shared by the whole program, so they are
    // set before the open screen is made and taken back in TearDown. The resize callback links the
    // two fakes, so that a reshape of the fake window also resizes the content that gets rendered.
    void SetUp() override
    {
        QVBlurredMovableImageView::setDefaultSources({}, blur.loader());
        QVOpenAnimationTransitionController::setThumbnailLoader(thumbnails.loader());
        // The helper gets a window of its own that it may destroy, while its requests all reach
        // fakeWindow, where the tests read them.
        QVExportAnimationHelper::setWindowProvider(
            [this](QVExportWindowControllable&) { return std::make_unique<ForwardingTransitionWindow>(&fakeWindow); });
        fakeWindow.onResize = [this](const QSizeF& size) { wc.resize(size); };
        open = std::make_shared<QVOpenViewController>();
        open->insertTitleBarView(QVVantorelTopBarView::topBar());
        wc.present(open);
        wc.imageSize = photo.size();
    }
    void TearDown() override
    {
        // The helper goes first, while the loaders and the fakes it works with are still in place.
        // The resets after it drop callbacks that point into this fixture and would otherwise
        // dangle in the next test.
        helper.reset();
        QVBlurredMovableImageView::setDefaultSources({}, {});
        QVOpenAnimationTransitionController::setThumbnailLoader({});
        QVExportAnimationHelper::setWindowProvider({});
    }
    // The dragged photo's blurred picture is on the drop area, as after a drag.
    void dragPhotoIn()
    {
        open->updateBlurredImageWithURL(photoPath, {});
        // The blur request is answered by hand, and at(0) throws if none was made. The clock then
        // runs long enough for the preview to finish appearing, so that a transition started next
        // finds it already shown.
        blur.requests.at(0).completion(softened(photo));
        manual.clock.advance(1.2);
    }
    void start(qint64 endMode, QVScreenRef end)
    {
        // Each transition here starts from mode 0, the open screen. The call returns with the
        // animations set up but not run, since time passes only when a test advances the clock.
        helper = std::make_shared<QVExportAnimationHelper>(QVExportTransitionMake(0, endMode), wc, end);
        helper->animateTransition([this](const QVScreenRef& endVC) {
            ++presented;
            wc.present(endVC); // as the window controller does, before the clean-up
        });
    }
    QVOpenAnimationTransitionController* controller()
    {
        // The cast is unchecked. It holds because start only makes transitions that leave the open
        // screen, and it needs start to have been called first.
        return static_cast<QVOpenAnimationTransitionController*>(helper->transitionVC());
    }
    QVLayerView* openViewFor(const QString& key) { return open->animatableViews().value(key).data(); }
};

// The clock stops at 0.15, 0.35, 0.5 and 0.8 seconds in all. The end screen is absent at the
// first, in the transition view at the second, still fading in at the third and handed over by the
// fourth.
TEST_F(QVOpenTransitionTest, ToTheSingleImageTheEndScreenWaitsForTheExpansionStop)
{
    dragPhotoIn();
    saveShot(wc.render(), "open-to-single-0-dragged");
    start(1, single);
    // The window took the photo's shape around the old centre and hid its top controls.
    EXPECT_EQ(fakeWindow.calls.mid(0, 3), (QStringList{"sizeMode 1", "reshapeToPhoto", "position"}));
    // The reshape alone gives an origin of (240, 150). The position request moves it to (226,
    // 120), which keeps the starting centre at (626, 420).
    EXPECT_EQ(fakeWindow.currentFrame, QRectF(226, 120, 800, 600));
    EXPECT_FALSE(fakeWindow.topControlsVisible);
    // While this handler is set, the end screen is still being held back. It is gone once the
    // controls have stopped, as checked below.
    EXPECT_TRUE(controller()->hasOpenAnimationFinishedHandler());
    auto* blurred = qobject_cast<QVBlurredMovableImageView*>(openViewFor(kQVOpenViewControllerBlurredBackgroundViewKey));
    ASSERT_NE(blurred, nullptr);
    EXPECT_FALSE(blurred->imageLayer()->animationKeys().contains("blurredContentsOpacity"))
        << "a dragged photo's preview is already shown";
    // The moved views now live in the transition view.
    EXPECT_EQ(openViewFor(kQVOpenViewControllerBackgroundViewKey)->superview(), controller()->view());

    manual.clock.advance(0.15);
    saveShot(wc.render(), "open-to-single-1-growing");
    EXPECT_EQ(single->view()->superview(), nullptr) << "nothing of the end screen before the controls stop";
    manual.clock.advance(0.2);
    EXPECT_FALSE(controller()->hasOpenAnimationFinishedHandler());
    EXPECT_EQ(single->view()->superview(), controller()->view());
    EXPECT_TRUE(fakeWindow.titleBarVisible);
    EXPECT_TRUE(fakeWindow.importMoreShown) << "the window's import button outside the open screen";
    manual.clock.advance(0.15);
    saveShot(wc.render(), "open-to-single-2-fading-in");
    EXPECT_EQ(presented, 0);
    manual.clock.advance(0.3);
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(single->view()->superview(), wc.container);
    EXPECT_EQ(controller()->view()->superview(), nullptr) << "the clean-up removed the transition view";
    EXPECT_NEAR(single->view()->alphaValue(), 1.0, 1e-9);
    const QImage end = saveShot(wc.render(), "open-to-single-3-end");
    // The rendered size shows that the reshape reached the controller's content through the resize
    // callback.
    EXPECT_EQ(end.size(), QSize(800, 600));
    // More time must not report the end a second time.
    manual.clock.advance(1.0);
    EXPECT_EQ(presented, 1);
}

TEST_F(QVOpenTransitionTest, ChosenFilesFadeThePreviewInWhileItGrows)
{
    // As after the choose-files panel: the flag is set and the bar is gone.
    open->setChooseFilesPanel([this](auto completion) { completion(QStringList{photoPath}); });
    // Lets each chosen path through. The stubbed panel answers at once, so the choice has been
    // handled when showAndHandleChooseFilesPanel returns.
    open->setValidator([](const QStringList& paths) { return paths; });
    open->showAndHandleChooseFilesPanel();
    start(1, single);
    QVLayerView* image =
        qobject_cast<QVBlurredMovableImageView*>(openViewFor(kQVOpenViewControllerBlurredBackgroundViewKey))->imageLayer();
    // No photo was dragged in, so the preview has not been shown yet and has to fade in during the
    // transition. Under a dragged photo the same animation is absent.
    ASSERT_TRUE(image->animationKeys().contains("blurredContentsOpacity"));
    EXPECT_NEAR(image->alphaValue(), 0.0, 1e-9);
    manual.clock.advance(0.15);
    // The presentation value is what is on screen at this moment of the animation. The wide bounds
    // prove that it is under way without tying the test to an easing curve.
    const double midway = image->presentationValue("opacity").toDouble();
    EXPECT_GT(midway, 0.1);
    EXPECT_LT(midway, 0.9);
    manual.clock.advance(1.0);
    EXPECT_EQ(presented, 1);
}

TEST_F(QVOpenTransitionTest, ToTheGalleryCellsSpringIntoTheGridsPlacesFilledWithPendingPhotos)
{
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << writePhoto(dir, QString("p%1.jpg").arg(i), QSize(1000, 800), QColor(40 * i, 200 - 30 * i, 90));
    paths << dir + "/rejected.jpg"; // the loader never answers for it
    wc.tempPaths = paths;          // all still pending
    // Six places but five pictures, so the last cell has to be made without one.
    gallery->visibleCells = 6;
    for (int i = 0; i < 5; ++i)
        gallery->photos << QImage(paths[i]);
    dragPhotoIn();
    start(2, gallery);
    EXPECT_EQ(fakeWindow.currentFrame.size(), QSizeF(1000, 700));
    EXPECT_TRUE(fakeWindow.topControlsVisible);
    auto* blurred = qobject_cast<QVBlurredMovableImageView*>(openViewFor(kQVOpenViewControllerBlurredBackgroundViewKey));
    EXPECT_TRUE(blurred->imageLayer()->animationKeys().contains("blurredContentsOpacity")) << "to the gallery it fades out";

    // One request for each cell, made as the transition starts. Five are answered below and the
    // sixth is held, which makes the cells wait.
    ASSERT_EQ(thumbnails.requests.size(), 6u);
    // Kept under a name so that the end of the test can tell whether anything else still shares
    // its pixels.
    const QImage firstThumbnail = softened(QImage(paths[0]));
    thumbnails.requests[0].completion(firstThumbnail);
    for (int i = 1; i < 5; ++i)
        thumbnails.requests[i].completion(softened(QImage(paths[i])));
    manual.clock.advance(0.15);
    saveShot(wc.render(), "open-to-gallery-0-growing");
    QVLayerView* cells = controller()->cellsContainer();
    ASSERT_NE(cells, nullptr);
    EXPECT_TRUE(cells->subviews().isEmpty()) << "one thumbnail is still awaited";
    // The window is never held: the bound lets the cells come without it.
    manual.clock.advance(QVOpenAnimationTransitionController::kThumbnailWaitBound);
    ASSERT_EQ(cells->subviews().size(), 6);
    int withImage = 0;
    // Cells are told apart by whether they carry a picture. Five do, and the sixth was made anyway
    // when the wait ran out.
    for (QVLayerView* v : cells->subviews())
        withImage += !qobject_cast<QVTransitionCellView*>(v)->originalImage().isNull();
    EXPECT_EQ(withImage, 5);
    thumbnails.requests[5].completion(QImage()); // late: ignored
    saveShot(wc.render(), "open-to-gallery-1-cells-made");
    manual.clock.advance(0.1 + 1.0 / 60 * 3);
    saveShot(wc.render(), "open-to-gallery-2-cells-springing");
    // The springs report on a later turn of the main loop.
    for (int step = 0; step < 300 && presented == 0; ++step) {
        manual.clock.advance(1.0 / 60);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(presented, 1);
    // The frames are compared exactly, so each spring has to finish on its target and not merely
    // near it.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cells->subviews()[i]->frame(), gallery->cellFrame(i)) << "cell " << i;
    EXPECT_TRUE(fakeWindow.importMoreShown);
    saveShot(wc.render(), "open-to-gallery-3-end");

    // Once the loader has let its callbacks go and the controller is gone,
    // nothing of the wait for thumbnails is left holding them.
    const QPointer<QVLayerView> container = cells;
    // Guarded pointers are taken while the objects still exist, and they turn null when the
    // objects are destroyed.
    const QPointer<QVOpenAnimationTransitionController> transition = controller();
    thumbnails.requests.clear();
    helper.reset(); // the controller goes later
    // The controller is deleted through a posted event, which an ordinary processEvents call here
    // would not deliver. It has to be sent by type.
    QCoreApplication::sendPostedEvents(transition, QEvent::DeferredDelete);
    EXPECT_FALSE(transition);
    EXPECT_FALSE(container);
    // An image is detached when nothing else shares its data, so this local copy must be the only
    // one left. The requests were cleared first because their callbacks may hold on to the wait.
    EXPECT_TRUE(firstThumbnail.isDetached()) << "a thumbnail outlived its transition";
}

TEST_F(QVOpenTransitionTest, AGalleryWithoutCellsGetsItsEndScreenAtOnce)
{
    gallery->visibleCells = 0;
    start(2, gallery);
    // Checked before the clock has moved: with no cells there is nothing to wait for, and no
    // thumbnail is requested.
    EXPECT_EQ(gallery->view()->superview(), controller()->view()) << "the end screen came without cells";
    EXPECT_TRUE(thumbnails.requests.empty());
    manual.clock.advance(0.35);
    EXPECT_EQ(presented, 1);
}

TEST_F(QVOpenTransitionTest, TheTopBarsButtonsTravelToTheWindowTitleBarsPlaces)
{
    auto* bar = open->titleBarView();
    ASSERT_NE(bar, nullptr);
    QVLayerView* buttons = bar->animatableViews().value(QVVantorelTopBarView::kWindowButtonsKey).data();
    ASSERT_NE(buttons, nullptr);
    // Read before the start, because the transition then moves the buttons into its own view and
    // their frame is no longer relative to the bar.
    const QPointF inBar = buttons->frame().topLeft();
    start(1, single);
    EXPECT_EQ(buttons->superview(), controller()->view());
    EXPECT_EQ(controller()->cachedTitleBarButtonsTopLeft(), inBar);
    manual.clock.advance(0.31);
    // The buttons should end at the same offset they had in the bar, within half a point. The
    // presentation value is read because it shows where the animation has really brought them.
    EXPECT_NEAR(buttons->presentationValue("position").toPointF().x(), inBar.x(), 0.5);
    EXPECT_NEAR(buttons->presentationValue("position").toPointF().y(), inBar.y(), 0.5);
}

} // namespace
