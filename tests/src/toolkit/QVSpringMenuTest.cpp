/*
 * Expands and collapses spring menus on a manual clock and checks the frames, the spring settings
 * and the order of the calls around a switch. A logging menu, a logging delegate and a
 * notification observer write into one shared list, so calls from different objects can be
 * compared as a single sequence. The container tests add a root view with constraints, because
 * there the size reaches the frame and the content through layout. Refused switches, null content
 * and both layout directions are covered as well.
 */
#include "ToolkitSpringTestSupport.h"
#include "ToolkitTestSupport.h"
#include "foundation/QVNotificationCenter.h"
#include "toolkit/springmenu/QVSpringMenu.h"
#include "ui/layout/QVLayoutHelpers.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Logs every hook and delegate call into one list, so their order shows.
class LoggingMenu : public QVSpringMenu {
public:
    QStringList* log = nullptr;
    // The collapsed size equals the frame the fixture sets, so a collapse has to lead back to
    // exactly the starting frame.
    QSizeF contentSizeForState(bool expanded) const override { return expanded ? QSizeF(200, 120) : QSizeF(60, 30); }
    void onWillBeginExpanding() override
    {
        // The state is logged before the base class runs, and it must still read 0: the menu
        // counts as expanded only once the spring has finished.
        log->append(QStringLiteral("willExpand expanded=%1").arg(isExpanded()));
        QVSpringMenu::onWillBeginExpanding();
    }
    void onWillBeginCollapsing() override
    {
        log->append("willCollapse");
        QVSpringMenu::onWillBeginCollapsing();
    }
    // Logs the animating flag to show that it is already cleared when the hook runs.
    void onDidFinishExpanding() override { log->append(QStringLiteral("didExpand animating=%1").arg(isAnimating())); }
    void onDidFinishCollapsing() override { log->append("didCollapse"); }
};

// Records the delegate's side of a switch. An empty allow means that the delegate does not answer
// the question, so the menu goes ahead unasked; true or false is an answer. Reading *allow relies
// on the menu asking respondsToShouldStartAnimation() first.
class LoggingMenuDelegate : public QVSpringMenuDelegate {
public:
    QStringList* log = nullptr;
    std::optional<bool> allow;
    int steps = 0;
    bool respondsToShouldStartAnimation() const override { return allow.has_value(); }
    bool springMenuShouldStartAnimation(QVSpringMenu*) override { return *allow; }
    void springMenuWillBeginAnimating(QVSpringMenu* m) override
    {
        log->append(QStringLiteral("d:will expanded=%1").arg(m->isExpanded()));
    }
    void springMenuDidFinishAnimating(QVSpringMenu* m) override
    {
        log->append(QStringLiteral("d:did expanded=%1").arg(m->isExpanded()));
    }
    void springMenuDidAnimateToFrame(QVSpringMenu*, const QRectF&) override
    {
        // The number of steps depends on the spring, so just the first is logged. The counter is
        // never reset, so a second switch in the same test adds no step entry.
        if (steps++ == 0)
            log->append("d:step");
    }
};

class SpringMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        menu = QVMakeView<LoggingMenu>();
        owner.reset(menu);
        menu->log = &log;
        // The right edge lies at 360. Growing to 200 by 120 from the top-right corner keeps that
        // edge and y 10, so the expanded frame starts at 360 - 200 = 160.
        menu->setFrame(QRectF(300, 10, 60, 30));
        menu->layoutSubtreeIfNeeded();
        delegate.log = &log;
        menu->setDelegate(&delegate);
        token = QVNotificationCenter::defaultCenter().addObserver(
            QVSpringViewWillChangeState, QVariant::fromValue<QObject*>(menu), [this](const QVNotification&) {
                log.append("notification");
            });
    }
    void settle() { settleSprings(scoped.clock, {menu}); }

    QVScopedManualClock scoped;
    QStringList log;
    LoggingMenu* menu = nullptr;
    std::unique_ptr<LoggingMenu> owner;
    LoggingMenuDelegate delegate;
    QVObserverToken token;
};

