/*
 * Checks window controllers and title bar buttons on QVWindow objects: size, theme, showing, modal
 * runs and the hover state that buttons of one group share. Showing and hiding take effect later,
 * so the controller tests call show or hide and then pump the event loop before they read the
 * result. The button tests call the mouse handlers directly and compare the image each button
 * shows with the capture count of its group. Groups are looked up by identifier and outlive a
 * single button, so each of these tests uses an identifier of its own.
 */
#include "ToolkitTestSupport.h"
#include "foundation/QVInterfaceRegistry.h"
#include "foundation/QVNotificationCenter.h"
#include "toolkit/theme/QVUIStyle.h"
#include "toolkit/views/QVViewVariants.h"
#include "toolkit/windows/QVWindowButton.h"
#include "toolkit/windows/QVWindowController.h"
#include "toolkit/windows/QVWindowTitleBar.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The controller used by the first two tests: a fixed size plus a content controller class.
// Because Q_OBJECT stands in a .cpp file, the .moc include at the end of the file is needed for it
// to link.
class FeedbackWindowController : public QVWindowController {
    Q_OBJECT
public:
    QSizeF fixedSize() const override { return QSizeF(557, 577); }
    std::optional<QVViewControllerClass> viewControllerClass() const override
    {
        return QVViewControllerClass{"FeedbackContentController",
                                     [](const QString& nib) { return new QVViewControllerWithoutNib(nib); }};
    }
};

// Several passes, because an event handled in one pass can post work that is handled in the next.
// The count is fixed, so a result that never comes fails the check that follows instead of looping
// here.
void pumpEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

TEST(QVWindowController, FixedSizeRoundedThemedAndCentredWhenShown)
{
    // Nothing here takes the entry out of the shared registry again, so a later test in the same
    // process that makes this controller finds it too.
    QVInterfaceRegistry::shared().registerInterface("FeedbackWindowController", [] {
        auto* w = new QVWindow;
        // The size differs from fixedSize and the origin is not zero, so the frame check below can
        // tell that 300 by 200 was replaced while 40, 50 stayed.
        w->setFrame(QRectF(40, 50, 300, 200));
        w->setContentView(QVMakeView<QVRoundedView>());
        return w;
    });
    auto* controller = QVMakeWindowController<FeedbackWindowController>(false);
    EXPECT_EQ(controller->windowNibName(), "FeedbackWindowController");
    ASSERT_TRUE(controller->currentVC());
    EXPECT_TRUE(controller->currentVC()->nibName().isEmpty()); // no interface: made plainly

    QVWindow* window = controller->window();
    EXPECT_EQ(window->frame(), QRectF(40, 50, 557, 577)); // keeps its origin
    EXPECT_EQ(window->minimumSize(), QSize(557, 577));
    EXPECT_EQ(window->maximumSize(), QSize(557, 577));
    EXPECT_EQ(window->collectionBehavior(), 1u);
    EXPECT_EQ(window->backgroundColor(), QVUIStyle::themeBGColor());
    auto* content = qobject_cast<QVRoundedView*>(window->contentView());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->roundParams().corners, 15u);
    EXPECT_TRUE(QVSCornerRadiiIsEqual(content->roundParams().radii, QVSMakeCornerRadii(6, 6, 6, 6)));

    // The content controller's view covers the window's content view.
    content->layoutSubtreeIfNeeded();
    EXPECT_EQ(controller->currentVC()->view()->superview(), content);
    EXPECT_EQ(controller->currentVC()->view()->frame(), QRectF(0, 0, 557, 577));
    EXPECT_FALSE(controller->currentVC()->view()->masksToBounds());

    window->resize(700, 700); // the size cannot change
    EXPECT_EQ(window->size(), QSize(557, 577));

    EXPECT_FALSE(controller->isShown());
    controller->show();
    EXPECT_FALSE(controller->isShown()); // asynchronous
    pumpEvents();
    EXPECT_TRUE(controller->isShown());
    EXPECT_TRUE(window->isVisible());
    const QRect screen = window->screen()->availableGeometry();
    // One pixel of slack covers rounding. On a screen 1920 wide, a window 557 wide leaves 1363,
    // which has no whole half: a left edge of 681 puts the centre at 959, one of 682 at 960, and
    // the screen's own centre is 959.
    EXPECT_LE(std::abs(window->geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(window->geometry().center().y() - screen.center().y()), 1);

    const QImage image = window->renderToImage(1.0);
    image.save(vantorel::test::binaryDir() + "/renders/QVWindowController-feedback.png");
    // At scale 1.0 one pixel is one point. The middle of pixel 0, 0 lies about 7.8 from the corner
    // circle's centre at 6, 6, so a radius of 6 leaves it uncovered. Pixel 278, 288 is the middle
    // of 557 by 577.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);                    // rounded corner stays clear
    EXPECT_EQ(image.pixelColor(278, 288), QVUIStyle::themeBGColor()); // themed background

    controller->hide();
    pumpEvents();
    EXPECT_FALSE(controller->isShown());
    delete controller;
}

