// The main window's size rules, corners, chrome and frame animation.
#include "window/main/QVVantorelWindow.h"
#include "window/main/QVVantorelWindowAnimator.h"
#include "window/main/QVWindowSizing.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include "toolkit/views/QVViewVariants.h"
#include "ui/animation/QVAnimationClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using namespace QVWindowSizing;

// Chains fitWindowSizeFromImageSize into minMaxSize, so a wrong fit also shows in the limits. In
// the first row 3000 x 2000 fits as 576 x 384, and the maximum is 1.5 times that, 864 x 576. The
// portrait row turns the minimum round to 600 x 800, where the landscape and square rows start
// from 800 x 600.
TEST(QVWindowSizing, PhotoFitWorkedExamplesAndSmallPhotos)
{
    struct Case {
        const char* name;
        QSizeF photo;
        QRectF mainScreen;
        QSizeF fit, minimum, maximum;
    };
    const QRectF screen(0, 0, 1440, 900);
    const Case cases[] = {
        // The maximum (864 x 576) is the frame; the minimum height 600 is clamped to it.
        {"landscape 3000 x 2000", {3000, 2000}, screen, {576, 384}, {800, 576}, {864, 576}},
        {"portrait 2000 x 3000", {2000, 3000}, screen, {400, 600}, {600, 800}, {600, 900}},
        // Twice the photo caps the fit; the minimum follows the maximum down.
        {"landscape 300 x 200", {300, 200}, screen, {576, 384}, {600, 400}, {600, 400}},
        {"square 1000 x 1000", {1000, 1000}, screen, {576, 576}, {800, 600}, {864, 864}},
        // A photo without a size gets the single-image size, not a division by zero.
        {"no size", {0, 0}, screen, {0, 0}, {800, 600}, {800, 600}},
        {"no main screen", {3000, 2000}, QRectF(), {0, 0}, {800, 600}, {800, 600}},
    };
    for (const Case& c : cases) {
        const QSizeF fit = fitWindowSizeFromImageSize(c.photo, c.mainScreen);
        EXPECT_EQ(fit, c.fit) << c.name;
        // The photo goes in beside the fit because twice its size can be the tighter bound: 300 x
        // 200 gives 600 x 400, not 864 x 576. A fit of 0 x 0 has to come out as fixed 800 x 600
        // limits.
        const MinMax limits = minMaxSize(fit, kDefaultSizeScale, c.photo);
        EXPECT_NEAR(limits.minimum.width(), c.minimum.width(), 0.01) << c.name;
        EXPECT_NEAR(limits.minimum.height(), c.minimum.height(), 0.01) << c.name;
        EXPECT_EQ(limits.maximum, c.maximum) << c.name;
        // A minimum above the maximum would leave the window no legal size. The first row sits on
        // the edge: its height limits are both 576.
        EXPECT_LE(limits.minimum.width(), limits.maximum.width()) << c.name;
        EXPECT_LE(limits.minimum.height(), limits.maximum.height()) << c.name;
    }
}

// The centring function returns the window's top-left corner, despite its name. For 452 x 440 in a
// 1920 x 1055 frame at (1440, 25) the offsets are (1920 - 452) / 2 = 734 and (1055 - 440) / 2 =
// 307.5, added to the frame's own origin.
TEST(QVWindowSizing, GalleryLimitsAndCentringOnANarrowScreen)
{
    EXPECT_EQ(galleryWindowMinSize(QRectF(0, 25, 1440, 875), 36), QSizeF(1008, 760));
    EXPECT_EQ(galleryWindowMinSize(QRectF(0, 0, 900, 700), 36), QSizeF(900, 700)) << "capped by the visible frame";
    // With no visible frame the cap itself is zero, so both sides drop to 0 rather than staying at
    // 1008 x 760.
    EXPECT_EQ(galleryWindowMinSize(QRectF(), 36), QSizeF(0, 0));
    EXPECT_EQ(galleryWindowMaxSize(QRectF(0, 0, 1440, 900)), QSizeF(1440, 900));
    // A second screen to the right: the window centres on its own visible frame.
    EXPECT_EQ(centerPointForWindowWithSize(QRectF(1440, 25, 1920, 1055), QSizeF(452, 440)),
              QPointF(1440 + 734, 25 + 307.5));
}

