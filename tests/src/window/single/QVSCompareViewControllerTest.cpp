// The before/after compare: where the split factor puts the line, how a drag
// turns back into a factor, and the curtain that sweeps the line in.
#include "../../toolkit/ToolkitSpringTestSupport.h"
#include "../../toolkit/ToolkitTestSupport.h"
#include "toolkit/images/QVImageView.h"
#include "ui/spring/QVSpringEngine.h"
#include "window/single/QVExportSingleImageAnimator.h"
#include "window/single/QVSImageViewController.h"
#include "window/single/QVSSplitLineView.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

struct Direction {
    explicit Direction(Qt::LayoutDirection d) { QGuiApplication::setLayoutDirection(d); }
    ~Direction() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

// A compare of the given size with a line container of lvw and the theme's 6-point line.
std::unique_ptr<QVSImageViewController> makeCompare(double width, double lvw)
{
    auto vc = std::make_unique<QVSImageViewController>();
    vc->view()->setFrame(QRectF(0, 0, width, 500));
    vc->setSplitLineContainerWidth(lvw);
    vc->setCurtainEnabled(true);
    vc->view()->layoutSubtreeIfNeeded();
    return vc;
}

double lineCentre(QVSCompareViewController& vc)
{
    const QRectF f = vc.splitLineContainer()->frame();
    return f.x() + f.width() / 2;
}

// The worked example (W = 1000, lvw = 30, lw = 6) holds in both directions:
// the factor measures from the left edge, so right-to-left gives the same
// constants instead of mirrored ones.
TEST(QVSCompareViewControllerTest, FactorAndDragFollowTheWorkedExampleInBothDirections)
{
    for (Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(d == Qt::LeftToRight ? "left-to-right" : "right-to-left");
        Direction direction(d);
        auto vc = makeCompare(1000, 30);
        EXPECT_EQ(vc->positionRange(), (QVSPositionRange{30, 970}));
        // Down the photo from below the window's title bar to the bottom edge.
        EXPECT_EQ(vc->splitLineContainer()->frame().top(), 36);
        EXPECT_EQ(vc->splitLineContainer()->frame().bottom(), 500);
        vc->setSplitFactor(0.5);
        EXPECT_EQ(vc->sLineCenterXConstraint()->constant(), 15);
        vc->view()->layoutSubtreeIfNeeded();
        EXPECT_EQ(lineCentre(*vc), 515);

        struct Row {
            double x, factor, constant;
        } rows[] = {{700, 670.0 / 970, 200}, {2000, 1.0, 497}, {-500, -30.0 / 970, -497}};
        for (const Row& r : rows) {
            vc->updateScaleFactorWithSplitLinePosition(r.x);
            EXPECT_DOUBLE_EQ(vc->splitFactor(), r.factor) << r.x;
            EXPECT_EQ(vc->sLineCenterXConstraint()->constant(), r.constant) << r.x;
        }
    }
}

// A real press and drag on the line's tracking view puts the line's centre
// under the pointer, for every pixel (rounding, not flooring, the factor).
TEST(QVSCompareViewControllerTest, DraggedLineLandsUnderThePointerAndDoubleClickResets)
{
    for (Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        Direction direction(d);
        auto vc = makeCompare(1000, 30);
        QVMouseEventTrackingView* tracker = vc->splitLineMouseTrackingView();
        const double start = lineCentre(*vc);
        // The resting place: a third from the left, two thirds under right-to-left.
        EXPECT_NEAR(start, d == Qt::LeftToRight ? 30 + 970 / 3.0 : 30 + 970 * 2 / 3.0, 1);
        pressAt(*tracker, QPointF(start, 200));
        for (int x : {101, 333, 517, 700, 899}) {
            dragTo(*tracker, QPointF(x, 200));
            vc->view()->layoutSubtreeIfNeeded();
            EXPECT_EQ(lineCentre(*vc), x);
        }
        releaseAt(*tracker, QPointF(899, 200));

        auto dbl = makeMouseEvent(QEvent::GraphicsSceneMouseDoubleClick, QPointF(899, 200));
        vc->mouseTrackingViewLeftMouseDown(tracker, dbl.get());
        EXPECT_DOUBLE_EQ(vc->splitFactor(), vc->defaultSplitFactor());
    }
}

// Through the scene, as the window delivers it: a double click on either drag
// area puts the line back, and a drag in the same press still follows the pointer.
TEST(QVSCompareViewControllerTest, SceneDoubleClickOnLineOrLabelsResetsBeforeTheDrag)
{
    for (const bool onLabels : {false, true}) {
        SCOPED_TRACE(onLabels ? "labels" : "line");
        QGraphicsScene scene;
        auto vc = makeCompare(1000, 30);
        scene.addItem(vc->view());
        vc->setSplitFactor(0.9);
        vc->view()->layoutSubtreeIfNeeded();
        const QVLayerView* area = onLabels ? static_cast<QVLayerView*>(vc->beforeAfterLabelsContainer())
                                           : vc->splitLineMouseTrackingView();
        const QPointF at = area->mapToScene(area->bounds().center());
        doubleClickInScene(scene, at);
        vc->view()->layoutSubtreeIfNeeded();
        EXPECT_DOUBLE_EQ(vc->splitFactor(), vc->defaultSplitFactor());
        const double rest = lineCentre(*vc);
        EXPECT_NEAR(rest, 30 + 970 / 3.0, 1);

        vc->setSplitFactor(0.9);
        vc->view()->layoutSubtreeIfNeeded();
        sendInScene(scene, QEvent::GraphicsSceneMousePress, at);
        sendInScene(scene, QEvent::GraphicsSceneMouseRelease, at);
        sendInScene(scene, QEvent::GraphicsSceneMouseDoubleClick, at);
        sendInScene(scene, QEvent::GraphicsSceneMouseMove, at + QPointF(40, 0));
        sendInScene(scene, QEvent::GraphicsSceneMouseRelease, at + QPointF(40, 0));
        vc->view()->layoutSubtreeIfNeeded();
        EXPECT_NEAR(lineCentre(*vc), at.x() + 40, 1);
    }
}

TEST(QVSCompareViewControllerTest, FactorSurvivesResizeAndWaitsWhileLayoutUpdatesAreOff)
{
    auto vc = makeCompare(1000, 30);
    vc->setSplitFactor(0.5);
    vc->view()->setFrame(QRectF(0, 0, 2030, 500));
    vc->view()->layoutSubtreeIfNeeded();
    EXPECT_EQ(lineCentre(*vc), 30 + 1000);

    vc->setSplitLineLayoutUpdatesEnabled(false);
    const double constant = vc->sLineCenterXConstraint()->constant();
    vc->setSplitFactor(0.9);
    vc->view()->setFrame(QRectF(0, 0, 1500, 500));
    vc->view()->layoutSubtreeIfNeeded();
    EXPECT_EQ(vc->sLineCenterXConstraint()->constant(), constant);
    EXPECT_DOUBLE_EQ(vc->splitFactor(), 0.9);
}

TEST(QVSCompareViewControllerTest, CompareSideStartsAtTheDrawnLineAndIsMirroredRightToLeft)
{
    for (Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        Direction direction(d);
        auto vc = makeCompare(1000, 30);
        vc->setSplitFactor(0.5);
        vc->view()->layoutSubtreeIfNeeded();
        const QRectF compare = vc->compareViewContainer()->frame();
        if (d == Qt::LeftToRight)
            EXPECT_EQ(compare, QRectF(515 + 3, 0, 1000 - 518, 500));
        else
            EXPECT_EQ(compare, QRectF(0, 0, 515 - 3, 500));
        // The compare photo keeps the main photo's frame inside its clipped side.
        EXPECT_EQ(vc->compareImageView()->mapToScene(QPointF(0, 0)), QPointF(0, 0));
        EXPECT_EQ(vc->compareImageView()->frame().size(), QSizeF(1000, 500));
    }
}

TEST(QVSCompareViewControllerTest, CurtainSpringsTheLineToItsRestingPlaceWithSideAndLabelsFollowing)
{
    struct Row {
        Qt::LayoutDirection direction;
        double rest;
    } rows[] = {{Qt::LeftToRight, 300 - 20 + 6}, {Qt::RightToLeft, 600 - 20 + 6}};
    for (const Row& r : rows) {
        Direction direction(r.direction);
        QVScopedManualClock scoped;
        auto vc = makeCompare(900, 40);
        auto curtain = QVExportSingleImageAnimator::make(vc.get());
        curtain->hideCurtainAndDisableConstraints();
        vc->view()->layoutSubtreeIfNeeded();
        // Hidden: the processed side is empty and the line is past the edge it comes from.
        EXPECT_EQ(vc->compareViewContainer()->frame().width(), 0);
        EXPECT_FALSE(vc->splitLineLayoutUpdatesEnabled());
        EXPECT_FALSE(QRectF(0, 0, 900, 500).intersects(vc->splitLineContainer()->frame()));

        std::optional<bool> done;
        curtain->animateWithDefaultDurationAndCompletion([&](bool finished) { done = finished; });
        bool sawMiddle = false;
        for (int i = 0; i < 600 && !done; ++i) {
            scoped.clock.advance(1.0 / 60);
            vc->view()->layoutSubtreeIfNeeded();
            if (done)
                break;
            const double centre = lineCentre(*vc);
            if (centre <= 0 || centre >= 900)
                continue;
            sawMiddle = true;
            const QRectF labels = vc->beforeAfterLabelsContainer()->frame();
            EXPECT_NEAR(labels.center().x(), std::round(centre - 20) + 20, 0.51);
            const QRectF side = vc->compareViewContainer()->frame();
            EXPECT_NEAR(r.direction == Qt::LeftToRight ? side.left() : side.right(), centre, 0.51);
        }
        EXPECT_TRUE(sawMiddle);
        ASSERT_EQ(done, std::optional<bool>(true));
        vc->view()->layoutSubtreeIfNeeded();
        EXPECT_NEAR(vc->splitLineContainer()->frame().x(), r.rest, 0.5);
        EXPECT_TRUE(vc->splitLineLayoutUpdatesEnabled());
        EXPECT_FALSE(curtain->tempBeforeAfterCenterC());
        EXPECT_TRUE(vc->beforeAfterCenterC()->isActive());
        // Later layouts keep the line where it came to rest.
        vc->view()->setNeedsLayout();
        vc->view()->layoutSubtreeIfNeeded();
        EXPECT_NEAR(vc->splitLineContainer()->frame().x(), r.rest, 0.5);
    }
}

TEST(QVSCompareViewControllerTest, CancelledCurtainRestsTheLineAndNeverReportsAndADragMeanwhileWins)
{
    QVScopedManualClock scoped;
    auto vc = makeCompare(900, 40);
    auto curtain = QVExportSingleImageAnimator::make(vc.get());
    curtain->hideCurtainAndDisableConstraints();
    bool called = false;
    curtain->animateWithDefaultDurationAndCompletion([&](bool) { called = true; });
    scoped.clock.advance(0.1);
    curtain->cancel();
    scoped.clock.advance(0.5);
    vc->view()->layoutSubtreeIfNeeded();
    EXPECT_FALSE(called);
    EXPECT_TRUE(QVSpringEngine::animationKeys(vc->splitLineContainer()).isEmpty());
    EXPECT_NEAR(vc->splitLineContainer()->frame().x(), 286, 0.5);
    EXPECT_TRUE(vc->splitLineLayoutUpdatesEnabled());
    EXPECT_FALSE(curtain->tempBeforeAfterCenterC());

    // A drag while the curtain is hidden only stores the factor; the line goes there at the end.
    auto second = QVExportSingleImageAnimator::make(vc.get());
    second->hideCurtainAndDisableConstraints();
    vc->updateScaleFactorWithSplitLinePosition(700);
    second->cancel();
    vc->view()->layoutSubtreeIfNeeded();
    EXPECT_EQ(lineCentre(*vc), 700);
}

TEST(QVSCompareViewControllerTest, SplitLineDrawsItsBarAndBorderBands)
{
    auto* line = new QVSSplitLineView(QRectF(0, 0, 20, 10));
    line->initialize();
    std::unique_ptr<QVSSplitLineView> owner(line);
    EXPECT_EQ(line->lineWidth(), 20);
    line->setLineWidth(6);
    line->setBorderWidth(1);
    line->setLineColor(Qt::white);
    line->setBorderColor(Qt::red);
    EXPECT_EQ(QVSSplitLineView::lineRectInBounds(line->bounds(), 6), QRectF(7, 0, 6, 10));
    const QImage image = renderForReview(*line, "split-line-with-border", 1.0);
    EXPECT_EQ(image.pixelColor(6, 5).alpha(), 0);
    EXPECT_EQ(image.pixelColor(7, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(8, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(11, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(12, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(13, 5).alpha(), 0);
    EXPECT_EQ(line->hitTest(QPointF(10, 5)), nullptr);
}

} // namespace
