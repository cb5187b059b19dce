// The title bar: the import button's rule, its two types, the title, the
// menu and the double click; rendered to <build>/renders/ for review.
#include "window/base/QVOverlayedViewController.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include "../toolkit/ToolkitTestSupport.h"
#include "toolkit/images/QVButton.h"
#include "ui/animation/QVAnimationClock.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

struct Delegate : QVVantorelTopBarViewDelegate {
    int clicks = 0;
    void didClickImportMoreButton(QVVantorelTopBarView*) override { ++clicks; }
};

// Gives each test a bar 800 wide with a type 1 import button, and two flags the bar reads through
// its state probes. Flipping a flag changes what the bar sees at its next layout.
class TopBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The probes are static, so they belong to the class and not to this bar, and they capture
        // the fixture. TearDown has to replace them with empty ones, or they would outlive the
        // fixture they point to.
        QVVantorelTopBarView::setStateProbes([this] { return plugin; }, [this] { return exporting; });
        bar.reset(QVVantorelTopBarView::topBarWithMenu(&menu));
        bar->setTitle("Vantorel");
        bar->setImportButtonType(1);
        bar->setFrame(QRectF(0, 0, 800, QVVantorelTopBarView::kHeight));
    }
    void TearDown() override { QVVantorelTopBarView::setStateProbes({}, {}); }
    // Forces a layout before reading the visibility, since the rule is applied during layout and
    // changing a probe flag does not itself request one.
    bool shows()
    {
        bar->setNeedsLayout();
        bar->layoutSubtreeIfNeeded();
        return bar->isImportMoreButtonVisible();
    }

    // Members are destroyed in reverse order, so the bar goes before the menu and the clock it was
    // built with.
    QVScopedManualClock clock;
    bool plugin = false;
    bool exporting = false;
    QMenu menu;
    std::unique_ptr<QVVantorelTopBarView> bar;
};