TEST(QVWindowSizing, AnimationFramesMoveTowardTheTargetEitherWayCentredOnTheScreen)
{
    const QRectF visible(1440, 0, 1920, 1080);
    const QRectF start(1500, 100, 1008, 760);
    // Step 5 of 10 is halfway between the sizes: (1008 + 452) / 2 = 730 and (760 + 440) / 2 = 600.
    // The start rectangle gives its size but not its position, as the result is centred anew in
    // the visible frame, here at (2035, 240).
    const QRectF half = animatedWindowRect(start, QSizeF(452, 440), visible, 5, 10);
    EXPECT_EQ(half.size(), QSizeF(730, 600));
    EXPECT_EQ(half.topLeft(), QPointF(1440 + (1920 - 730) / 2.0, (1080 - 600) / 2.0)) << "on the window's own screen";
    const QRectF grow = animatedWindowRect(QRectF(0, 0, 452, 440), QSizeF(1008, 760), visible, 10, 10);
    EXPECT_EQ(grow.size(), QSizeF(1008, 760)) << "growing ends at the target too";
    // Zero steps must give the target size at once instead of dividing by the step count.
    EXPECT_EQ(animatedWindowRect(start, QSizeF(452, 440), visible, 0, 0).size(), QSizeF(452, 440));
}

// The width leads and the height follows from the ratio. At 864:576, or 1.5, a request 1000 wide
// becomes 667 high whatever height was asked for. A width of 1300 is first cut to 1200, giving
// 800, and at 4:3 a width of 500 is raised to 800, giving 600.
TEST(QVWindowSizing, UserResizeKeepsTheAspectRatioWithinTheLimits)
{
    const QSize min(800, 600), max(1200, 800);
    EXPECT_EQ(QVVantorelWindow::sizeKeepingAspect(QSize(1000, 600), QSizeF(864, 576), min, max), QSize(1000, 667));
    EXPECT_EQ(QVVantorelWindow::sizeKeepingAspect(QSize(1300, 900), QSizeF(864, 576), min, max), QSize(1200, 800));
    EXPECT_EQ(QVVantorelWindow::sizeKeepingAspect(QSize(500, 500), QSizeF(4, 3), min, max), QSize(800, 600));
}

// Puts a window on an invented 1440 x 900 screen whose visible part starts 25 down, so the
// expected positions don't depend on the machine. Time moves when a test advances the clock.
class VantorelWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setScreenGeometryProvider([](const QVVantorelWindow&) {
            QVWindowScreenGeometry g;
            g.frame = g.mainFrame = QRectF(0, 0, 1440, 900);
            g.visibleFrame = QRectF(0, 25, 1440, 875);
            return g;
        });
        // The probe is set on the class, not on this window, and it captures the fixture. It reads
        // the flag at every call, so a test can switch plug-in mode halfway through.
        QVVantorelWindow::setPluginModeProbe([this] { return plugin; });
        window.setTitleBarView(bar);
    }
    // The probe outlives a single window, so it is cleared here; otherwise it would keep pointing
    // at a destroyed fixture.
    void TearDown() override { QVVantorelWindow::setPluginModeProbe({}); }

    // Declared before the window, so it is built first and destroyed after it.
    QVScopedManualClock clock;
    bool plugin = false;
    QVVantorelWindow window;
    QVVantorelTopBarView* bar = QVVantorelTopBarView::topBar();
};

