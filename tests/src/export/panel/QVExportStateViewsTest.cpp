/*
 * Drives the export panel's in-progress and end views by hand, with no controller between them.
 * The fixture embeds a view in an 800 by 200 root and lays it out at once, so a test can read
 * frames, titles and hidden flags straight away. The in-progress view is given a manual clock, so
 * its dots and phase line are stepped with clock.advance() and the checks need no real waiting.
 */
#include "export/panel/QVExportEndView.h"
#include "export/panel/QVExportProcessView.h"
#include "foundation/QVManualClock.h"
#include "ui/layout/QVLayoutHelpers.h"

#include "../../toolkit/ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// The answer is a plain field, so a test can change it between two embeddings of the same view.
class RevealDelegate : public QVExportEndViewDelegate {
public:
    bool show = false;
    int reveals = 0;
    bool shouldShowRevealInFinderForExportEndView(QVExportEndView*) override { return show; }
    void exportEndViewDidClickReveal(QVExportEndView*) override { ++reveals; }
};

class StateViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.reset(QVMakeView<QVView>());
        root->setFrame(QRectF(0, 0, 800, 200));
        root->setBackgroundColor(QColor(40, 40, 40));
    }
    template <class V>
    V* embed(V* view)
    {
        QVEmbedInContainer(view, root.get());
        root->layoutSubtreeIfNeeded();
        return view;
    }
    QVExportProcessView* makeProcess()
    {
        // The callable returns 0 each time, so whatever the view draws from it is the same in
        // every run.
        return embed(QVMakeView<QVExportProcessView>(clock, defaults, [] { return quint32(0); }));
    }

    // Members are destroyed in reverse order, so root goes before the clock and the defaults that
    // were handed to the process view.
    QVManualClock clock;
    QVUserDefaults defaults{QString()};
    std::unique_ptr<QVView> root;
};

TEST_F(StateViewsTest, ProcessTitles)
{
    QVExportProcessView* view = makeProcess();
    EXPECT_EQ(view->titleLabel()->title(), "EXPORTING TO DISK");
    EXPECT_EQ(view->actionButton()->title(), "CANCEL");
    // Type 0 has its own wording: counts 0 and 1 share the singular title and 2 gets the plural.
    // Type 2 puts the service name in the title. An empty name wins over both the type and the
    // count, as the last two rows show.
    struct Row { unsigned type; QString name; quint64 count; QString title; } rows[] = {
        {0, "DISK", 1, "EXPORTING A MASTERPIECE"},
        {0, "DISK", 0, "EXPORTING A MASTERPIECE"},
        {0, "DISK", 2, "SAVING YOUR GREAT IMAGES"},
        {2, "EMAIL", 3, "EXPORTING TO EMAIL"},
        {1, "", 1, "No Service name"},
        {0, "", 2, "No Service name"},
    };
    for (const Row& row : rows) {
        view->updateTitleWithServiceType(row.type, row.name, row.count);
        EXPECT_EQ(view->titleLabel()->title(), row.title) << row.type << " " << row.name.toStdString();
    }
}

TEST_F(StateViewsTest, GeometryOfButtonsBarAndTitles)
{
    QVExportProcessView* process = makeProcess();
    EXPECT_EQ(process->actionButton()->frame(), QRectF(800 - 11 - 132, 200 - 11 - 44, 132, 44));
    // 0.4 * 800 = 320, so the left edge is (800 - 320) / 2 = 240, and the top is (200 - 12) / 2 =
    // 94. The title must then end at 74 and the exporting line start at 126.
    const QRectF bar = process->progressView()->frame();
    EXPECT_EQ(bar, QRectF(240, 94, 320, 12)) << "0.4 of the width, 12 high, centred";
    EXPECT_DOUBLE_EQ(process->titleLabel()->frame().bottom(), bar.top() - 20);
    EXPECT_DOUBLE_EQ(process->exportingLabelView()->frame().top(), bar.bottom() + 20);
    renderForReview(*root, "export-panel-in-progress");

    root.reset(QVMakeView<QVView>());
    root->setFrame(QRectF(0, 0, 800, 200));
    auto* end = QVMakeView<QVExportEndView>();
    RevealDelegate delegate;
    delegate.show = true;
    end->setDelegate(&delegate);
    embed(end);
    const QRectF title = end->titleLabel()->frame();
    EXPECT_DOUBLE_EQ(title.center().y(), 100 - 9);
    EXPECT_EQ(end->revealButton()->frame().size(), QSizeF(264, 44));
    EXPECT_DOUBLE_EQ(end->revealButton()->frame().top(), title.bottom() + 20);
    EXPECT_DOUBLE_EQ(end->revealButton()->frame().center().x(), 400);
    EXPECT_EQ(end->actionButton()->title(), "DONE");
    EXPECT_EQ(end->titleLabel()->title(), "EXPORT COMPLETE");
    root->setBackgroundColor(QColor(40, 40, 40));
    renderForReview(*root, "export-panel-end");
}