TEST_F(SpringMenuTest, ExpandsAndCollapsesWithHooksInOrder)
{
    // An optional tells a completion that never ran from one that ran with false. The collapse
    // below reuses it, so it has to change from true to false.
    std::optional<bool> completed;
    menu->switchExpanded([&](bool expanded) {
        log.append("completion");
        completed = expanded;
    });
    EXPECT_TRUE(menu->isAnimating());
    EXPECT_EQ(menu->springParams()->targetSize(), QSizeF(200, 120));
    // Expanding runs at speed 10 with a bounce of 10; collapsing runs at 20 without any bounce.
    EXPECT_EQ(menu->springParams()->speed(), 10);
    EXPECT_EQ(menu->springParams()->bounciness(), 10);
    settle();
    EXPECT_EQ(log, (QStringList{"d:will expanded=0", "notification", "willExpand expanded=0", "d:step",
                                "d:did expanded=1", "didExpand animating=0", "completion"}));
    EXPECT_EQ(completed, true);
    EXPECT_TRUE(menu->isExpanded());
    EXPECT_FALSE(menu->isAnimating());
    // Anchored at the top-right under a left-to-right interface: grows to the left.
    EXPECT_EQ(menu->frame(), QRectF(160, 10, 200, 120));

    log.clear();
    menu->switchExpanded([&](bool expanded) { completed = expanded; });
    // The collapse starts from the expanded size, so original and target swap roles compared with
    // the first switch.
    EXPECT_EQ(menu->springParams()->originalSize(), QSizeF(200, 120));
    EXPECT_EQ(menu->springParams()->targetSize(), QSizeF(60, 30)) << "back to the size before expanding";
    EXPECT_EQ(menu->springParams()->speed(), 20);
    EXPECT_EQ(menu->springParams()->bounciness(), 0);
    EXPECT_EQ(menu->springParams()->anchor(), QPointF(1, 0));
    settle();
    EXPECT_EQ(completed, false);
    EXPECT_EQ(menu->frame(), QRectF(300, 10, 60, 30));
    EXPECT_EQ(log.last(), "didCollapse");
}

TEST_F(SpringMenuTest, RefusedSwitchesDoNothing)
{
    int calls = 0;
    menu->switchExpanded();
    // The first switch is still running, so this one is dropped along with its block. The block is
    // not kept for later, which is why the count is still 0 after settling.
    menu->switchExpanded([&](bool) { ++calls; });
    settle();
    EXPECT_EQ(calls, 0) << "a switch while one runs is refused and never completes";
    EXPECT_TRUE(menu->isExpanded());

    log.clear();
    delegate.allow = false;
    menu->switchExpanded([&](bool) { ++calls; });
    // The delegate's refusal comes before everything else: no hook, no delegate announcement and
    // no notification may appear.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(menu->isAnimating());
    // Pressing asks the delegate too, so a menu that may not switch does not react to the mouse
    // down, and the release after it starts nothing.
    pressAt(*menu, menu->mapToScene(QPointF(5, 5)));
    EXPECT_TRUE(QVSpringEngine::animationKeys(menu).isEmpty()) << "no press spring either";
    releaseAt(*menu, menu->mapToScene(QPointF(5, 5)));
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(menu->isExpanded());
}

TEST_F(SpringMenuTest, ClickPressesThenSwitches)
{
    delegate.allow = true;
    // The centre of the collapsed 60 by 30 menu.
    const QPointF inside = menu->mapToScene(QPointF(30, 15));
    pressAt(*menu, inside);
    EXPECT_FALSE(menu->clickAnimationKey().isEmpty());
    // A release inside performs the switch. The press spring has to go at that moment, or two
    // springs would work on the same frame.
    releaseAt(*menu, inside);
    EXPECT_TRUE(menu->clickAnimationKey().isEmpty()) << "the switch removes the press spring";
    EXPECT_TRUE(menu->isAnimating());
    settle();
    EXPECT_TRUE(menu->isExpanded());
}