TEST_F(VantorelWindowTest, ModeSizesCornersTitleBarAndMoving)
{
    struct Case {
        qint64 mode;
        QSize size;
        QSize minimum;
        QSize maximum;
        double bottomRight;
        bool titleBar;
        bool movable;
    };
    const Case cases[] = {
        {0, {452, 440}, {452, 440}, {452, 440}, 6, false, true},
        {1, {800, 600}, {800, 600}, {800, 600}, 30, true, true},
        {2, {1008, 760}, {1008, 760}, {1440, 900}, 30, true, false},
    };
    // The rows run on one window in turn, so modes 1 and 2 must also replace the limits, corners
    // and flags that the row before left behind.
    for (const Case& c : cases) {
        window.changeSizeMode(c.mode, false);
        EXPECT_EQ(window.size(), c.size) << c.mode;
        EXPECT_EQ(window.minSize().toSize(), c.minimum) << c.mode;
        EXPECT_EQ(window.maxSize().toSize(), c.maximum) << c.mode;
        // Halves are rounded by toPoint. For mode 2, x is (1440 - 1008) / 2 = 216 and y is 25 +
        // (875 - 760) / 2 = 82.5, which becomes 83.
        EXPECT_EQ(window.pos(), QPointF((1440 - c.size.width()) / 2.0, 25 + (875 - c.size.height()) / 2.0).toPoint())
            << c.mode;
        EXPECT_EQ(window.cornerRadii().bottomRight, c.bottomRight) << c.mode;
        EXPECT_EQ(window.cornerRadii().topLeft, 6) << c.mode;
        EXPECT_EQ(window.isTitleBarVisible(), c.titleBar) << c.mode;
        EXPECT_EQ(window.isMovableByWindowBackground(), c.movable) << c.mode;
        EXPECT_EQ(window.isMovable(), c.movable) << c.mode;
        // The ratio is held as a whole size, not as a quotient, and it is dereferenced here, so it
        // must be set in all three modes.
        EXPECT_EQ(*window.aspectRatio(), QSizeF(c.size)) << c.mode;
        EXPECT_EQ(window.isShowImportMoreButton(), c.mode != 0) << c.mode;
    }
    // An unknown mode leaves everything as it was.
    window.changeSizeMode(7, false);
    EXPECT_EQ(window.size(), QSize(1008, 760));
    EXPECT_EQ(window.cornerRadii().bottomRight, 30);
}

TEST_F(VantorelWindowTest, APositionPlacesTheFrameExactly)
{
    // A position given by the caller takes the place of centring and becomes the top-left corner
    // of the frame.
    window.changeSizeMode(1, false, QPointF(10, 40));
    EXPECT_EQ(window.pos(), QPoint(10, 40));
    window.updateWithContentSize(QSizeF(3000, 2000), false, QPointF(70, 80));
    EXPECT_EQ(window.geometry(), QRect(70, 80, 864, 576));
}

TEST_F(VantorelWindowTest, AnAnimatedPhotoFitWaitsATenthThenAnimatesOnTheClock)
{
    // Changes the mode without resizing, so the photo fit starts from the initial 452 x 440.
    window.setSizeMode(1);
    window.updateWithContentSize(QSizeF(3000, 2000), true);
    EXPECT_EQ(window.size(), QSize(452, 440)) << "nothing moves at once";
    ASSERT_TRUE(window.pendingFrame());
    clock.clock.advance(0.05);
    EXPECT_EQ(window.size(), QSize(452, 440));
    EXPECT_EQ(window.windowAnimator(), nullptr);
    // The clock now stands at 0.15 s, past the 0.1 s wait. The earlier step to 0.05 s showed that
    // no animator is made before that.
    clock.clock.advance(0.1);
    ASSERT_NE(window.windowAnimator(), nullptr) << "the animation started after 0.1 s";
    clock.clock.advance(0.1);
    const QSize mid = window.size();
    EXPECT_GT(mid.width(), 452);
    EXPECT_LT(mid.width(), 864);
    clock.clock.advance(0.5);
    // x is (1440 - 864) / 2 = 288, and y is 25 + (875 - 576) / 2 = 174.5, rounded to 175.
    EXPECT_EQ(window.geometry(), QRect(288, 175, 864, 576)) << "centred on the visible frame";
    EXPECT_EQ(window.minSize().toSize(), QSize(800, 576));
    EXPECT_EQ(window.maxSize().toSize(), QSize(864, 576));
    // Posted events run before the check, so a release left to the event loop has happened by
    // then.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.windowAnimator(), nullptr) << "the window drops its finished animator";
}

