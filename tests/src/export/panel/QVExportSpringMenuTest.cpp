/*
 * Checks the export menu by itself: its sizes, the way it grows the window to open, and when it
 * reports a choice to its delegate. The fixture pins the menu near the bottom-right corner of a
 * window too low for the open list and runs it on a manual clock. switchAndHandleMenu both opens
 * and closes, and a type is reported only after the collapse has ended, so tests call settle
 * before they read the delegate's lists.
 */
#include "export/panel/QVExportSpringMenu.h"
#include "ui/window/QVWindow.h"

#include "../../toolkit/ToolkitSpringTestSupport.h"
#include "../../toolkit/ToolkitTestSupport.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// A count above six gives all six, and 0 an empty list. Types skip 5, so a type is not always its
// row number: the last row, 5, has type 6.
QList<QVExportMenuItem> destinations(int count)
{
    const QList<QVExportMenuItem> all{{"disk", 0, {}, {}, "SafetoDisk", "SafetoDisk_selected"},
                                      {"flickr", 1, {}, {}, "flickr", "flickr_selected"},
                                      {"email", 2, {}, {}, "email", "email_selected"},
                                      {"facebook", 3, {}, {}, "Facebook", "Facebook_selected"},
                                      {"twitter", 4, {}, {}, "Twitter", "Twitter_selected"},
                                      {"SmugMug", 6, {}, {}, "Smugmug", "Smugmug_selected"}};
    return all.mid(0, count);
}

// Notes each reported type together with the menu's state at that moment. The two lists grow in
// step, so an index means the same report in both.
class RecordingDelegate : public QVExportSpringMenuDelegate {
public:
    QList<quint64> reported;
    QList<bool> expandedWhenReported;
    QVExportSpringMenu* menu = nullptr;
    void exportSpringMenuDidClickItemWithType(QVExportSpringMenu* m, quint64 type) override
    {
        reported << type;
        // True also while the menu is still moving, so false proves that the collapse was over.
        expandedWhenReported << (m->isExpanded() || m->isAnimating());
    }
};

// A window with the menu 11 pt from its bottom-right corner.
class ExportSpringMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QVWindow>();
        // 300 is less than the 330 that six destinations need, so opening the menu has to enlarge
        // the window.
        window->setFrame(QRectF(100, 400, 600, 300));
        auto* root = QVMakeView<QVView>();
        root->setBackgroundColor(QColor(60, 60, 60));
        window->setContentView(root);
        menu = QVMakeView<QVExportSpringMenu>();
        menu->setBackgroundColor(Qt::white);
        menu->setCornerRadius(22);
        menu->setCollapsedTitle("EXPORT");
        menu->setExpandedTitle("CANCEL");
        menu->setItems(destinations(6));
        menu->setDelegate(&delegate);
        // Placed as the begin view places it: 11 pt from the trailing and bottom edges.
        menu->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Added before the constraints below, which refer to its superview's edges.
        root->addSubview(menu);
        const QMap<QString, QVLayerView*> views{{"menu", menu}};
        QVLayoutConstraint::activateConstraints(
            QVLayoutConstraint::constraintsWithVisualFormat("H:[menu]-11-|", {}, views) +
            QVLayoutConstraint::constraintsWithVisualFormat("V:[menu]-11-|", {}, views));
        root->layoutSubtreeIfNeeded();
    }
    // After the springs rest, half a second more lets timed animations end, and the layout pass
    // then makes the frames final.
    void settle()
    {
        settleSprings(scoped.clock, {menu});
        scoped.clock.advance(0.5);
        window->contentView()->layoutSubtreeIfNeeded();
    }
    // The press, drag and release helpers are given scene points, not points in the view's own
    // coordinates.
    QPointF sceneCentreOf(QVLayerView* v) { return v->mapToScene(v->bounds().center()); }

    QVScopedManualClock scoped;
    std::unique_ptr<QVWindow> window;
    QVExportSpringMenu* menu = nullptr;
    RecordingDelegate delegate;
};

TEST_F(ExportSpringMenuTest, SizesOfBothStates)
{
    EXPECT_EQ(menu->contentSizeForState(true), QSizeF(250, 308)) << "6 × 44 + 44";
    // The label's size includes its offset, so taking the offset off leaves the bare text width in
    // whatever font is in use.
    const double text = menu->collapsedLabel()->intrinsicContentSize().width() - menu->collapsedLabel()->sizeOffset().x();
    // Makes the label exactly 80 wide on any machine: a text of 52 gets an offset of 28. The pill
    // can then be checked against a fixed 132.
    menu->collapsedLabel()->setSizeOffset(QPointF(80 - text, 10));
    EXPECT_EQ(menu->contentSizeForState(false), QSizeF(132, 44)) << "an 80 pt title";
    menu->setItems({});
    EXPECT_EQ(menu->contentSizeForState(true), QSizeF(250, 44)) << "no destinations";
}