// An anchor x of 1 is the right edge and 0 the left. The menu and the container use opposite
// sides, and both swap when the direction changes. The views are built after the direction is set
// for their row.
TEST(SpringMenuAnchors, FollowTheLayoutDirection)
{
    struct Row {
        Qt::LayoutDirection direction;
        QPointF menu, container;
    };
    for (const Row& row : {Row{Qt::LeftToRight, {1, 0}, {0, 0}}, Row{Qt::RightToLeft, {0, 0}, {1, 0}}}) {
        QGuiApplication::setLayoutDirection(row.direction);
        std::unique_ptr<QVSpringMenu> menu(QVMakeView<QVSpringMenu>());
        std::unique_ptr<QVHorizontalRoundedSpringContainer> container(QVMakeView<QVHorizontalRoundedSpringContainer>());
        EXPECT_EQ(menu->menuAnchor(), row.menu);
        EXPECT_EQ(menu->clickParams()->anchor(), row.menu);
        EXPECT_EQ(container->menuAnchor(), row.container);
        EXPECT_EQ(container->originalParams()->anchor(), row.container);
    }
    // The direction applies to the whole application, so it is put back for the tests that follow.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Constraints hold the container's left and top at 20 in the root, and its size comes from the
// container itself. A size change therefore shows in the frame only after a layout pass.
class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.setFrame(QRectF(0, 0, 600, 200));
        container = QVMakeView<QVHorizontalRoundedSpringContainer>();
        container->setExpandedHeight(81);
        container->setBackgroundColor(QColor(59, 59, 59));
        root.addSubview(container);
        container->setTranslatesAutoresizingMaskIntoConstraints(false);
        root.addConstraint(QVLayoutConstraint::constraintWithItem(container, QVLayoutAttribute::Left,
                                                                  QVLayoutRelation::Equal, &root,
                                                                  QVLayoutAttribute::Left, 1, 20));
        root.addConstraint(QVLayoutConstraint::constraintWithItem(container, QVLayoutAttribute::Top,
                                                                  QVLayoutRelation::Equal, &root,
                                                                  QVLayoutAttribute::Top, 1, 20));
        root.setBackgroundColorForTest();
        root.layoutSubtreeIfNeeded();
    }
    // Lays out after every step so that the frame follows the spring, and once more at the end,
    // which also covers the case where nothing was animating. The limit of 600 steps is 10 s.
    void settle()
    {
        for (int i = 0; i < 600 && !QVSpringEngine::animationKeys(container).isEmpty(); ++i) {
            scoped.clock.advance(1.0 / 60);
            root.layoutSubtreeIfNeeded();
        }
        root.layoutSubtreeIfNeeded();
    }
    struct Root : QVLayerView {
        void setBackgroundColorForTest() { setLayerBackgroundColor(QColor(20, 20, 20)); }
    } root;
    QVScopedManualClock scoped;
    QVHorizontalRoundedSpringContainer* container = nullptr;
};

TEST_F(ContainerTest, CollapsedPillExpandsSidewaysAndBack)
{
    EXPECT_EQ(container->frame(), QRectF(20, 20, 44, 44));
    // Half of the height of 44. After expanding to 81 the radius is 40.5, so it has to be updated
    // along with the size.
    EXPECT_DOUBLE_EQ(container->layerCornerRadius(), 22) << "pill shape";
    EXPECT_FALSE(container->contentView()->userInteractionEnabled());
    renderForReview(root, "spring_container_collapsed", 1.0);

    container->switchExpanded();
    EXPECT_EQ(container->springParams()->speed(), 20);
    EXPECT_EQ(container->springParams()->bounciness(), 10);
    // Stops in the middle of the spring, because content that caught up only at the end would pass
    // a check made after settling.
    scoped.clock.advance(0.1);
    root.layoutSubtreeIfNeeded();
    EXPECT_EQ(container->contentView()->frame().size(), container->frame().size()) << "content follows each step";
    EXPECT_EQ(container->contentViewWidthC()->constant(), container->frame().width());
    settle();
    // Left and top stay at 20 while the width grows to the right, which is the container's anchor
    // in a left-to-right interface.
    EXPECT_EQ(container->frame(), QRectF(20, 20, 465, 81));
    EXPECT_TRUE(container->contentView()->userInteractionEnabled());
    EXPECT_DOUBLE_EQ(container->layerCornerRadius(), 40.5);
    renderForReview(root, "spring_container_expanded", 1.0);

    container->switchExpanded();
    EXPECT_FALSE(container->contentView()->userInteractionEnabled()) << "off from the start of the collapse";
    EXPECT_EQ(container->springParams()->speed(), 30);
    EXPECT_EQ(container->springParams()->bounciness(), 0);
    settle();
    EXPECT_EQ(container->frame(), QRectF(20, 20, 44, 44));
}

TEST_F(ContainerTest, ContentIsPinnedOrCentred)
{
    // Null content is ignored and leaves no subview behind.
    container->addContentWithFitToSize(nullptr);
    container->addContentWithAlignCenter(nullptr);
    EXPECT_TRUE(container->contentView()->subviews().isEmpty());

    auto* filling = QVMakeView<QVView>();
    container->addContentWithFitToSize(filling);
    auto* centred = QVMakeView<QVView>();
    // The centred view gets its size from constraints, so the autoresizing mask must not add
    // constraints of its own.
    centred->setTranslatesAutoresizingMaskIntoConstraints(false);
    QVSetFixedSize(centred, QSizeF(10, 10));
    container->addContentWithAlignCenter(centred, 3, -2);
    root.layoutSubtreeIfNeeded();
    EXPECT_EQ(filling->frame(), QRectF(0, 0, 44, 44));
    // (44 - 10) / 2 = 17 is the centred origin; the offsets 3 and -2 move it to (20, 15).
    EXPECT_EQ(centred->frame(), QRectF(20, 15, 10, 10));

    // Removing detaches the views without deleting them, so the test deletes both itself.
    container->removeContent();
    EXPECT_TRUE(container->contentView()->subviews().isEmpty());
    delete filling;
    delete centred;
}

} // namespace