TEST(QVWindowController, ModalHideEndsTheRunAndOrdersOut)
{
    auto* controller = QVMakeWindowController<FeedbackWindowController>(true);
    EXPECT_TRUE(controller->isModal());
    controller->show();
    bool wasRunning = false;
    // The state is read from a timer because neither side of pumpEvents would do: right after show
    // the run has not begun yet, and after the pumping hide has already ended it.
    QTimer::singleShot(0, [&] {
        wasRunning = controller->window()->isRunningModal();
        controller->hide();
    });
    pumpEvents();
    EXPECT_TRUE(wasRunning);
    EXPECT_FALSE(controller->window()->isRunningModal());
    EXPECT_FALSE(controller->window()->isVisible());
    // This differs from the non-modal controller above, where hide leaves isShown false.
    EXPECT_TRUE(controller->isShown()); // ordered out, not closed
    delete controller;
}

TEST(QVWindowController, WindowWithoutInterfaceGetsWorkingWindowButtons)
{
    // Overrides nothing but the size, so there is no content controller, and the controller has to
    // make its window without a nib name.
    struct Plain : QVWindowController {
        QSizeF fixedSize() const override { return QSizeF(200, 120); }
    };
    auto* controller = QVMakeWindowController<Plain>(false);
    EXPECT_TRUE(controller->windowNibName().isEmpty());
    EXPECT_FALSE(controller->currentVC()); // no content class
    QVWindow* window = controller->window();
    window->show();
    // Finds the button by position, as a click would, which also shows that nothing lies over it.
    // The cast gives null for a null hit as well as for another kind of view, so the one assertion
    // below covers both.
    QVLayerView* hit = window->contentView()->hitTest(QPointF(16, 16));
    auto* close = qobject_cast<QVWindowButton*>(hit);
    ASSERT_TRUE(close);
    EXPECT_FALSE(close->activeImage().isNull());
    window->renderToImage(2.0).save(vantorel::test::binaryDir() + "/renders/QVWindowController-plain.png");
    // The test sets no action on the button, so the window goes away only if the controller's own
    // setup wired it.
    close->performClick();
    pumpEvents();
    EXPECT_FALSE(window->isVisible());
    delete controller;
}

TEST(QVWindowButton, ImageChoiceTable)
{
    using K = QVWindowButton::ImageKind;
    // The table holds all eight combinations. Rollover wins only on an enabled button, whether or
    // not the window is key. Otherwise a window that is not key gives ActiveNotKeyWindow even for
    // a disabled button, and a key window gives Active or Inactive by the enabled flag.
    struct Case {
        bool rollover, enabled, key;
        K expected;
    };
    for (const Case& c : {Case{true, true, true, K::Rollover}, Case{true, true, false, K::Rollover},
                          Case{true, false, true, K::Inactive}, Case{true, false, false, K::ActiveNotKeyWindow},
                          Case{false, true, true, K::Active}, Case{false, true, false, K::ActiveNotKeyWindow},
                          Case{false, false, true, K::Inactive}, Case{false, false, false, K::ActiveNotKeyWindow}})
        EXPECT_EQ(QVWindowButton::imageFor(c.rollover, c.enabled, c.key), c.expected)
            << c.rollover << c.enabled << c.key;
}