TEST_F(ExportSpringMenuTest, OpensUpwardsGrowingTheWindowAndRestoresIt)
{
    const QRectF before = window->frame();
    const QRectF pill = menu->frame();
    std::optional<bool> resizableWhileClosing;
    menu->switchAndHandleMenu(QVExportTypeNone);
    settle();
    EXPECT_TRUE(menu->isExpanded());
    EXPECT_EQ(menu->frame().size(), QSizeF(250, 308));
    // The window goes from y 400 and height 300 to y 370 and height 330, with its bottom edge
    // still at 700.
    EXPECT_EQ(window->frame(), QRectF(before.x(), before.bottom() - 330, before.width(), 330))
        << "44 + 264 + 22, grown upwards";
    EXPECT_TRUE(delegate.reported.isEmpty()) << "opening reports nothing";
    EXPECT_DOUBLE_EQ(menu->menuContentView()->frame().x(), 0) << "the list has slid in";
    // Works out as (339, 11): the gap of 11 above the open menu equals the one below it.
    EXPECT_EQ(menu->frame(), QRectF(600 - 11 - 250, 330 - 11 - 308, 250, 308)) << "still 11 pt from the corner";
    EXPECT_FALSE(menu->menuContentView()->itemViews()[0]->imageView()->image().isNull()) << "the row's icon";
    menu->menuContentView()->itemViews()[2]->setHighlighted(true);
    renderForReview(*window->contentView(), "export-menu-open");
    menu->menuContentView()->itemViews()[2]->setHighlighted(false);

    menu->switchAndHandleMenu(QVExportTypeNone);
    // A single frame, so that the next line reads the window in the middle of closing, when it
    // must not be resizable.
    scoped.clock.advance(1.0 / 60);
    resizableWhileClosing = window->isResizable();
    settle();
    EXPECT_EQ(resizableWhileClosing, false);
    EXPECT_TRUE(window->isResizable());
    EXPECT_EQ(window->frame(), before);
    // The remembered frame is cleared once the window has its old size back.
    EXPECT_EQ(menu->previewWindowFrame(), QRectF());
    EXPECT_EQ(menu->frame().size(), pill.size());
    // Only the closing shows up here, as one report of no choice.
    EXPECT_EQ(delegate.reported, (QList<quint64>{QVExportTypeNone}));
}

TEST_F(ExportSpringMenuTest, RowChoiceIsReportedAfterTheCollapse)
{
    menu->switchAndHandleMenu(QVExportTypeNone);
    settle();
    QVExportMenuContentView* list = menu->menuContentView();
    ASSERT_EQ(list->itemViews().size(), 6);
    EXPECT_EQ(list->itemViews()[2]->titleLabel()->title(), "EMAIL");

    // Drag from row 0 to row 2, release there.
    pressAt(*list, sceneCentreOf(list->itemViews()[0]));
    EXPECT_TRUE(list->itemViews()[0]->isHighlighted());
    dragTo(*list, sceneCentreOf(list->itemViews()[2]));
    EXPECT_FALSE(list->itemViews()[0]->isHighlighted());
    EXPECT_TRUE(list->itemViews()[2]->isHighlighted());
    // The release over row 2 starts the collapse and settles the choice, but the delegate hears of
    // type 2 only when the menu has closed.
    releaseAt(*list, sceneCentreOf(list->itemViews()[2]));
    EXPECT_TRUE(delegate.reported.isEmpty()) << "not before the collapse";
    settle();
    EXPECT_EQ(delegate.reported, (QList<quint64>{2}));
    EXPECT_EQ(delegate.expandedWhenReported, (QList<bool>{false}));
}

