// The open screen's views: the drop area's pop, the blurred picture and its
// parallax, and what the open view does with a blur URL.
#include "../support/WindowTestSupport.h"

#include "ui/animation/QVAnimationClock.h"
#include "ui/window/QVWindow.h"
#include "window/open/QVBlurredMovableImageView.h"
#include "window/open/QVOpenSpringView.h"
#include "window/open/QVOpenView.h"

#include <gtest/gtest.h>

using namespace vantorel::window_test;

namespace {

class QVOpenViewsTest : public ::testing::Test {
protected:
    QVScopedManualClock manual;
    DeferredLoader blur;
    QString dir = vantorel::test::makeTempDir("photos");
    QString photoA = writePhoto(dir, "a.jpg");
    QString photoB = writePhoto(dir, "b.jpg", QSize(1000, 800), QColor(60, 160, 200));
    QString notAPhoto = [this] {
        const QString path = dir + "/notes.jpg";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("not a jpeg at all");
        return path;
    }();
    QPointer<QVOpenView> view; // the window of a render test owns it

    void SetUp() override
    {
        QVBlurredMovableImageView::setDefaultSources({}, blur.loader());
        view = QVOpenView::makeFromInterface();
        view->layoutSubtreeIfNeeded();
    }
    void TearDown() override
    {
        delete view;
        QVBlurredMovableImageView::setDefaultSources({}, {});
    }
    QVOpenSpringView* spring() { return view->springView(); }
    void answer(std::size_t i, const QImage& image)
    {
        ASSERT_LT(i, blur.requests.size());
        blur.requests[i].completion(image);
    }
    void settle(double seconds = 2.0) { manual.clock.advance(seconds); }
    double springScale() { return spring()->presentationValue("transform.scale.x").toDouble(); }
};

TEST_F(QVOpenViewsTest, ParallaxMovesAThirdOfThePointerDistanceInWholePoints)
{
    struct Case {
        const char* name;
        QPointF point;
        QPointF shift;
    };
    // A 300 x 200 view: its centre is (150, 100).
    const Case cases[] = {
        {"centre gives no shift", {150, 100}, {0, 0}},
        {"30 right gives 10 right", {180, 100}, {10, 0}},
        {"up-left moves up-left", {120, 55}, {-10, -15}},
        {"fractions round to whole points", {151.6, 101.4}, {1, 0}},
    };
    QVBlurredMovableImageView* blurred = spring()->blurredView();
    blurred->setFrame(QRectF(0, 0, 300, 200));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        blurred->moveContents(c.point);
        EXPECT_EQ(blurred->contentsShift(), c.shift);
        // The image layer draws scale 1.5 then the shift.
        QMatrix4x4 expected;
        expected.scale(1.5f, 1.5f, 1.0f);
        expected.translate(float(c.shift.x()), float(c.shift.y()));
        EXPECT_EQ(blurred->transform3D(), expected);
    }
    // The drop area hands the point on divided by its pop scale.
    view->layoutSubtreeIfNeeded();
    const QPointF centre = spring()->blurredView()->bounds().center();
    spring()->moveContents(QPointF((centre.x() + 30) * 1.1, centre.y() * 1.1));
    EXPECT_EQ(spring()->blurredView()->contentsShift(), QPointF(10, 0));
    // A new image recentres the picture.
    spring()->blurredView()->setImage(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(spring()->blurredView()->contentsShift(), QPointF());
}

TEST_F(QVOpenViewsTest, BlurUrlChangesUpdateTheDropAreaOnceAndRepeatsDoNothing)
{
    int completions = 0;
    view->setBlurImageURL(photoA, [&] { ++completions; });
    ASSERT_EQ(blur.requests.size(), 1u);
    EXPECT_EQ(blur.requests[0].path, photoA);
    EXPECT_FALSE(view->openButton()->hoverEnabled());
    settle(1.5);
    EXPECT_NEAR(springScale(), 1.1, 0.01) << "the drop area pops up";
    EXPECT_NEAR(view->openButton()->alphaValue(), 0.3, 1e-6);

    // The same URL again: no reload, no pop, no completion.
    view->setBlurImageURL(photoA, [&] { completions += 100; });
    EXPECT_EQ(blur.requests.size(), 1u);

    answer(0, softened(QImage(photoA)));
    EXPECT_TRUE(spring()->isApplyingBlurredImage());
    settle(1.1); // the one-second fade
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(spring()->blurredView()->alphaValue(), 1.0, 1e-6);
    EXPECT_FALSE(spring()->isApplyingBlurredImage());

    // The drag leaves: the area pops back, the picture fades, the button returns.
    view->setBlurImageURL(QString());
    settle(2.0);
    EXPECT_NEAR(springScale(), 1.0, 0.01);
    EXPECT_NEAR(spring()->blurredView()->alphaValue(), 0.0, 1e-6);
    EXPECT_NEAR(view->openButton()->alphaValue(), 1.0, 1e-6);
    EXPECT_TRUE(view->openButton()->hoverEnabled());
    EXPECT_EQ(completions, 1);
}

TEST_F(QVOpenViewsTest, DragLocationMovesThePictureOnlyWhenItChanges)
{
    spring()->blurredView()->moveContents(QPointF(0, 0));
    const QPointF start = spring()->blurredView()->contentsShift();
    view->setDragLocation(QPointF(0, 0)); // the stored point: nothing moves
    EXPECT_EQ(spring()->blurredView()->contentsShift(), start);
    const QSizeF size = spring()->blurredView()->bounds().size();
    const QPointF origin = spring()->frame().topLeft(); // the view is the window content here
    view->setDragLocation(origin + QPointF(size.width() / 2 * 1.1, size.height() / 2 * 1.1));
    EXPECT_EQ(spring()->blurredView()->contentsShift(), QPointF(0, 0));
}

TEST_F(QVOpenViewsTest, AnInvalidFirstFileStillPopsButShowsNoPictureAndReleasesWaiters)
{
    view->setBlurImageURL(notAPhoto);
    EXPECT_TRUE(blur.requests.empty());
    EXPECT_FALSE(spring()->isApplyingBlurredImage());
    int waited = 0;
    spring()->waitForBlurredImageToFinishSetup([&] { ++waited; });
    EXPECT_EQ(waited, 1) << "nothing is coming, so the waiter runs at once";
    settle(1.5);
    EXPECT_NEAR(springScale(), 1.1, 0.01);
    EXPECT_NEAR(view->openButton()->alphaValue(), 0.3, 1e-6);
    EXPECT_TRUE(spring()->blurredView()->image().isNull());
}

TEST_F(QVOpenViewsTest, WaitersRunAfterTheFadeOrAfterTheBoundWhenNoImageComes)
{
    // Answered: the waiter runs when the fade-in has ended, not before.
    int waited = 0;
    view->setBlurImageURL(photoA);
    spring()->waitForBlurredImageToFinishSetup([&] { ++waited; });
    answer(0, softened(QImage(photoA)));
    settle(0.5);
    EXPECT_EQ(waited, 0);
    settle(0.6);
    EXPECT_EQ(waited, 1);

    // Never answered (a photo the loader turned down): the bound releases it.
    view->setBlurImageURL(photoB);
    int late = 0;
    spring()->waitForBlurredImageToFinishSetup([&] { ++late; });
    settle(QVOpenSpringView::kBlurredImageSetupBound - 0.5);
    EXPECT_EQ(late, 0);
    settle(1.0);
    EXPECT_EQ(late, 1);
    EXPECT_FALSE(spring()->isApplyingBlurredImage());
}

TEST_F(QVOpenViewsTest, ALateImageForAFileTheDragLeftIsDropped)
{
    QVBlurredMovableImageView* blurred = spring()->blurredView();
    int first = 0, second = 0;
    EXPECT_TRUE(blurred->setImageURL(photoA, [&] { ++first; }));
    EXPECT_TRUE(blurred->setImageURL(photoB, [&] { ++second; }));
    const QImage imageB = softened(QImage(photoB));
    answer(1, imageB);
    answer(0, softened(QImage(photoA))); // arrives last, for a file no longer wanted
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(blurred->image().cacheKey(), imageB.cacheKey());

    // The file already shown: completion at once, recentred, no new request.
    blurred->moveContents(QPointF(0, 0));
    EXPECT_TRUE(blurred->setImageURL(photoB, [&] { ++second; }));
    EXPECT_EQ(second, 2);
    EXPECT_EQ(blurred->contentsShift(), QPointF());
    EXPECT_EQ(blur.requests.size(), 2u);

    // A file that is no photo clears the view and answers false.
    EXPECT_FALSE(blurred->setImageURL(notAPhoto, [&] { ++second; }));
    EXPECT_TRUE(blurred->image().isNull());
    EXPECT_TRUE(blurred->imageURL().isEmpty());
    EXPECT_EQ(second, 2);
}

TEST_F(QVOpenViewsTest, TitleBarSlotHoldsOneBarAtATime)
{
    auto* first = new QVLayerView;
    auto* second = new QVLayerView;
    view->setTitleBarView(first);
    EXPECT_EQ(first->superview(), view->titleBarContainer());
    view->setTitleBarView(second);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), view->titleBarContainer());
    view->setTitleBarView(nullptr);
    EXPECT_EQ(second->superview(), nullptr);
    delete first;
    delete second;
}

TEST_F(QVOpenViewsTest, RendersIdleAndDraggedOver)
{
    QVWindow window;
    window.setContentSize(QSizeF(452, 440));
    auto* content = new QVLayerView;
    window.setContentView(content);
    content->setFrame(QRectF(0, 0, 452, 440));
    content->addSubview(view);
    view->setFrame(content->bounds());
    content->layoutSubtreeIfNeeded();
    const QImage idle = saveShot(window.renderToImage(1.0), "open-idle");
    // Idle: the Open button's theme green sits in the middle of the screen.
    const QRectF button = view->openButton()->frame();
    EXPECT_EQ(idle.pixelColor(button.center().toPoint() + QPoint(0, 12)).green() > 120, true);

    view->setBlurImageURL(photoA);
    answer(0, softened(QImage(photoA)));
    view->setDragLocation(QPointF(300, 150));
    settle(1.5);
    const QImage dragged = saveShot(window.renderToImage(1.0), "open-dragged");
    // The blurred photo now covers the drop area's corner where it was plain grey.
    const QPoint corner(60, 400);
    EXPECT_NE(idle.pixelColor(corner), dragged.pixelColor(corner));
}

} // namespace