TEST_F(VantorelWindowTest, ASecondAnimationReplacesTheFirstAndAnUnanimatedChangeStopsIt)
{
    int firstDone = 0, secondDone = 0;
    window.animateFrame(QRectF(0, 0, 300, 300), 0.5, {}, [&] { ++firstDone; });
    clock.clock.advance(0.1);
    window.animateFrame(QRectF(0, 0, 600, 500), 0.5, {}, [&] { ++secondDone; });
    // One second is longer than both 0.5 s runs, so the first callback would have fired by now had
    // its animation survived.
    clock.clock.advance(1.0);
    EXPECT_EQ(firstDone, 0) << "a replaced animation calls back no more";
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(window.size(), QSize(600, 500));

    int thirdDone = 0;
    window.animateFrame(QRectF(0, 0, 300, 300), 0.5, {}, [&] { ++thirdDone; });
    // An unanimated change has to stop the running animation. Otherwise later ticks would pull the
    // window to 300 x 300 after the mode had set 452 x 440.
    window.changeSizeMode(0, false);
    clock.clock.advance(1.0);
    EXPECT_EQ(thirdDone, 0);
    EXPECT_EQ(window.size(), QSize(452, 440));
}

TEST_F(VantorelWindowTest, ZoomGrowsOnlyAWindowThatMayGrowAndComesBack)
{
    // Mode 0 has equal minimum and maximum sizes, which leaves zoom nothing to grow into.
    window.changeSizeMode(0, false);
    window.zoom();
    EXPECT_EQ(window.size(), QSize(452, 440)) << "a fixed window does not zoom";
    EXPECT_FALSE(window.isZoomed());
    window.changeSizeMode(2, false);
    // The whole geometry is kept, as the second zoom must restore the position as well as the
    // size.
    const QRect before = window.geometry();
    window.zoom();
    // The maximum is 1440 x 900, but the visible frame is 875 high, so the height is cut to 875.
    EXPECT_EQ(window.size(), QSize(1440, 875)) << "the main screen's size within the visible frame";
    window.zoom();
    EXPECT_EQ(window.geometry(), before);
}

TEST_F(VantorelWindowTest, TopControlsFollowPluginMode)
{
    window.changeSizeMode(1, false);
    EXPECT_TRUE(bar->showImportMoreButton());
    // Hiding the controls takes the import button along with the title bar. Showing them again
    // brings back the bar, while the button also depends on the plug-in probe.
    window.setTopConstrolsVisible(false);
    EXPECT_FALSE(window.isTitleBarVisible());
    EXPECT_FALSE(bar->showImportMoreButton());
    plugin = true;
    window.setTopConstrolsVisible(true);
    EXPECT_TRUE(window.isTitleBarVisible());
    EXPECT_FALSE(bar->showImportMoreButton()) << "never in plug-in mode";
    window.updateTopControlsVisibility(2);
    EXPECT_FALSE(bar->showImportMoreButton());
}

TEST_F(VantorelWindowTest, TheTitleBarIsKeptOnceAndInteractionReachesIt)
{
    // SetUp has already installed this bar, so a repeated call must not add it a second time.
    window.setTitleBarView(bar);
    EXPECT_EQ(window.titlebarContainer()->subviews().size(), 1);
    EXPECT_EQ(window.titlebarContainer()->zPosition(), 100);
    window.setUserInteractionEnabled(false);
    EXPECT_FALSE(bar->userInteractionEnabled());
    EXPECT_FALSE(window.roundedContentView()->userInteractionEnabled());
    auto* other = QVVantorelTopBarView::topBar();
    window.setTitleBarView(other);
    EXPECT_EQ(window.titleBarView(), other);
    EXPECT_EQ(bar->superview(), nullptr) << "the old bar leaves";
    // Deleted by hand once it has no superview, so the container no longer refers to it.
    delete bar;
    EXPECT_EQ(window.animatableViews().size(), 2) << "no import button without a type";
}

} // namespace
