/*
 * Takes spring buttons through hovering, pressing, dragging and releasing, and compares the frame
 * once the springs have come to rest. A manual clock moves the springs, while the event loop is
 * turned separately, because a click's action goes out on a later turn after the release spring
 * has ended. The fixture tests use a button inside a plain root view; the later ones go through a
 * graphics scene and a window, where the mouse grab matters. Fonts, icon placement and the
 * factory's defaults are checked on the side.
 */
#include "ToolkitSpringTestSupport.h"
#include "ToolkitTestSupport.h"
#include "toolkit/buttons/QVSpringButton.h"
#include "ui/text/QVFontFactory.h"
#include "ui/window/QVWindow.h"

#include <QCoreApplication>
#include <QGraphicsView>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Stores the senders in a list, so a test can check both who sent the action and how often. The
// slot is found by the name passed to setAction(), so the two spellings must match. Because
// Q_OBJECT is used inside a .cpp, the .moc include at the end of the file has to stay.
class ActionTarget : public QObject {
    Q_OBJECT
public:
    QList<QObject*> senders;
public slots:
    void buttonClicked(QObject* sender) { senders.append(sender); }
};

// The button covers x 100 to 200 and y 80 to 120 of the root, which makes its centre (150, 100).
// Rest size is 100 by 40, and the hover look is 1.1 times that, 110 by 44.
class SpringButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.setFrame(QRectF(0, 0, 300, 200));
        button = QVMakeView<QVRoundedSpringButton>();
        root.addSubview(button);
        button->setFrame(QRectF(100, 80, 100, 40));
        button->setTitle("EXPORT");
        button->setFontColor(Qt::white);
        button->setBackgroundColor(QColor(29, 181, 101));
        button->setTarget(&target);
        button->setAction("buttonClicked");
        // The looks take their target sizes from the layout pass, so it has to follow setFrame()
        // and come before the first hover.
        root.layoutSubtreeIfNeeded();
    }
    // Steps the springs at 60 frames a second until none is left on the button, for at most 600
    // steps or 10 s, so an endless spring cannot hang the test. It returns at once when nothing
    // animates. The event loop is not turned here, which is why an action is still outstanding
    // afterwards.
    QRectF settled()
    {
        for (int i = 0; i < 600 && !QVSpringEngine::animationKeys(button).isEmpty(); ++i) {
            scoped.clock.advance(1.0 / 60);
            root.layoutSubtreeIfNeeded();
        }
        return button->frame();
    }
    // Calls the handlers directly with a bare event, so no scene has to work out whether the
    // pointer really is over the button.
    void hover(bool in)
    {
        QGraphicsSceneHoverEvent e(in ? QEvent::GraphicsSceneHoverEnter : QEvent::GraphicsSceneHoverLeave);
        in ? button->mouseEntered(&e) : button->mouseExited(&e);
    }
    // Springs scale about the centre, so expected frames are built from it: 110 by 44 around (150,
    // 100) starts at (95, 78).
    static QRectF around(QPointF centre, QSizeF size)
    {
        return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
    }

    QVScopedManualClock scoped;
    QVLayerView root;
    QVRoundedSpringButton* button = nullptr;
    ActionTarget target;
    const QPointF inside{150, 100};
    const QPointF outside{10, 10};
};

// Click scale and rest scale are both 1.0 here, so the pressed and the rest look share the size
// 100 by 40 and only the hover look differs. The steps build on one another: what a drag does
// depends on the hover flag the previous step left behind.
TEST_F(SpringButtonTest, HoverButtonLookSequenceAndOneAction)
{
    const QPointF centre(150, 100);
    hover(true);
    EXPECT_EQ(settled(), around(centre, {110, 44})) << "hover look";
    renderForReview(root, "spring_button_hover", 1.0);
    pressAt(*button, inside);
    EXPECT_EQ(settled(), around(centre, {100, 40})) << "pressed look: clickParams 1.0";
    dragTo(*button, outside);
    EXPECT_EQ(settled(), around(centre, {100, 40})) << "still hovering: no change, nothing animates";
    dragTo(*button, inside);
    // Coming back inside clears the hover flag. That is what lets the next drag outside bring the
    // hover look back, while the first drag outside changed nothing.
    EXPECT_FALSE(button->isHovering());
    EXPECT_EQ(settled(), around(centre, {100, 40})) << "rest record over itself";
    dragTo(*button, outside);
    EXPECT_EQ(settled(), around(centre, {110, 44})) << "hover record off itself";
    dragTo(*button, inside);
    releaseAt(*button, inside);
    // The action passes two gates, first the end of the release spring and then a turn of the
    // event loop. The list is checked before each of them.
    EXPECT_TRUE(target.senders.isEmpty()) << "not before the release spring ended";
    EXPECT_EQ(settled(), around(centre, {110, 44})) << "released look of a hover button";
    EXPECT_TRUE(target.senders.isEmpty()) << "on a later turn of the main thread";
    QCoreApplication::processEvents();
    EXPECT_EQ(target.senders, (QList<QObject*>{button}));
    // One more turn shows that the action was not queued twice.
    QCoreApplication::processEvents();
    EXPECT_EQ(target.senders.size(), 1);
}