TEST_F(StateViewsTest, RevealFollowsTheDelegateAtEveryEmbedding)
{
    auto* end = QVMakeView<QVExportEndView>();
    EXPECT_TRUE(end->revealButton()->isHidden()) << "no delegate: NO";
    RevealDelegate delegate;
    end->setDelegate(&delegate);
    delegate.show = true;
    embed(end);
    EXPECT_FALSE(end->revealButton()->isHidden());

    // The view is taken out and embedded again because the delegate's answer is picked up on
    // embedding.
    end->removeFromSuperview();
    delegate.show = false; // the same view shown after a share
    embed(end);
    EXPECT_TRUE(end->revealButton()->isHidden());
    // Calling the handler directly bypasses the hidden button; the click still reaches the
    // delegate.
    end->revealButtonDidClick();
    EXPECT_EQ(delegate.reveals, 1);
}

TEST_F(StateViewsTest, DotsCycleAndVanishPastTheLastPath)
{
    QVExportProcessView* view = makeProcess();
    view->setImagesPathsToShare({"/a.jpg", "/b.jpg"});
    view->startAnimation();
    QStringList dots;
    for (int i = 0; i < 5; ++i) {
        clock.advance(1s);
        dots << view->dotString();
    }
    // The cycle has four steps, the empty string being one of them, so the fifth second is back at
    // one dot.
    EXPECT_EQ(dots, (QStringList{".", "..", "...", "", "."}));
    EXPECT_FALSE(view->dotLabel()->isHidden());
    // With two paths the valid indexes are 0 and 1, so part 2 points past the list and the next
    // tick hides the dots.
    view->progressView()->setPartsCount(2);
    view->setCurrentPart(2);
    clock.advance(1s);
    EXPECT_TRUE(view->dotLabel()->isHidden()) << "no current image";
    view->stopAnimation();
}

TEST_F(StateViewsTest, PhaseLineFollowsThePartsInThePanelsOrder)
{
    // Real 8 MP files, so each phase lasts about four seconds.
    const QString dir = vantorel::test::makeTempDir("photos");
    QImage photo(4000, 2000, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(dir + "/a.jpg") && photo.save(dir + "/b.jpg"));
    QVExportProcessView* view = makeProcess();
    view->setImagesPathsToShare({dir + "/a.jpg", dir + "/b.jpg"});
    EXPECT_EQ(view->processingImageSizeForExportingLabel(nullptr), QSizeF(4000, 2000));
    QVExportingLabelView* label = view->exportingLabelView();
    view->startAnimation();
    EXPECT_EQ(label->title(), "Preprocessing");
    // First report 0 of 2: the bar still counts 0 parts, so the line stops timing.
    view->setCurrentPart(0);
    view->progressView()->setPartsCount(2);
    EXPECT_FALSE(label->isTiming());

    // One photo of two is done. The next tick jumps the line to its last phase, and within a
    // further second it starts over for the second photo.
    view->setCurrentPart(1);
    view->progressView()->setCurrentPart(1);
    clock.advance(1ms);
    EXPECT_EQ(label->title(), "Saving");
    clock.advance(1s);
    EXPECT_EQ(label->title(), "Preprocessing") << "the second photo restarts the phases";
    EXPECT_TRUE(label->isTiming());

    // Part 2 equals the count, so no photo is left to restart for and the line stays on its last
    // phase however long the clock runs.
    view->setCurrentPart(2);
    clock.advance(5s);
    EXPECT_EQ(label->title(), "Saving") << "the last photo does not restart";
    EXPECT_FALSE(label->isTiming());
}

TEST_F(StateViewsTest, ResetDropsTheRestartStillPending)
{
    QVExportProcessView* view = makeProcess();
    view->setImagesPathsToShare({"/a.jpg", "/b.jpg", "/c.jpg"});
    view->startAnimation();
    view->setCurrentPart(0);
    view->progressView()->setPartsCount(3);
    // Part 1 of 3 leaves a restart waiting on the clock. The 2 s advance below is longer than the
    // 1 s within which the previous test sees that restart happen.
    view->setCurrentPart(1);
    view->stopAnimation();
    view->prepareForReuse();
    clock.advance(2s);
    EXPECT_FALSE(view->exportingLabelView()->isTiming()) << "a cancelled export's photo never restarts";
    EXPECT_EQ(view->progressView()->partsCount(), 0u);
    EXPECT_EQ(view->currentPart(), 0u);
}

} // namespace