// The press that opens the menu shrinks its title; once the menu is closed
// again the title is back at its full size, centred, as before the press.
TEST_F(ExportSpringMenuTest, TitleIsWholeAndCentredAgainAfterAPressOpensTheMenu)
{
    menu->setCollapsedTitle("EXPORT 2 PHOTOS");
    window->contentView()->layoutSubtreeIfNeeded();
    QVLabel* title = menu->collapsedLabel();
    // Taken after the longer title has been laid out, since a new title changes the label's frame.
    const QRectF rest = title->frame();
    const QImage before = renderForReview(*window->contentView(), "export-menu-title-before");

    pressAt(*menu, sceneCentreOf(menu));
    scoped.clock.advance(0.2);
    EXPECT_LT(title->modelValue("transform.scale.x").toDouble(), 1.0) << "the press shrinks the title";
    releaseAt(*menu, sceneCentreOf(menu));
    settle();
    ASSERT_TRUE(menu->isExpanded());
    menu->switchAndHandleMenu(QVExportTypeNone);
    settle();
    ASSERT_FALSE(menu->isExpanded());

    EXPECT_DOUBLE_EQ(title->modelValue("transform.scale.x").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(title->modelValue("transform.scale.y").toDouble(), 1.0);
    EXPECT_EQ(title->frame(), rest);
    const QImage after = renderForReview(*window->contentView(), "export-menu-title-after");
    // Image equality covers size as well as pixels, so a window left enlarged would fail here too.
    EXPECT_EQ(after, before);
}

TEST_F(ExportSpringMenuTest, ReleaseOutsideEveryRowChoosesNothing)
{
    menu->switchAndHandleMenu(QVExportTypeNone);
    settle();
    QVExportMenuContentView* list = menu->menuContentView();
    pressAt(*list, sceneCentreOf(list->itemViews()[1]));
    // Left of the list, where there is no row. Dragging there must clear the highlight, and
    // letting go must neither choose nor cancel.
    const QPointF outside = list->mapToScene(QPointF(-30, 10));
    dragTo(*list, outside);
    EXPECT_EQ(list->highlightedItemView(), nullptr);
    releaseAt(*list, outside);
    settle();
    EXPECT_TRUE(menu->isExpanded()) << "the menu stays open";
    EXPECT_TRUE(delegate.reported.isEmpty());
}

TEST_F(ExportSpringMenuTest, HoverHighlightsOneRowAndLeavingClearsIt)
{
    menu->switchAndHandleMenu(QVExportTypeNone);
    settle();
    QVExportMenuContentView* list = menu->menuContentView();
    QGraphicsSceneHoverEvent move(QEvent::GraphicsSceneHoverMove);
    move.setScenePos(sceneCentreOf(list->itemViews()[4]));
    // The hover event goes to the menu, which has to find the row under the scene point itself.
    menu->mouseMoved(&move);
    EXPECT_EQ(list->highlightedItemView(), list->itemViews()[4]);
    EXPECT_EQ(list->itemViews()[4]->titleLabel()->titleColor(), QColor(Qt::white));
    EXPECT_EQ(list->itemViews()[4]->backgroundColor(), QColor(Qt::black));
    // At y 298 of 308, below the six rows, which take up 264.
    move.setScenePos(menu->mapToScene(QPointF(100, menu->bounds().height() - 10))); // the CANCEL band
    menu->mouseMoved(&move);
    EXPECT_EQ(list->highlightedItemView(), nullptr);
    // Each row keeps its own highlight flag, so the list's empty pointer alone would not show that
    // every row was cleared.
    for (auto* row : list->itemViews())
        EXPECT_FALSE(row->isHighlighted());
}

TEST_F(ExportSpringMenuTest, RefusedSwitchReportsNothing)
{
    // Both overrides are needed: the first says that the delegate wants to be asked, the second
    // answers no.
    class Refusing : public RecordingDelegate {
    public:
        bool respondsToShouldStartAnimation() const override { return true; }
        bool springMenuShouldStartAnimation(QVSpringMenu*) override { return false; }
    } refusing;
    menu->setDelegate(&refusing);
    // Passes a real type, so a report sent in spite of the refusal would appear in the list.
    menu->switchAndHandleMenu(3);
    settle();
    EXPECT_FALSE(menu->isExpanded());
    EXPECT_TRUE(refusing.reported.isEmpty());
}

TEST(ExportMenuRows, TitlesFollowTheInterfaceDirection)
{
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // Set before the menu is made, so that its labels and rows are built under this direction.
        QGuiApplication::setLayoutDirection(direction);
        // Never added to a window, so the test owns the menu and frees it at the end of each
        // round.
        std::unique_ptr<QVExportSpringMenu> menu(QVMakeView<QVExportSpringMenu>());
        menu->setItems(destinations(2));
        const quint64 expected = direction == Qt::RightToLeft ? QVLabel::AlignmentRight : QVLabel::AlignmentLeft;
        EXPECT_EQ(menu->expandedLabel()->alignment(), expected);
        EXPECT_EQ(menu->menuContentView()->itemViews()[1]->titleLabel()->alignment(), expected);
    }
    // Application-wide state, put back so that later tests lay out left to right.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
