// The quick preview: index wrap, the window frame for a photo, the grow and
// shrink animations on the animation clock, the missing-file case and the
// window level on activation changes.
#include "ui/animation/QVAnimationClock.h"
#include "ui/view/QVLayerView.h"
#include "ui/window/QVWindow.h"
#include "window/quickpreview/QVQuickPreviewWindowController.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <map>
#include <set>

namespace {

// The lists it writes to belong to the test, so what was shown and how often a close was prepared
// can still be read after the controller has dropped the screen.
class Screen : public QVQuickPreviewImageScreen {
public:
    explicit Screen(std::vector<QString>* shown, int* closes) : m_shown(shown), m_closes(closes) {}
    ~Screen() override
    {
        // A view that sits in a tree is left to its superview. Only one outside every tree is
        // deleted here.
        if (m_view && !m_view->superview())
            delete m_view;
    }
    QVLayerView* view() override
    {
        // Built on the first request. Later calls return the same view, so the controller can ask
        // as often as it likes.
        if (!m_view)
            m_view = new QVLayerView();
        return m_view;
    }
    void showProcessedImageWithPath(const QString& path) override { m_shown->push_back(path); }
    void prepareWindowClose() override { ++*m_closes; }

private:
    QVLayerView* m_view = nullptr;
    std::vector<QString>* m_shown;
    int* m_closes;
};

class Delegate : public QVQuickPreviewWindowControllerDelegate {
public:
    int willShow = 0, willHide = 0, removed = 0, startOver = 0;
    void quickPreviewWillShow(QVQuickPreviewWindowController*) override { ++willShow; }
    void quickPreviewWillHide(QVQuickPreviewWindowController*) override { ++willHide; }
    void quickPreviewClosingCausedByRemovedFile(QVQuickPreviewWindowController*) override { ++removed; }
    void quickPreviewClickStartOverMenuItem(QVQuickPreviewWindowController*) override { ++startOver; }
};

// The controller is declared last and so destroyed first, while the clock, the lists, the delegate
// and the main window it uses are still alive. The callbacks capture this, so a Preview must stay
// where it was built and not be copied or moved.
struct Preview {
    QVScopedManualClock clock;
    std::map<QString, QSizeF> sizes{{"a", {3000, 2000}}, {"b", {2000, 3000}}, {"c", {4000, 3000}}};
    std::set<QString> existing{"a", "b", "c"};
    std::vector<QString> shown;
    int screenCloses = 0;
    Delegate delegate;
    QWidget mainWindow;
    std::unique_ptr<QVQuickPreviewWindowController> preview;

    Preview()
    {
        // The expected frames below follow from this rectangle: 1600 by 1000 at (100, 50) has its
        // centre at (900, 550).
        mainWindow.setGeometry(100, 50, 1600, 1000);
        QVQuickPreviewWindowController::Environment env;
        // An unknown path gives a default QSizeF, which is invalid (-1 by -1) and so differs from
        // the zero size that one test sets on purpose.
        env.imageSize = [this](const QString& path) {
            const auto it = sizes.find(path);
            return it == sizes.end() ? QSizeF() : it->second;
        };
        // Existence is looked up apart from the size, so a test can remove a file while its size
        // is still known.
        env.pathExists = [this](const QString& path) { return existing.count(path) > 0; };
        env.makeScreen = [this]() -> std::unique_ptr<QVQuickPreviewImageScreen> {
            return std::make_unique<Screen>(&shown, &screenCloses);
        };
        preview = std::make_unique<QVQuickPreviewWindowController>(env);
        preview->setDelegate(&delegate);
        preview->setImagePaths({"a", "b", "c"});
    }
    void show(qint64 index = 0)
    {
        // The index has to be set before showing, because changes are dropped once the grow
        // animation runs.
        preview->setSelectedIdx(index);
        preview->showFromRect(QRectF(300, 300, 200, 150), &mainWindow);
        settle();
    }
    // The extra 0.05 s carries the clock past the end of the animation, so its completion runs too
    // and not just its last frame.
    void settle() { clock.clock.advance(QVQuickPreviewWindowController::kResizeDuration + 0.05); }
};

} // namespace

TEST(QVQuickPreview, IndexWrapsBothWays)
{
    Preview s;
    s.show(2);
    // Three paths, starting at index 2: next wraps to 0, back wraps to 2, back again gives 1 and
    // next returns to 2. Both wraps and both plain steps are covered.
    struct Step {
        bool next;
        qint64 expected;
    };
    // From the third: next gives the first; back from the first gives the third.
    for (const Step step : {Step{true, 0}, Step{false, 2}, Step{false, 1}, Step{true, 2}}) {
        if (step.next)
            s.preview->showNextImage();
        else
            s.preview->showPrevImage();
        // A step may resize the window, and the next index change would be dropped while that
        // runs.
        s.settle();
        EXPECT_EQ(s.preview->selectedIdx(), step.expected);
        // The index alone could be right while the old photo stays up, so the last path handed to
        // the screen is compared as well.
        EXPECT_EQ(s.shown.back(), s.preview->selectedPath());
    }
    EXPECT_EQ(s.preview->window()->windowTitle(), "c");
}

