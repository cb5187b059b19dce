// The main window in each mode and its title bar, rendered to
// <build>/renders/ for review, with pixel checks of what must show.
#include "FakeWindowLibrary.h"
#include "../toolkit/ToolkitTestSupport.h"
#include "window/main/QVVantorelWindowController.h"
#include "window/standins/QVStandInScreens.h"

#include "TestSupport.h"
#include "ui/animation/QVAnimationClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QMenu>

#include <deque>

#include <gtest/gtest.h>

namespace {

// Paints a gradient so that a pixel tells where in the photo it came from: red grows to the right,
// green grows downwards and blue stays constant. With a tint of (250, 180, 60) the centre of a
// 3000 x 2000 photo is (125, 90, 60). JPEG is lossy, so the checks on photo pixels use thresholds,
// not exact colours.
QString writePhoto(const QString& name, int w, int h, QColor tint)
{
    const QString path = QDir(vantorel::test::makeTempDir("render")).filePath(name);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(tint.red() * x / w, tint.green() * y / h, tint.blue()));
    EXPECT_TRUE(image.save(path, "JPEG", 90));
    return path;
}

class WindowRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QVWindowControllerEnvironment e;
        e.library = library;
        e.screens = QVStandInScreenFactory(false);
        e.coordinator = QVInstantTransitionFactory();
        e.isPluginMode = [] { return false; };
        e.commandKeyHeld = [] { return false; };
        // The delay is dropped: delayed and immediate work share one queue and run in the order
        // they were added.
        e.dispatchAfter = [this](double, std::function<void()> fn) { queue.push_back(std::move(fn)); };
        e.dispatchAsync = [this](std::function<void()> fn) { queue.push_back(std::move(fn)); };
        e.makeTitleBarMenu = [](QObject*) { return new QMenu; };
        e.chooseFiles = [](auto) {};
        e.askStartOver = [](bool, bool, bool) { return 0; };
        // A 1440 x 900 main screen, the worked example's.
        controller = std::make_unique<QVVantorelWindowController>(e);
        controller->vantorelWindow()->setScreenGeometryProvider([](const QVVantorelWindow&) {
            QVWindowScreenGeometry g;
            g.frame = g.mainFrame = QRectF(0, 0, 1440, 900);
            g.visibleFrame = QRectF(0, 25, 1440, 875);
            return g;
        });
        // Works through what the controller queued while it was being built, so each test starts
        // from a settled window.
        run();
    }
    void TearDown() override
    {
        // The controller goes first, and then the deletions it deferred are carried out by hand
        // while the clock member still exists.
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Alternates between emptying the queue and moving the clock by 0.5 s, because an animation
    // that ends can queue new work, and that work can start another animation. Twenty rounds cover
    // 10 simulated seconds.
    void run()
    {
        for (int i = 0; i < 20; ++i) {
            while (!queue.empty()) {
                // Taken off the queue before it runs, so work that it adds lines up behind it.
                auto fn = std::move(queue.front());
                queue.pop_front();
                fn();
            }
            clock.clock.advance(0.5);
        }
    }
    // Layout and posted events come first, so that the picture shows the current state. At scale
    // 1.0 one pixel is one point, which lets the tests use window coordinates.
    QImage render(const QString& name)
    {
        QVVantorelWindow* w = controller->vantorelWindow();
        w->contentView()->layoutSubtreeIfNeeded();
        QCoreApplication::processEvents();
        return renderForReview(*w->contentView(), name, 1.0);
    }
    // The fake library needs both entries: the path as valid, and the photo's size, from which the
    // window's size is worked out.
    void add(const QString& path)
    {
        library->valid.insert(path);
        library->sizes.insert(path, QImageReader(path).size());
    }

    QVScopedManualClock clock;
    std::shared_ptr<FakeWindowLibrary> library = std::make_shared<FakeWindowLibrary>();
    std::deque<std::function<void()>> queue;
    std::unique_ptr<QVVantorelWindowController> controller;
};

TEST_F(WindowRenderTest, EachModeAtItsSizeWithItsCorners)
{
    QImage open = render("window-open");
    EXPECT_EQ(open.size(), QSize(452, 440));
    EXPECT_EQ(qAlpha(open.pixel(0, 0)), 0) << "rounded top-left corner";
    EXPECT_GT(qAlpha(open.pixel(226, 220)), 0);

    const QString photo = writePhoto("landscape.jpg", 3000, 2000, QColor(250, 180, 60));
    add(photo);
    controller->simulateDrop({photo});
    run();
    // Stops the test here, since the sizes and pixels below mean nothing in another mode.
    ASSERT_EQ(controller->currentMode(), 1);
    QImage single = render("window-single");
    EXPECT_EQ(single.size(), QSize(864, 576)) << "the worked example's frame";
    // The 30-point bottom-right corner is clear where the 6-point ones are not.
    EXPECT_EQ(qAlpha(single.pixel(863 - 5, 575 - 5)), 0);
    // This point lies 5 in from the left and bottom edges, inside a 6-point corner. Its mirror
    // image on the right is clear because the 30-point arc is centred at about (834, 546): (858,
    // 570) is 24 away both ways, or about 34, beyond the radius.
    EXPECT_GT(qAlpha(single.pixel(5, 575 - 5)), 0);
    const QRgb middle = single.pixel(432, 300);
    // The photo's own centre has red 125 and green 90, together 215, which leaves room for scaling
    // and JPEG loss above the limit of 150.
    EXPECT_GT(qRed(middle) + qGreen(middle), 150) << "the photo shows";

    const QString second = writePhoto("second.jpg", 1600, 1200, QColor(60, 200, 250));
    const QString third = writePhoto("third.jpg", 1200, 1600, QColor(200, 80, 220));
    add(second);
    add(third);
    controller->addImagesAtPaths({second, third});
    run();
    ASSERT_EQ(controller->currentMode(), 2);
    QImage gallery = render("window-gallery");
    EXPECT_EQ(gallery.size(), QSize(1008, 760)) << "the gallery's minimum: 36 + 724 high";
    EXPECT_TRUE(controller->vantorelWindow()->isTitleBarVisible());
    // The first cell sits at (20, 56) with 222 x 156 slots; the landscape photo comes first.
    const QRgb cell = gallery.pixel(20 + 200, 56 + 140);
    // The point is 200 of 222 across the slot, where the first photo's red is near 225. The second
    // photo's red stays below 60, so it would fail here if it came first.
    EXPECT_GT(qRed(cell), 150) << "the first photo's orange corner";
}

} // namespace