TEST_F(SpringButtonTest, ButtonWithoutHoverShrinksWhileHeld)
{
    button->setHoverEnabled(false);
    button->clickParams()->setScale(0.9);
    const QPointF centre(150, 100);
    // Entering starts no spring when hovering is off, yet it still stops a mouse down on the
    // button from moving the window.
    hover(true);
    EXPECT_TRUE(QVSpringEngine::animationKeys(button).isEmpty()) << "entering changes nothing";
    EXPECT_FALSE(button->mouseDownCanMoveWindow());
    pressAt(*button, inside);
    // The scale of 0.9 turns 100 by 40 into 90 by 36.
    EXPECT_EQ(settled(), around(centre, {90, 36}));
    renderForReview(root, "spring_button_pressed", 1.0);
    dragTo(*button, inside);
    EXPECT_EQ(settled(), around(centre, {90, 36})) << "pressed record through the hover look";
    dragTo(*button, outside);
    EXPECT_EQ(settled(), around(centre, {100, 40})) << "rest record off itself";
    releaseAt(*button, outside);
    EXPECT_EQ(settled(), around(centre, {100, 40}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(target.senders.isEmpty()) << "released outside: no action";

    // Clickable again once the release spring ended.
    pressAt(*button, inside);
    // The press spring has had no time to run at this point; a release that quick must still count
    // as a click.
    releaseAt(*button, inside);
    settled();
    QCoreApplication::processEvents();
    EXPECT_EQ(target.senders.size(), 1);
    hover(false);
    EXPECT_TRUE(button->mouseDownCanMoveWindow()) << "movable again once the pointer left";
}

// A press lasts from mouse down until the release spring has ended, and the button tracks this
// apart from userInteractionEnabled. If the press borrowed that switch, its end would turn
// interaction back on against the owner's wish.
TEST_F(SpringButtonTest, PressKeepsItsOwnFlag)
{
    pressAt(*button, inside);
    releaseAt(*button, inside);
    EXPECT_TRUE(button->isPressInProgress());
    // The animation key identifies the running release spring. An unchanged key after the second
    // press proves that the press was refused and did not start a spring of its own.
    const QString releaseKey = button->currentClickAnimationKey();
    pressAt(*button, inside); // reaches it while the release spring runs
    EXPECT_EQ(button->currentClickAnimationKey(), releaseKey) << "no new press spring";
    EXPECT_TRUE(button->userInteractionEnabled()) << "the press leaves the owner's switch alone";

    // The owner turns interaction off meanwhile: it stays off, and no action goes.
    button->setUserInteractionEnabled(false);
    // The release spring runs out and ends the press, but with interaction turned off the action
    // is dropped, although both press and release were inside.
    settled();
    QCoreApplication::processEvents();
    EXPECT_FALSE(button->isPressInProgress());
    EXPECT_FALSE(button->userInteractionEnabled());
    EXPECT_TRUE(target.senders.isEmpty());
}

TEST_F(SpringButtonTest, LooksFollowResizesAndKeyWindowState)
{
    button->setFrame(QRectF(50, 50, 200, 50));
    root.layoutSubtreeIfNeeded();
    // Targets follow the new size: 1.1 × 200 by 50 gives 220 by 55 for hovering, and the rest look
    // takes 200 by 50.
    EXPECT_EQ(button->hoverParams()->targetSize(), QSizeF(220, 55));
    EXPECT_EQ(button->initialParams()->targetSize(), QSizeF(200, 50));
    // The tracking rectangle is in the button's own coordinates, so it starts at (0, 0) even
    // though the frame starts at (50, 50).
    EXPECT_EQ(button->currentTrackingArea()->rect, QRectF(0, 0, 200, 50));
    EXPECT_EQ(button->currentTrackingArea()->options, 0x81u);

    button->handleWindowDidResignKey();
    hover(true);
    EXPECT_FALSE(button->isHovering()) << "no hover changes while the window is not key";
    EXPECT_TRUE(QVSpringEngine::animationKeys(button).isEmpty());
    button->handleWindowDidBecomeKey();
    hover(true);
    EXPECT_TRUE(button->isHovering());
    // Becoming key again while hovering drops the hover state, so a fresh enter is needed to get
    // it back.
    button->handleWindowDidBecomeKey();
    EXPECT_FALSE(button->isHovering()) << "back to the rest look";
}

TEST(TitledButton, FontsAndIconPlacement)
{
    // The test font is global and has to be reset at the end. The checks are EXPECT and not
    // ASSERT, because an early return would leave the font set for later tests.
    QVFontFactory::setTestFont(QVFontFactory::interRegular(15));
    QVLayerView root;
    root.setFrame(QRectF(0, 0, 300, 100));
    auto* button = QVMakeView<QVTitledButton>();
    root.addSubview(button);
    button->setFrame(QRectF(0, 0, 200, 40));
    button->setTitle("OPEN");
    button->setFontName("SF Pro Display");
    button->setFontSize(20);
    EXPECT_EQ(button->titleLabel()->fontSize(), 20);
    button->setFontName("SF UI Display Heavy");
    EXPECT_EQ(button->titleLabel()->fontSize(), 20) << "a new name keeps the size";
    button->setFontSize(NAN);
    // NaN never equals itself, so the stored size needs isnan(). The button keeps reporting NaN
    // while its label uses 15, the size of the test font.
    EXPECT_TRUE(std::isnan(button->fontSize()));
    EXPECT_EQ(button->titleLabel()->fontSize(), 15) << "a size that is not a number falls back to the default font";
    button->setFontSize(20);
    button->setKerning(2.5);
    EXPECT_EQ(button->titleLabel()->spacing(), 2.5);

    root.layoutSubtreeIfNeeded();
    const QRectF titleBefore = button->titleLabel()->frame();
    EXPECT_NEAR(titleBefore.center().x(), 100, 0.5);
    // The shown size comes from the second argument: an 8 by 8 image still gives a 16 by 16 icon.
    button->setIconImage(QImage(8, 8, QImage::Format_ARGB32), QSizeF(16, 16));
    root.layoutSubtreeIfNeeded();
    const QRectF title = button->titleLabel()->frame();
    const QRectF icon = button->iconView()->frame();
    EXPECT_NEAR(title.center().x(), 100, 0.5) << "the title stays centred";
    EXPECT_EQ(icon.size(), QSizeF(16, 16));
    EXPECT_NEAR(icon.right(), title.left(), 1e-6) << "right against the title's leading side";
    // The middle of the 40 high button, so the icon is centred vertically beside the title.
    EXPECT_NEAR(icon.center().y(), 20, 1e-6);
    EXPECT_EQ(button->leftPin()->constant(), 10);
    button->setFontColor(Qt::white);
    button->setBackgroundColor(QColor(59, 59, 59));
    QImage glyph(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before anything is rendered.
    glyph.fill(QColor(29, 181, 101));
    button->setIconImage(glyph, QSizeF(16, 16));
    renderForReview(root, "titled_button_with_icon");
    EXPECT_TRUE(button->description().contains("title: OPEN"));
    QVFontFactory::setTestFont(std::nullopt);
}

// The factory returns a button without a parent, which the caller owns and, with the autoresizing
// mask turned off, places by constraints. Hover and rest springs run at speed 15, the click spring
// at 25.
TEST(RoundedSpringButton, FactoryMakesAPill)
{
    std::unique_ptr<QVRoundedSpringButton> button(QVRoundedSpringButton::roundedSpringButtonWithTitle(
        "APPLY", QVFontFactory::interRegular(13), Qt::white, QColor(29, 181, 101), nullptr, "apply"));
    EXPECT_FALSE(button->translatesAutoresizingMaskIntoConstraints());
    EXPECT_TRUE(button->roundsCornersToFitHeight());
    EXPECT_EQ(button->title(), "APPLY");
    EXPECT_EQ(button->fontSize(), 13);
    EXPECT_EQ(button->fontColor(), QColor(Qt::white));
    EXPECT_EQ(button->action(), "apply");
    EXPECT_EQ(button->hoverParams()->speed(), 15);
    EXPECT_EQ(button->clickParams()->speed(), 25);
    EXPECT_DOUBLE_EQ(button->clickParams()->scale(), 1.0);
    EXPECT_DOUBLE_EQ(button->initialParams()->scale(), 1.0);
    EXPECT_EQ(button->initialParams()->speed(), 15);
}

} // namespace


namespace {

// The whole road of real mouse events: view → scene → button, grab included.
// Taken out of the scene mid-press, the button gets no release; it must not
// stay stuck in its press (refusing every later one) nor send its action.
TEST(SpringButtonBeforeLayout, APressScalesTheSizeItWasGiven)
{
    QVScopedManualClock scoped;
    auto* button = QVMakeView<QVRoundedSpringButton>();
    std::unique_ptr<QVRoundedSpringButton> owner(button);
    button->setHoverEnabled(false);
    button->clickParams()->setScale(0.9);
    button->setFrame(QRectF(0, 0, 100, 40)); // no layout pass yet
    pressAt(*button, {50, 20});
    settleSprings(scoped.clock, {button});
    // 0.9 × 100 by 40. The press has to work from the frame, since no layout pass has given the
    // looks a size.
    EXPECT_EQ(button->frame().size(), QSizeF(90, 36));
}

TEST(SpringButtonInAScene, LosingTheGrabEndsThePressWithoutAnAction)
{
    QVScopedManualClock scoped;
    QGraphicsScene scene;
    auto* root = new QVLayerView;
    root->setFrame(QRectF(0, 0, 300, 200));
    scene.addItem(root);
    auto* button = QVMakeView<QVRoundedSpringButton>();
    // The button leaves the view tree during the test, so it has an owner of its own. It must not
    // be under the root when the root is deleted, or it would be deleted twice.
    std::unique_ptr<QVRoundedSpringButton> owner(button);
    root->addSubview(button);
    button->setFrame(QRectF(100, 80, 100, 40));
    button->setHoverEnabled(false);
    ActionTarget target;
    button->setTarget(&target);
    button->setAction("buttonClicked");
    root->layoutSubtreeIfNeeded(); // the looks learn the button's size

    pressInScene(scene, {150, 100});
    // Everything below depends on the button holding the grab, so the test stops here if it does
    // not.
    ASSERT_EQ(scene.mouseGrabberItem(), button);
    ASSERT_TRUE(button->isPressInProgress());
    // Takes the button out of the scene in the middle of a press. No release follows, so the press
    // has to end by itself and the size has to return to 100 by 40.
    button->removeFromSuperview();
    settleSprings(scoped.clock, {button});
    QCoreApplication::processEvents();
    EXPECT_FALSE(button->isPressInProgress());
    EXPECT_TRUE(target.senders.isEmpty());
    EXPECT_EQ(button->frame().size(), QSizeF(100, 40));

    // Back in the tree, a full click must work, which shows that nothing of the lost press was
    // left behind.
    root->addSubview(button);
    pressInScene(scene, {150, 100});
    EXPECT_TRUE(button->isPressInProgress());
    releaseAt(*button, {150, 100});
    settleSprings(scoped.clock, {button});
    QCoreApplication::processEvents();
    EXPECT_EQ(target.senders, (QList<QObject*>{button}));
    // Detached first, so that deleting the root leaves the button to its owner.
    button->removeFromSuperview();
    delete root;
}

TEST(SpringButtonInAWindow, RealMouseEventsClickOnce)
{
    QVScopedManualClock scoped;
    QVWindow window;
    window.setContentSize(QSizeF(300, 200));
    auto* content = new QVLayerView;
    content->setFrame(QRectF(0, 0, 300, 200));
    window.setContentView(content);
    auto* button = QVMakeView<QVRoundedSpringButton>();
    content->addSubview(button);
    button->setFrame(QRectF(100, 80, 100, 40));
    button->setHoverEnabled(false);
    button->clickParams()->setScale(0.9);
    ActionTarget target;
    button->setTarget(&target);
    button->setAction("buttonClicked");
    window.show();
    content->layoutSubtreeIfNeeded();

    QWidget* viewport = window.graphicsView()->viewport();
    // The button's centre is (50, 20) in its own coordinates; it goes through scene coordinates
    // into those of the viewport, which is where the events are sent.
    const QPoint at = window.graphicsView()->mapFromScene(button->mapToScene(QPointF(50, 20)));
    // Qt reports the button that changed and, separately, those held after the event. A press
    // therefore carries the left button twice, a move has no changed button, and a release has
    // none held.
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(button->isPressInProgress());
    // A fixed 120 steps at 60 a second, 2 s in total, give the press spring time to come to rest.
    for (int i = 0; i < 120; ++i)
        scoped.clock.advance(1.0 / 60);
    content->layoutSubtreeIfNeeded();
    EXPECT_EQ(button->frame().size(), QSizeF(90, 36));
    // A move on the same spot between press and release must not spoil the click.
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    for (int i = 0; i < 120; ++i)
        scoped.clock.advance(1.0 / 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(target.senders, (QList<QObject*>{button}));
    EXPECT_FALSE(button->isPressInProgress());
    window.close();
}

} // namespace

#include "QVSpringButtonTest.moc"