TEST(QVVantorelTopBarRule, TheImportButtonShowsOnlyWhenAskedFitsAndNothingForbidsIt)
{
    struct Case {
        bool asked;
        double width, room;
        bool plugin, exporting;
        bool shows;
    };
    // The first row is the only one that shows the button; the others each change one input of it.
    // The width must be above zero and strictly less than the room: 120 in 200 fits, 120 in 120
    // does not.
    const Case cases[] = {
        {true, 120, 200, false, false, true},
        {false, 120, 200, false, false, false},
        {true, 120, 120, false, false, false}, // exactly the room does not fit
        {true, 0, 200, false, false, false},   // no button
        {true, 120, 200, true, false, false},
        {true, 120, 200, false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVVantorelTopBarView::importMoreButtonShouldShow(c.asked, c.width, c.room, c.plugin, c.exporting),
                  c.shows)
            << c.asked << " " << c.width << " " << c.room << " " << c.plugin << " " << c.exporting;
}

TEST_F(TopBarTest, AHideRequestHoldsAcrossLayoutsAndTheRulesApplyAtEachLayout)
{
    EXPECT_FALSE(shows()) << "hidden until asked";
    bar->setShowImportMoreButton(true);
    EXPECT_TRUE(shows());
    bar->setShowImportMoreButton(false);
    EXPECT_FALSE(shows()) << "the next layout keeps it hidden";
    bar->setShowImportMoreButton(true);
    exporting = true;
    EXPECT_FALSE(shows());
    exporting = false;
    plugin = true;
    EXPECT_FALSE(shows());
    plugin = false;
    // The request stays in force while the bar is too narrow, so widening it again below brings
    // the button back without asking anew.
    bar->setFrame(QRectF(0, 0, 300, QVVantorelTopBarView::kHeight));
    EXPECT_FALSE(shows()) << "too narrow for the button";
    bar->setFrame(QRectF(0, 0, 800, QVVantorelTopBarView::kHeight));
    EXPECT_TRUE(shows());
}

TEST_F(TopBarTest, ButtonTypesTitleAndDelegate)
{
    QVLayerView* first = bar->importMoreButton();
    ASSERT_NE(first, nullptr);
    bar->setImportButtonType(1);
    EXPECT_EQ(bar->importMoreButton(), first) << "the same type keeps the button";
    bar->setImportButtonType(2);
    EXPECT_NE(bar->importMoreButton(), first);
    // The new button replaces the old one in the container; two subviews here would mean both
    // types are drawn over each other.
    EXPECT_EQ(bar->importMoreButtonContainer()->subviews().size(), 1);
    // A type without a button leaves a null button and takes its key out of the animatable views,
    // so callers have to check for both. The title and window button keys stay.
    bar->setImportButtonType(5);
    EXPECT_EQ(bar->importMoreButton(), nullptr);
    EXPECT_FALSE(bar->animatableViews().contains(QVVantorelTopBarView::kImportButtonKey));
    EXPECT_TRUE(bar->animatableViews().contains(QVVantorelTopBarView::kTitleButtonKey));
    EXPECT_TRUE(bar->animatableViews().contains(QVVantorelTopBarView::kWindowButtonsKey));

    Delegate delegate;
    bar->setDelegate(&delegate);
    // The button is made after the delegate was set, so the click also proves that a newly made
    // button is connected.
    bar->setImportButtonType(1);
    static_cast<QVAbstractButton*>(bar->importMoreButton())->performClick();
    EXPECT_EQ(delegate.clicks, 1);

    const QString title = bar->title();
    bar->setTitle(title);
    EXPECT_EQ(bar->vantorelButton()->title(), "Vantorel");
    bar->setTitle("A much longer window title");
    bar->layoutSubtreeIfNeeded();
    EXPECT_GT(bar->vantorelButton()->frame().width(), 120);
    // Half of the bar's 800 width. The longer title has to grow to both sides instead of pushing
    // to the right.
    EXPECT_NEAR(bar->vantorelButton()->frame().center().x(), 400, 1) << "the title stays centred";
    bar->setShowTitle(false);
    EXPECT_TRUE(bar->vantorelButton()->isHidden());
    EXPECT_TRUE(bar->arrowImage()->isHidden());
}

// A click on the arrow beside the title opens the window's menu, as one on the title does.
TEST_F(TopBarTest, AClickOnTheArrowOpensTheMenu)
{
    menu.addAction("Start Over");
    QGraphicsScene scene;
    scene.addItem(bar.get());
    bar->layoutSubtreeIfNeeded();
    QVLayerView* arrow = bar->arrowImage();
    ASSERT_FALSE(arrow->isHidden());
    // The click point is taken through the scene, so the hit test below would notice another item
    // lying over the arrow.
    const QPointF centre = arrow->mapToScene(arrow->bounds().center());
    EXPECT_EQ(scene.itemAt(centre, QTransform()), arrow) << "the arrow is what the click lands on";

    for (auto type : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
        QGraphicsSceneMouseEvent event(type);
        event.setButton(Qt::LeftButton);
        // On release the left button is already up: button() still names it, while buttons() no
        // longer contains it.
        event.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
        event.setScenePos(centre);
        event.setPos(arrow->bounds().center());
        scene.sendEvent(arrow, &event);
        EXPECT_TRUE(event.isAccepted());
    }
    // The menu has to open without blocking; a call that waited for a choice would never return to
    // this line.
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    // A scene deletes the items it still holds. The bar belongs to the fixture's unique_ptr, so it
    // must be taken out before the scene goes out of scope, or it would be deleted twice.
    scene.removeItem(bar.get());
}

TEST_F(TopBarTest, RendersWithBothImportButtons)
{
    bar->setShowImportMoreButton(true);
    QImage text = renderForReview(*bar, "topbar-text-button");
    EXPECT_TRUE(bar->isImportMoreButtonVisible());
    bar->setImportButtonType(2);
    bar->setShowImportMoreButton(true);
    bar->setNeedsLayout();
    QImage rounded = renderForReview(*bar, "topbar-rounded-button");
    // The image is twice the bar's 800 width, and the same factor gives 72 for a height of 36.
    EXPECT_EQ(text.size(), QSize(1600, 72));
    EXPECT_NE(text, rounded);
}

TEST(QVOverlayedViewController, DimsToSixTenthsAndClearsLettingTheMouseThrough)
{
    QVScopedManualClock clock;
    QVOverlayedViewController screen;
    QVLayerView* root = screen.view();
    root->setFrame(QRectF(0, 0, 200, 100));
    QVView* overlay = screen.transparentOverlayView();
    EXPECT_EQ(overlay->superview(), root);
    EXPECT_EQ(overlay->alphaValue(), 0);
    EXPECT_FALSE(overlay->userInteractionEnabled()) << "clear, the mouse goes through";
    screen.showOverlay(true);
    // A repeated request must not dim twice or start over from clear; the overlay still ends at
    // 0.6.
    screen.showOverlay(true);
    // The fade follows the manual clock, so moving it past the end finishes the fade without real
    // waiting.
    clock.clock.advance(2.0);
    EXPECT_NEAR(overlay->alphaValue(), 0.6, 1e-6);
    EXPECT_TRUE(overlay->userInteractionEnabled());
    // Losing the child's focus clears the overlay just as an explicit hide would.
    screen.childViewControllerDidChangeFocus(nullptr, false);
    clock.clock.advance(2.0);
    EXPECT_NEAR(overlay->alphaValue(), 0, 1e-6);

    // Below the panel: the panel stays bright above the dim view.
    auto* panelBranch = QVMakeView<QVView>();
    root->addSubview(panelBranch);
    auto* panel = QVMakeView<QVView>();
    panelBranch->addSubview(panel);
    // The panel is a grandchild of the root. The overlay therefore has to go below panelBranch,
    // the root's own child that contains the panel; a lower index among the subviews is drawn
    // first.
    screen.showOverlay(true, panel);
    const QList<QVLayerView*> order = root->subviews();
    EXPECT_LT(order.indexOf(overlay), order.indexOf(panelBranch));
    screen.showOverlay(false);
    EXPECT_LT(root->subviews().indexOf(overlay), root->subviews().indexOf(panelBranch)) << "it stays there";
}

} // namespace