TEST(QVQuickPreview, WindowFrameIsTheSmallerFitOfTheMainWindow)
{
    Preview s;
    s.show();
    // The width starts at 0.8 of the main window, 1280, and the height follows from the photo. For
    // 3:2 that is 853.3, rounded up to 854. For 2:3 it would be 1920, over the 1000 available, so
    // the height becomes 1000 and the width 666.7, rounded up to 667.
    struct Row {
        const char* name;
        QSizeF photo;
        QSizeF expected;
    };
    const Row rows[] = {
        {"landscape 3:2", {3000, 2000}, {1280, 854}},
        {"portrait 2:3", {2000, 3000}, {667, 1000}},
        // 0.8 of the width would be taller than the main window: the height holds it.
        {"nearly square 11:10", {1100, 1000}, {1100, 1000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QRectF centred = s.preview->windowFrameForImageSize(row.photo, true);
        EXPECT_EQ(centred.size(), row.expected);
        // The left edge is rounded up to a whole number, so an odd width moves the centre by half
        // a unit. For 667 the edge is 900 - 333.5 = 566.5, raised to 567, and the centre is 900.5.
        EXPECT_EQ(centred.center().x(), std::ceil(100 + 800 - row.expected.width() / 2) + row.expected.width() / 2);
    }
    // Nothing to fit for a photo without a size: no frame at all, never a NaN one.
    EXPECT_TRUE(s.preview->windowFrameForImageSize(QSizeF(0, 0), true).isNull());
}

TEST(QVQuickPreview, GrowsFromTheCellAndShrinksBackBeforeClosing)
{
    Preview s;
    s.preview->setSelectedIdx(0);
    s.preview->showFromRect(QRectF(300, 300, 198, 132), &s.mainWindow);
    EXPECT_EQ(s.delegate.willShow, 1);
    EXPECT_TRUE(s.preview->animatesResize());
    // The clock has not moved yet, so the window must still cover the cell exactly.
    EXPECT_EQ(s.preview->window()->frame(), QRectF(300, 300, 198, 132));
    // Index changes and show requests during the animation are dropped.
    s.preview->showNextImage();
    EXPECT_EQ(s.preview->selectedIdx(), 0);
    s.settle();
    EXPECT_FALSE(s.preview->animatesResize());
    // The main window's centre (900, 550) less half of 1280 by 854 gives the origin (260, 123).
    EXPECT_EQ(s.preview->window()->frame(), QRectF(260, 123, 1280, 854));
    EXPECT_TRUE(s.preview->isVisible());
    ASSERT_TRUE(s.preview->singleImageViewController());
    EXPECT_FALSE(s.preview->singleImageViewController()->waitsForWindowLayout());

    s.preview->hideToRect(QRectF(300, 300, 198, 132));
    // The screen is told to prepare at the start of the shrink, before the clock moves.
    EXPECT_EQ(s.screenCloses, 1);
    EXPECT_EQ(s.delegate.willHide, 1);
    // Still shown while it shrinks into the cell.
    EXPECT_TRUE(s.preview->window()->isVisible());
    s.settle();
    EXPECT_FALSE(s.preview->window()->isVisible());
    EXPECT_TRUE(s.preview->isHidden());
    // The delegate was told when the shrink began. The end of the animation must not tell it
    // again.
    EXPECT_EQ(s.delegate.willHide, 1);
}

TEST(QVQuickPreview, ChangingPathsRestartsOnlyForAnotherList)
{
    Preview s;
    s.show(2);
    const QStringList same = s.preview->imagePaths();
    // An equal list must leave the selection alone, otherwise a refresh of the gallery would throw
    // the user back to the first photo.
    s.preview->changeImagePaths(same);
    EXPECT_EQ(s.preview->selectedIdx(), 2);
    s.preview->changeImagePaths({"c", "a"});
    EXPECT_EQ(s.preview->selectedIdx(), 0);
    EXPECT_EQ(s.preview->selectedPath(), "c");
    s.settle();
    // Not centred: the window keeps its centre while it refits.
    const QRectF frame = s.preview->window()->frame();
    // The 4000 by 3000 photo fits as 1280 by 960. Around the centre (900, 550) this starts at
    // (260, 70).
    EXPECT_EQ(frame, QRectF(260, 70, 1280, 960));
}

TEST(QVQuickPreview, AMissingOrSizelessFileClosesItAndTellsTheGallery)
{
    for (const bool sizeless : {false, true}) {
        SCOPED_TRACE(sizeless ? "size reads as zero" : "file deleted");
        // A new preview for each case, since the first one ends closed and with its file list
        // changed.
        Preview s;
        s.show(0);
        if (sizeless)
            s.sizes["b"] = QSizeF(0, 0);
        else
            s.existing.erase("b");
        s.preview->showNextImage();
        EXPECT_EQ(s.delegate.removed, 1);
        // The clock is not advanced after the step, so this also checks that the window closes at
        // once, without the shrink animation.
        EXPECT_FALSE(s.preview->window()->isVisible());
        EXPECT_TRUE(s.preview->isHidden());
    }
}

TEST(QVQuickPreview, DeactivationDropsToTheNormalLevelWhileShown)
{
    Preview s;
    s.preview->applicationWillResignActive(); // hidden: nothing
    EXPECT_EQ(s.preview->windowLevel(), QVQuickPreviewWindowController::kFloatingLevel);
    s.show();
    s.preview->applicationWillResignActive();
    // Only the level changes. The window stays on screen and gets its floating level back on
    // activation.
    EXPECT_EQ(s.preview->windowLevel(), QVQuickPreviewWindowController::kNormalLevel);
    EXPECT_TRUE(s.preview->window()->isVisible());
    s.preview->applicationDidBecomeActive();
    EXPECT_EQ(s.preview->windowLevel(), QVQuickPreviewWindowController::kFloatingLevel);
    EXPECT_TRUE(s.preview->window()->isVisible());
    s.preview->onStartOverMenuItem();
    EXPECT_EQ(s.delegate.startOver, 1);
}