TEST(QVWindowButton, GroupRolloverFullScreenAndActions)
{
    QVWindow window;
    window.setContentSize(QSizeF(120, 40));
    auto* bar = new QVLayerView;
    window.setContentView(bar);
    QVWindowButton* close = QVMakeWindowButton("close", "test.titlebar");
    QVWindowButton* minimise = QVMakeWindowButton("minimize", "test.titlebar");
    EXPECT_FALSE(close->activeImage().isNull());
    EXPECT_FALSE(close->pressedImage().isNull());
    bar->addSubview(close);
    bar->addSubview(minimise);
    close->setFrameOrigin(QPointF(8, 14));
    minimise->setFrameOrigin(QPointF(28, 14));
    using K = QVWindowButton::ImageKind;
    // Whether this window is key depends on the platform and on focus, so the expected image is
    // worked out instead of fixed.
    const K normal = window.isKeyWindow() ? K::Active : K::ActiveNotKeyWindow;
    EXPECT_EQ(close->shownImage(), normal);

    QVWindowButtonGroup* group = close->group();
    EXPECT_EQ(group, QVWindowButtonGroup::groupWithIdentifier("test.titlebar"));
    int posts = 0;
    // The observer names this group as the sender, so posts from other groups do not count.
    auto token = QVNotificationCenter::defaultCenter().addObserver(
        QVWindowButtonGroup::didUpdateRolloverStateNotification(), QVariant::fromValue(static_cast<QObject*>(group)),
        [&](const QVNotification&) { ++posts; });

    QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverEnter);
    close->mouseEntered(&hover);
    EXPECT_EQ(close->shownImage(), K::Rollover);
    EXPECT_EQ(minimise->shownImage(), K::Rollover); // the whole group shows rollover
    // Disabled while the group is still in rollover, so the table's rows for a rollover without
    // enabled apply: Inactive in a key window, ActiveNotKeyWindow otherwise.
    minimise->setEnabled(false);
    minimise->updateRollOverImage();
    EXPECT_EQ(minimise->shownImage(), window.isKeyWindow() ? K::Inactive : K::ActiveNotKeyWindow);
    minimise->setEnabled(true);
    close->mouseExited(&hover);
    EXPECT_EQ(group->numberOfCaptures(), 0);
    EXPECT_EQ(close->shownImage(), normal);
    EXPECT_EQ(minimise->shownImage(), normal);
    // The group changed state twice, once on the enter and once on the exit. Updating one button's
    // image in between is no change of the group.
    EXPECT_EQ(posts, 2);
    group->didReleaseMousePointer(); // at 0: stays 0, posts nothing
    EXPECT_EQ(group->numberOfCaptures(), 0);
    EXPECT_EQ(posts, 2);

    // Full screen hides the buttons and clears a rollover whose exit never came.
    close->mouseEntered(&hover);
    // The window's signals are emitted by hand, so the buttons' reaction is tested without a real
    // change to full screen.
    emit window.willEnterFullScreen();
    EXPECT_TRUE(close->isHidden());
    EXPECT_EQ(group->numberOfCaptures(), 0);
    emit window.willExitFullScreen();
    EXPECT_FALSE(close->isHidden());

    // Hovering 3 points outside the button already counts as over it.
    window.show();
    const QList<QGraphicsItem*> under = window.scene()->items(close->mapToScene(QPointF(-3, -3)));
    EXPECT_TRUE(under.contains(close));
    // A point 6 to the left is past the margin. Its y of 6 lies below the button's top edge, so
    // the miss comes from x alone.
    EXPECT_FALSE(window.scene()->items(close->mapToScene(QPointF(-6, 6))).contains(close));

    int actions = 0;
    close->setAction([&](QVAbstractButton*) { ++actions; });
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    close->mouseDown(&press); // acts on the press, no tracking
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(close->becomeFirstResponder());
    EXPECT_EQ(QVWindowButtonGroup::groupWithIdentifier(QString()),
              QVWindowButtonGroup::groupWithIdentifier("com.vantorel.defaultWindowButtonGroup"));
    window.setBackgroundColor(QVUIStyle::themeBGColor());
    window.renderToImage(4.0).save(vantorel::test::binaryDir() + "/renders/QVWindowButton-titlebar.png");
}

// A click on close ends the window with the pointer still over the button:
// its exit never comes, and the group must not stay in rollover for the
// buttons of the next window.
TEST(QVWindowButton, AButtonThatGoesAwayGivesBackItsRollover)
{
    using K = QVWindowButton::ImageKind;
    QVWindowButtonGroup* group = QVWindowButtonGroup::groupWithIdentifier("test.leaving");
    QVWindow window;
    window.setContentSize(QSizeF(120, 40));
    auto* bar = new QVLayerView;
    window.setContentView(bar);
    QVWindowButton* close = QVMakeWindowButton("close", "test.leaving");
    QVWindowButton* minimise = QVMakeWindowButton("minimize", "test.leaving");
    bar->addSubview(close);
    bar->addSubview(minimise);
    QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverEnter);

    close->mouseEntered(&hover);
    close->mouseEntered(&hover); // one stay, counted once
    EXPECT_EQ(group->numberOfCaptures(), 1);
    // Deletes the button while its stay is the group's only capture, so the count can reach 0 only
    // if the button gives it back as it goes.
    delete close;
    EXPECT_EQ(group->numberOfCaptures(), 0);
    EXPECT_NE(minimise->shownImage(), K::Rollover);

    minimise->mouseEntered(&hover);
    // The button itself survives this signal, so a closing window has to end the stay without the
    // button being destroyed.
    emit window.willClose();
    EXPECT_EQ(group->numberOfCaptures(), 0);
    minimise->mouseEntered(&hover);
    minimise->removeFromSuperview();
    EXPECT_EQ(group->numberOfCaptures(), 0);
    minimise->mouseExited(&hover); // the late exit takes nothing from others
    EXPECT_EQ(group->numberOfCaptures(), 0);

    // After a reset the button's late exit does not undo another's stay.
    bar->addSubview(minimise);
    QVWindowButton* other = QVMakeWindowButton("close", "test.leaving");
    bar->addSubview(other);
    minimise->mouseEntered(&hover);
    // The reset drops minimise's stay without telling it through an exit. The other button then
    // brings the count to 1, and a late exit that simply subtracted one would leave 0 while the
    // pointer is still over that button.
    group->resetMouseCaptures();
    other->mouseEntered(&hover);
    minimise->mouseExited(&hover);
    EXPECT_EQ(group->numberOfCaptures(), 1);
    // The pointer is over the other button, but the image follows the group, so this one shows
    // rollover too.
    EXPECT_EQ(minimise->shownImage(), K::Rollover);
}

} // namespace

#include "QVWindowControllerTest.moc"
