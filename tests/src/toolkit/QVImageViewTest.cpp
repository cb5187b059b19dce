/*
 * Checks where images land inside their views, how clicks are handled by background views and
 * buttons, and a few rules for scrollers and index paths. Geometry is tested twice, first as
 * computed rectangles and then as pixels of images rendered at scale 1, where pixel positions
 * equal view points. Degenerate input such as empty images, a zero scale and NaN runs through the
 * same calls as normal input. The font substitution switch is shared by the whole process, so the
 * test that turns it on also resets it.
 */
#include "ToolkitTestSupport.h"
#include "toolkit/images/QVBackgroundView.h"
#include "toolkit/images/QVButton.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/images/QVScrollers.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds squares of 8 pixels, dark at the top left. Pixel (0, 0) gives 0 and is dark, (8, 0) gives
// 1 and is green, so a sampled colour tells which square was hit.
QImage checker(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, ((x / 8 + y / 8) % 2) ? QColor(29, 181, 101) : QColor(45, 45, 45));
    return image;
}

TEST(QVBackgroundView, ImageFitTable)
{
    using V = QVBackgroundView;
    struct Case {
        const char* name;
        QSizeF image, bounds;
        // A plain integer, so a value outside the known modes, such as 9, can be passed in.
        qint32 mode;
        QRectF expected;
    };
    // Fit takes the smaller of the two factors and fill the larger. For 100 by 50 in 200 by 200
    // these are 2 and 4, giving 200 by 100 at y 50, or 400 by 200 at x -100. In the odd case the
    // factor is 5.05 and the width 151.5; the margin of -25.25 is rounded to -25 while the size
    // keeps its fraction.
    const Case cases[] = {
        {"stretch fills the bounds", {100, 50}, {200, 200}, V::ContentModeStretch, {0, 0, 200, 200}},
        {"fit, wide image", {100, 50}, {200, 200}, V::ContentModeAspectFit, {0, 50, 200, 100}},
        {"fit, tall image", {50, 100}, {200, 100}, V::ContentModeAspectFit, {75, 0, 50, 100}},
        {"fill, wide image", {100, 50}, {200, 200}, V::ContentModeAspectFill, {-100, 0, 400, 200}},
        {"fill, odd margins round", {30, 20}, {101, 101}, V::ContentModeAspectFill, {-25, 0, 151.5, 101}},
        {"unknown mode stretches", {10, 10}, {40, 20}, 9, {0, 0, 40, 20}},
        {"zero-size image draws nothing", {0, 0}, {200, 200}, V::ContentModeAspectFit, {}},
        {"zero-height image draws nothing", {100, 0}, {200, 200}, V::ContentModeAspectFill, {}},
        {"zero-width bounds take the height's factor", {100, 50}, {0, 100}, V::ContentModeAspectFill, {-100, 0, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF r = QVBackgroundView::imageRect(c.image, c.bounds, c.mode);
        EXPECT_EQ(r, c.expected);
        // A zero image side can lead to a division by zero, so NaN is ruled out on its own as well
        // as through the expected rectangle.
        EXPECT_FALSE(std::isnan(r.x()) || std::isnan(r.width()));
    }
}

TEST(QVBackgroundView, DrawsColourOverPatternFrameAndImage)
{
    QVBackgroundView view;
    view.setFrame(QRectF(0, 0, 60, 40));
    view.setBackgroundColor(QColor(45, 45, 45));
    view.setPatternImageName("no-such-pattern"); // the colour wins
    view.setDrawsSelectionFrame(true);
    view.setBackgroundImage(checker(16, 16));
    // The 16 pixel image is scaled by 40 / 16 = 2.5 to 40 by 40 and starts at x 10, with squares
    // 20 wide. Pixel 28 falls in the first square and 37 in the second. The first has the fill's
    // colour, so it is the green one that proves the image was drawn.
    view.setContentMode(QVBackgroundView::ContentModeAspectFit);
    const QImage image = renderForReview(view, "QVBackgroundView", 1.0);
    EXPECT_EQ(image.pixelColor(0, 20), QColor(201, 174, 110)); // selection frame
    EXPECT_EQ(image.pixelColor(5, 20), QColor(45, 45, 45));    // colour fill
    EXPECT_EQ(image.pixelColor(28, 4), QColor(45, 45, 45));    // fitted image, first square
    EXPECT_EQ(image.pixelColor(37, 4), QColor(29, 181, 101));  // fitted image, second square

    view.setBackgroundImage(QImage(0, 0, QImage::Format_ARGB32)); // the fault case: no NaN frame, no crash
    renderForReview(view, "QVBackgroundView-zero-image", 1.0);

    QVBackgroundGradientView vignette;
    vignette.setFrame(QRectF(0, 0, 100, 60));
    const QImage v = renderForReview(vignette, "QVBackgroundGradientView", 1.0);
    EXPECT_GT(qAlpha(v.pixel(0, 30)), qAlpha(v.pixel(30, 30)));  // edges darker than inside
    EXPECT_GT(qAlpha(v.pixel(50, 0)), qAlpha(v.pixel(50, 20)));
}

TEST(QVBackgroundView, ControlClickIsARightClickAndMovingIsOptIn)
{
    // Claims the right click and counts it, which shows that a control click sent to mouseDown is
    // passed on to rightMouseDown.
    struct Recorder : QVBackgroundView {
        int right = 0;
        void rightMouseDown(QGraphicsSceneMouseEvent* e) override { ++right, e->accept(); }
    };
    for (bool canMove : {false, true}) {
        Recorder view;
        view.setCanMoveWindow(canMove);
        QGraphicsSceneMouseEvent control(QEvent::GraphicsSceneMousePress);
        control.setModifiers(Qt::ControlModifier);
        view.mouseDown(&control);
        EXPECT_EQ(view.right, 1);
        QGraphicsSceneMouseEvent plain(QEvent::GraphicsSceneMousePress);
        view.mouseDown(&plain);
        // A new event starts out accepted, so the movable run passes only if mouseDown gives the
        // press up explicitly.
        EXPECT_EQ(plain.isAccepted(), !canMove); // unclaimed presses drag the window
        EXPECT_EQ(view.mouseDownCanMoveWindow(), canMove);
    }
}

TEST(QVImageView, ContentModeGravityTable)
{
    QVImageView* view = QVMakeView<QVImageView>(QRectF(0, 0, 80, 40));
    struct Step {
        qint64 mode;
        QVContentsGravity gravity;
    };
    EXPECT_EQ(view->contentMode(), 0);
    EXPECT_EQ(view->imageLayer()->contentsGravity(), QVContentsGravity::ResizeAspectFill);
    // Positive modes give the fitted gravity, zero and negative ones the filling gravity. The
    // number itself is kept as given and not clamped, as 5 and -2 show.
    for (const Step& s : {Step{1, QVContentsGravity::ResizeAspect}, Step{5, QVContentsGravity::ResizeAspect},
                          Step{0, QVContentsGravity::ResizeAspectFill}, Step{-2, QVContentsGravity::ResizeAspectFill}}) {
        view->setContentMode(s.mode);
        EXPECT_EQ(view->contentMode(), s.mode);
        EXPECT_EQ(view->imageLayer()->contentsGravity(), s.gravity) << s.mode;
    }
    view->setContentMode(1);
    view->setImage(checker(32, 32));
    view->setBackgroundColor(Qt::black);
    // Fitted, the 32 pixel square becomes 40 by 40 in the middle of the 80 wide view, from x 20 to
    // 60, so x 5 shows the black background. Filled, it grows to 80 by 80 and covers that pixel.
    const QImage fit = renderForReview(*view, "QVImageView-fit", 1.0);
    EXPECT_EQ(fit.pixelColor(5, 20), QColor(Qt::black)); // letterboxed
    EXPECT_EQ(view->imageLayer()->frame(), view->bounds());
    // The image layer must follow the view's bounds at once, without an animation of its own.
    EXPECT_TRUE(view->imageLayer()->animationKeys().isEmpty());
    view->setContentMode(0);
    const QImage fill = renderForReview(*view, "QVImageView-fill", 1.0);
    EXPECT_NE(fill.pixelColor(5, 20), QColor(Qt::black));
    delete view;
}

TEST(QVImageView, ScaleCenteredKeepsTheTransformInvertible)
{
    QVLayerView root;
    root.setFrame(QRectF(0, 0, 300, 300));
    QVImageView* view = QVMakeView<QVImageView>(QRectF(20, 30, 100, 50));
    root.addSubview(view);
    // A scale of 0 would make the matrix singular, so the smallest normal float stands in for it.
    // The z scale stays at 1 for the same reason.
    for (double s : {1.0, 0.5, 0.0}) {
        SCOPED_TRACE(s);
        view->scaleCentered(s);
        const QMatrix4x4 m = view->transform3D();
        bool invertible = false;
        m.inverted(&invertible);
        EXPECT_TRUE(invertible);
        EXPECT_FLOAT_EQ(m(2, 2), 1.0f);
        EXPECT_FLOAT_EQ(m(0, 0), s == 0 ? std::numeric_limits<float>::min() : float(s));
        EXPECT_EQ(view->anchorPoint(), QPointF(0.5, 0.5));
        EXPECT_EQ(view->frame(), QRectF(20, 30, 100, 50)); // the view did not move
        // With the anchor in the middle, the position is the frame's centre: 20 + 50 = 70 and 30 +
        // 25 = 55.
        EXPECT_EQ(view->position(), QPointF(70, 55));
        EXPECT_TRUE(view->imageLayer()->animationKeys().isEmpty());
    }
    const QMatrix4x4 before = view->transform3D();
    // NaN is ignored and the last transform, from the scale of 0, stays in force.
    view->scaleCentered(std::nan(""));
    EXPECT_EQ(view->transform3D(), before);
}

TEST(QVButtons, TextOffsetFontFactoryAndWindowDrag)
{
    QVTitleBarButton* button = QVMakeButton<QVTitleBarButton>();
    EXPECT_EQ(button->textOffset(), QPointF(0, 2));
    button->setFontName("SF Pro Display");
    EXPECT_EQ(button->fontName(), "SF Pro Display");
    QVLocalizationFontFactory::setSubstitutionActiveForTesting(true);
    // The same name is set again because the check is on a name given while substitution is
    // active.
    button->setFontName("SF Pro Display");
    EXPECT_EQ(button->fontName(), QVLocalizationFontFactory::kCustomFontName);
    EXPECT_FALSE(button->mouseDownCanMoveWindow());
    button->setCanMoveWindow(true);
    EXPECT_TRUE(button->mouseDownCanMoveWindow());
    // Returns the shared switch to its unforced state, so that tests run later in the process are
    // not affected.
    QVLocalizationFontFactory::setSubstitutionActiveForTesting(std::nullopt);

    int clicks = 0;
    button->setAction([&](QVAbstractButton*) { ++clicks; });
    button->setFrame(QRectF(0, 0, 80, 24));
    // Positions are in the button's own coordinates. The button is 80 wide, so a release at x 10
    // is inside and fires the action, while one at 200 is outside.
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress), release(QEvent::GraphicsSceneMouseRelease);
    press.setPos(QPointF(10, 10));
    release.setPos(QPointF(10, 10));
    button->mouseDown(&press);
    EXPECT_TRUE(button->isHighlighted());
    button->mouseUp(&release);
    EXPECT_EQ(clicks, 1);
    release.setPos(QPointF(200, 10)); // released outside: no action
    button->mouseDown(&press);
    button->mouseUp(&release);
    EXPECT_EQ(clicks, 1);
    button->setTitle("Import");
    button->setLayerBackgroundColor(QColor(59, 59, 59));
    renderForReview(*button, "QVTitleBarButton");
    delete button;
}

TEST(QVScrollers, OverlayCompatibilityIsForExactClassesAndIndexPaths)
{
    // Adds nothing to its base, yet must answer false: compatibility belongs to the exact class
    // and is not inherited.
    struct Sub : QVVantorelScroller {};
    EXPECT_TRUE(QVVantorelScroller().isCompatibleWithOverlayScrollers());
    EXPECT_TRUE(QVStylesScroller().isCompatibleWithOverlayScrollers());
    EXPECT_FALSE(Sub().isCompatibleWithOverlayScrollers());
    EXPECT_EQ(QVStylesScroller().defaultScrollerWidth(), 5);

    // The arguments are first item, count and section, so (3, 2, 1) gives items 3 and 4 of section
    // 1. A count of 0 or a start of QVNotFound gives an empty list, so a failed search can be
    // passed straight in.
    EXPECT_EQ(QVIndexPathsFromRange(3, 2, 1), (QList<QVIndexPath>{{3, 1}, {4, 1}}));
    EXPECT_TRUE(QVIndexPathsFromRange(3, 0, 1).isEmpty());
    EXPECT_TRUE(QVIndexPathsFromRange(QVNotFound, 5, 0).isEmpty());
}

} // namespace
