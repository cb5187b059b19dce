// The single-image screen's states with fake image services: cached photos,
// processing and reveal, reprocessing on notices, the boost blend, failure.
#include "../../toolkit/ToolkitTestSupport.h"
#include "core/QVApp.h"
#include "foundation/QVNotificationCenter.h"
#include "library/services/QVLibraryImageServices.h"
#include "library/tasks/QVImageProcessingResult.h"
#include "library/tasks/QVImageTypes.h"
#include "ui/animation/QVAnimationClock.h"
#include "window/single/QVBasicExportSingleImageViewController.h"
#include "window/single/QVExportSingleImageAnimator.h"
#include "window/single/QVSSliderView.h"
#include "window/single/QVSingleImageServices.h"
#include "../../toolkit/ToolkitSpringTestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// One flat colour per photo lets a single pixel tell which of them is drawn. The default 300 by
// 200 has the 3:2 shape of the 900 by 600 screen used below, so the photo can fill it without
// bars.
QImage solid(QColor c, int w = 300, int h = 200)
{
    QImage i(w, h, QImage::Format_ARGB32_Premultiplied);
    i.fill(c);
    return i;
}

// Requests are only recorded here, never answered. The test decides when a result or a blur
// arrives, and so can put them in an awkward order.
class FakeServices : public QVSingleImageServices {
public:
    // A path without an entry gives a null image, which stands for a photo that is not cached.
    QHash<QString, QImage> cachedProcessed, cachedOriginal;
    // The callbacks are kept so that a test can run one late, even after the result it was meant
    // to precede.
    QList<std::function<void(const QImage&)>> blurRequests;
    QStringList processed, cancelled, cleaned;
    QHash<QString, double> boost;
    // The pill posts on the default centre, as every screen notice does.
    QVNotificationCenter& center = QVNotificationCenter::defaultCenter();

    QImage processedImageAtPath(const QString& p, qint64) override { return cachedProcessed.value(p); }
    QImage originalImageAtPath(const QString& p, qint64) override { return cachedOriginal.value(p); }
    QImage lensedPreviewAtPath(const QString&) override { return {}; }
    void loadBlurredImageAtPath(const QString&, std::function<void(const QImage&)> c) override { blurRequests << c; }
    void processImageAtPath(const QString& p, qint64, qint64 priority) override
    {
        // Path and priority go into one string, such as "/photos/garden.jpg@4", so one comparison
        // checks both.
        processed << QStringLiteral("%1@%2").arg(p).arg(priority);
    }
    void cancelProcessingImageAtPath(const QString& p, qint64 t) override { cancelled << QStringLiteral("%1:%2").arg(p).arg(t); }
    void cleanProcessedImageAt(const QString& p, const QList<int>&) override { cleaned << p; }
    // The prefix keeps these calls apart from cleanProcessedImageAt, which writes to the same
    // list.
    void cleanAt(const QString& p, const QList<int>&) override { cleaned << "thumb:" + p; }
    // A photo without a stored amount counts as fully enhanced.
    double boostAmountForImagePath(const QString& p) override { return boost.value(p, 1.0); }
    void updateBoostAmount(double a, const QString& p) override { boost[p] = a; }
    bool autoLensCorrectionEnabled() override { return false; }
    bool isRAW(const QString&) override { return false; }
    QSizeF imageSizeAtPath(const QString&) override { return QSizeF(4000, 3000); }
    QVNotificationCenter* notificationCenter() override { return &center; }

    // Plays the end of processing by posting the result notice under the photo's key. A null
    // result image stands for a failed enhancement.
    void deliver(const QString& path, const QImage& original, const QImage& result)
    {
        center.post(QVLibraryImageServices::kDidProcessImageNotification, imageKeyAtPath(path, 1),
                    {{QVLibraryImageServices::kResultKey, QVariant::fromValue(QVImageProcessingResult{path, original, result})}});
    }
};

// Members are destroyed in reverse order: the observer token goes before the list it fills, and
// the screen goes before the services and the clock it uses.
class SingleScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = std::make_unique<QVBasicExportSingleImageViewController>(QImage(), &services);
        // The pixel and line positions in the tests are worked out from this 900 by 600 frame.
        screen->view()->setFrame(QRectF(0, 0, 900, 600));
        screen->view()->layoutSubtreeIfNeeded();
        // Registered after the screen is built, so the list holds only the changes posted from
        // here on.
        token = services.center.addObserver(kQVExportViewStateDidChange, QVariant(),
                                            [this](const QVNotification& n) { states << n.object.toLongLong(); });
    }
    // Fades and springs to their end, and queued main-thread work run.
    void settle(double seconds = 4)
    {
        // Small steps matter, because queued work can start an animation and the end of one can
        // start the next. A single large advance would finish the first and leave those after it
        // at their beginning.
        for (double t = 0; t < seconds; t += 0.1) {
            QCoreApplication::processEvents();
            scoped.clock.advance(0.1);
            screen->view()->layoutSubtreeIfNeeded();
        }
        // Runs whatever the last step has queued.
        QCoreApplication::processEvents();
    }
    QVScopedManualClock scoped;
    FakeServices services;
    std::unique_ptr<QVBasicExportSingleImageViewController> screen;
    QList<qint64> states;
    QVObserverToken token;
    const QString path = QStringLiteral("/photos/garden.jpg");
};

TEST_F(SingleScreenTest, CachedPhotoShownWithoutAnimationKeepsTheCurtainHiddenUntilAsked)
{
    services.cachedProcessed[path] = solid(Qt::red);
    services.cachedOriginal[path] = solid(Qt::blue);
    screen->showProcessedImageWithPath(path, false);
    settle();
    EXPECT_EQ(screen->currentState(), 1);
    EXPECT_EQ(states, (QList<qint64>{1}));
    // Both images came from the cache, so no processing may be requested.
    EXPECT_TRUE(services.processed.isEmpty());
    ASSERT_TRUE(screen->curtainAnimator());
    // The animator exists but has not been started. Until then the compare container keeps its
    // zero width.
    EXPECT_EQ(screen->compareViewContainer()->frame().width(), 0) << "curtain held";

    // An optional tells a completion that never ran from one that ran with false.
    std::optional<bool> finished;
    screen->performCurtainAnimation([&](bool f) { finished = f; });
    settle();
    EXPECT_EQ(finished, std::optional<bool>(true));
    // The animator is dropped once it is done, which is how the other tests see that no curtain is
    // pending.
    EXPECT_FALSE(screen->curtainAnimator());
    EXPECT_GT(screen->compareViewContainer()->frame().width(), 500);
}

TEST_F(SingleScreenTest, ProcessesThenRevealsAndALateBlurNeverHidesTheEnhancedPhoto)
{
    screen->showProcessedImageWithPath(path);
    // The first request for a photo on screen carries priority 4.
    EXPECT_EQ(services.processed, QStringList{path + "@4"});
    ASSERT_EQ(services.blurRequests.size(), 1);
    // The blur arrives while processing still runs, which is the usual order. The reverse order
    // follows at the end of this test.
    services.blurRequests[0](solid(Qt::darkGray));
    settle(0.2);
    // A blur is only a placeholder. The state must stay 0 until a result is delivered.
    EXPECT_EQ(screen->currentState(), 0);
    EXPECT_TRUE(screen->loadingLabelView()->isRunning());
    renderForReview(*screen->view(), "single-processing", 1.0);

    services.deliver(path, solid(Qt::blue), solid(Qt::red));
    settle();
    EXPECT_EQ(screen->currentState(), 1);
    EXPECT_EQ(states, (QList<qint64>{1})) << "the screen starts in 0, so only the change to 1 is posted";
    // The loading view has to leave the tree, not just turn transparent.
    EXPECT_EQ(screen->loadingAnimationView()->superview(), nullptr);
    // At 0.5 the line stands at x 450 of 900, so x 100 shows the original in blue and x 800 the
    // result in red.
    screen->setSplitFactor(0.5);
    screen->view()->layoutSubtreeIfNeeded();
    const QImage shot = renderForReview(*screen->view(), "single-processed-split-middle", 1.0);
    EXPECT_EQ(shot.pixelColor(100, 300), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(800, 300), QColor(Qt::red));
    // The controls stay above the line when it crosses them.
    screen->updateScaleFactorWithSplitLinePosition(150);
    screen->view()->layoutSubtreeIfNeeded();
    const QImage crossing = renderForReview(*screen->view(), "single-line-under-controls", 1.0);
    ASSERT_NEAR(screen->splitLineContainer()->frame().center().x(), 150, 1);
    // The line is white. At y 567 a control covers it, so the pixel there must not be white, while
    // at y 300 nothing lies over the line.
    EXPECT_NE(crossing.pixelColor(150, 600 - 11 - 22), QColor(Qt::white));
    EXPECT_EQ(crossing.pixelColor(150, 300), QColor(Qt::white));

    // A reprocess whose blur comes only after the new result stays processed.
    services.cachedProcessed[path] = QImage();
    QVNotificationCenter::defaultCenter(); // unused centre stays quiet
    services.center.post(kQVAppMenuSettingsDidChange);
    settle(0.2);
    // The reprocess first cancels the running work for this path under both types, 1 and 2, and
    // drops the old result before it asks for a new one.
    EXPECT_EQ(services.cancelled, (QStringList{path + ":1", path + ":2"}));
    EXPECT_EQ(services.cleaned, QStringList{path});
    EXPECT_EQ(services.processed.size(), 2);
    // A different colour from the first result, delivered before the blur that belongs to the same
    // request.
    services.deliver(path, solid(Qt::blue), solid(Qt::green));
    settle(0.2);
    services.blurRequests.last()(solid(Qt::darkGray));
    settle();
    EXPECT_EQ(screen->currentState(), 1);
    // The blur may be out of the tree or fully transparent. Either way it does not cover the
    // photo.
    EXPECT_FALSE(screen->blurredPreview()->superview() && screen->blurredPreview()->alphaValue() > 0);
}

TEST_F(SingleScreenTest, StyleAndApplyToAllNoticesReprocessTheirPhotoOnly)
{
    screen->showProcessedImageWithPath(path);
    services.deliver(path, solid(Qt::blue), solid(Qt::red));
    settle();
    // The list names another photo, yet the style notice still reprocesses the one on screen,
    // which brings the requests to two.
    services.center.post(QStringLiteral("QVStyleDidChange"), {}, {{"imagesPaths", QStringList{"/other.jpg"}}});
    settle(0.2);
    EXPECT_EQ(services.processed.size(), 2) << "any style change reprocesses";
    // This notice does respect its list. Another photo's path must leave the count at two.
    services.center.post(kQVApplySettingsToAll, {}, {{"imagesPaths", QStringList{"/other.jpg"}}});
    settle(0.2);
    EXPECT_EQ(services.processed.size(), 2);
    EXPECT_TRUE(services.cleaned.contains("thumb:" + path));
    // With the photo's own path in the list the third request follows.
    services.center.post(kQVApplySettingsToAll, {}, {{"imagesPaths", QStringList{path}}});
    settle(0.2);
    EXPECT_EQ(services.processed.size(), 3);
}

TEST_F(SingleScreenTest, BoostAmountBlendsAndIsStoredAndSettingsWaitForAnExport)
{
    services.boost[path] = 1.0;
    screen->showProcessedImageWithPath(path);
    services.deliver(path, solid(Qt::blue), solid(Qt::red));
    settle();
    EXPECT_DOUBLE_EQ(screen->compareImageView()->alphaValue(), 1.0);
    // The amount travels as the notice's object, the same way the pill sends it.
    services.center.post(QVBoostSpringSlider::kDidChangeAmount, 0.42);
    settle(0.2);
    // The enhanced view lies over the original, so the amount is used directly as its alpha. The
    // split view and the full-size view must agree, or the photo would change when the pill opens
    // or closes.
    EXPECT_DOUBLE_EQ(screen->compareImageView()->alphaValue(), 0.42);
    EXPECT_DOUBLE_EQ(screen->fullsizePreviewImageView()->alphaValue(), 0.42);
    EXPECT_DOUBLE_EQ(services.boost[path], 0.42);

    // In export state 2 a settings notice is held back, since reprocessing would cancel work that
    // the export needs.
    screen->updateWithExportState(2);
    services.center.post(kQVAppMenuSettingsDidChange);
    settle(0.2);
    EXPECT_TRUE(services.cancelled.isEmpty()) << "the export's work is left alone";
    // Leaving state 2 runs the held request. The count of two is the first processing plus this
    // one.
    screen->updateWithExportState(1);
    settle(0.2);
    EXPECT_EQ(services.processed.size(), 2) << "reprocessed once the export ended";
}

TEST_F(SingleScreenTest, FailedEnhancementSaysSoKeepsExportLockedAndTriesAgain)
{
    screen->showProcessedImageWithPath(path);
    services.blurRequests[0](solid(Qt::darkGray));
    // The null result image is the failure. The original still arrives.
    services.deliver(path, solid(Qt::blue), QImage());
    settle();
    EXPECT_TRUE(screen->hasFailed());
    // The state never reaches 1 after a failure, so whatever waits for the processed state stays
    // locked.
    EXPECT_EQ(screen->currentState(), 0);
    ASSERT_TRUE(screen->failureLabel());
    EXPECT_EQ(screen->failureLabel()->title(), QVBasicExportSingleImageViewController::kFailureMessage);
    EXPECT_EQ(screen->loadingAnimationView()->superview(), nullptr) << "no endless loading animation";
    renderForReview(*screen->view(), "single-failed", 1.0);
    // The retry must clear the failure as soon as it asks again. No second result is delivered
    // here.
    screen->retryButton()->performClick();
    settle(0.2);
    EXPECT_FALSE(screen->hasFailed());
    EXPECT_EQ(services.processed.size(), 2);
}

// The pill opens with a real press, the whole photo then shows the blend,
// and a drag of the slider to 50 changes what is shown.
TEST_F(SingleScreenTest, OpenBoostSliderBlendsTheWholePhotoAndADragTo50ChangesIt)
{
    screen->showProcessedImageWithPath(path);
    services.deliver(path, solid(Qt::blue), solid(Qt::red));
    settle();
    QVBoostSpringSlider* pill = screen->boostSlider();
    ASSERT_TRUE(pill);
    QList<bool> shows;
    auto t = services.center.addObserver(QVBoostSpringSlider::kDidChangeShowState, QVariant(),
                                         [&](const QVNotification& n) { shows << n.object.toBool(); });
    pill->switchExpanded();
    settle(2);
    EXPECT_TRUE(pill->isExpanded());
    EXPECT_EQ(shows, QList<bool>{true});
    // The full-size pair is in the screen's tree only while the pill is open.
    EXPECT_EQ(screen->fullsizePreviewImageView()->superview(), screen->view());
    QVSSliderView* slider = pill->sliderView();
    ASSERT_TRUE(slider->userInteractionEnabled());
    // The slider's fade-in starts 0.05 s of real time after the spring; start it now.
    pill->setShowing(true);
    settle(1);
    // Drawn at the default amount of 1.0, for comparison with the blend of one half below.
    const QImage before = renderForReview(*screen->view(), "single-slider-open", 1.0);
    // The knob centre is in the slider's own coordinates and the events need scene coordinates,
    // hence the mapping.
    const QPointF at50 = slider->mapToScene(QPointF(slider->knobCentreForValue(50), 22));
    // Press and release fall on the same point. Going down at the position for 50 is enough to set
    // the value.
    pressAt(*slider, at50);
    releaseAt(*slider, at50);
    settle(0.3);
    // The slider runs to 100 and the stored amount to 1, so 50 is kept as 0.5.
    EXPECT_DOUBLE_EQ(services.boost[path], 0.5);
    EXPECT_DOUBLE_EQ(screen->fullsizePreviewImageView()->alphaValue(), 0.5);
    const QImage after = renderForReview(*screen->view(), "single-slider-at-50", 1.0);
    EXPECT_NE(before.pixelColor(100, 300), after.pixelColor(100, 300));

    pill->switchExpanded();
    settle(2);
    EXPECT_EQ(shows, (QList<bool>{true, false}));
    EXPECT_EQ(screen->fullsizePreviewImageView()->superview(), nullptr);
    // The blend outlives the full-size view: the split view shows the same amount after closing.
    EXPECT_DOUBLE_EQ(screen->compareImageView()->alphaValue(), 0.5);

    // Out of every tree again, the full-size pair is the screen's own: it goes with the screen.
    const QPointer<QVImageView> preview = screen->fullsizePreviewImageView();
    const QPointer<QVImageView> original = screen->fullsizeOriginalImageView();
    ASSERT_EQ(original->superview(), nullptr);
    screen.reset();
    EXPECT_FALSE(preview);
    EXPECT_FALSE(original);
}

TEST_F(SingleScreenTest, ViewsMadeOnDemandGoWithTheScreenWhereverTheyAre)
{
    services.cachedProcessed[path] = solid(Qt::red);
    services.cachedOriginal[path] = solid(Qt::blue);
    screen->showProcessedImageWithPath(path, false);
    settle();
    // Filled with the photo but never shown (the boost pill never opened), and a blur in the tree.
    const QList<QPointer<QVLayerView>> made{screen->fullsizePreviewImageView(), screen->fullsizeOriginalImageView(),
                                            screen->blurredPreview(), screen->loadingLabelView()};
    ASSERT_EQ(made[0]->superview(), nullptr);
    // Put in the tree by hand, because a cached photo shown without animation has no need of a
    // blur.
    screen->view()->addSubview(made[2]);
    screen.reset();
    for (qsizetype i = 0; i < made.size(); ++i)
        EXPECT_FALSE(made[i]) << "view " << i;
}

TEST(SingleScreenDirectionTest, RightToLeftMirrorsTheSidesAndRestsTheLineAtTwoThirds)
{
    // The direction belongs to the whole application and has to be set before the screen is built,
    // so this test makes its own screen instead of using the fixture.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    {
        QVScopedManualClock scoped;
        FakeServices services;
        QVBasicExportSingleImageViewController screen(QImage(), &services);
        screen.view()->setFrame(QRectF(0, 0, 900, 600));
        screen.view()->layoutSubtreeIfNeeded();
        screen.showProcessedImageWithPath("/photos/rtl.jpg");
        services.deliver("/photos/rtl.jpg", solid(Qt::blue), solid(Qt::red));
        // The same stepping as the fixture's settle, here 60 steps of 0.1 s, enough for the reveal
        // to come to rest.
        for (int i = 0; i < 60; ++i) {
            QCoreApplication::processEvents();
            scoped.clock.advance(0.1);
            screen.view()->layoutSubtreeIfNeeded();
        }
        const QRectF line = screen.splitLineContainer()->frame();
        // Two thirds of 900 is 600. The container's left edge lies a little before that, at 586.
        EXPECT_NEAR(line.x(), 600 - 20 + 6, 0.5);
        const QImage shot = renderForReview(*screen.view(), "single-processed-rtl", 1.0);
        EXPECT_EQ(shot.pixelColor(100, 300), QColor(Qt::red)) << "enhanced side on the left";
        EXPECT_EQ(shot.pixelColor(850, 300), QColor(Qt::blue));
    }
    // Put back after the inner scope has destroyed the screen. The checks above are EXPECT and not
    // ASSERT, so a failed one still reaches this line and later tests keep their direction.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(SingleScreenTest, CurtainWaitsForTheHostsLayoutWhenAsked)
{
    services.cachedProcessed[path] = solid(Qt::red);
    services.cachedOriginal[path] = solid(Qt::blue);
    // Must be set before the photo is shown, as the reveal decides then whether to wait.
    screen->setWaitsForWindowLayout(true);
    screen->showProcessedImageWithPath(path, true);
    settle();
    // The screen has left a callback for the host. The curtain stays closed until it is called,
    // however far the clock has run.
    ASSERT_TRUE(screen->onWindowDidLayout());
    EXPECT_EQ(screen->compareViewContainer()->frame().width(), 0) << "the fade ended, the layout report did not come";
    // The test plays the host and reports the layout.
    screen->onWindowDidLayout()();
    // The callback serves once. A second layout report must not start the curtain again.
    EXPECT_FALSE(screen->onWindowDidLayout());
    settle();
    EXPECT_GT(screen->compareViewContainer()->frame().width(), 500);
    EXPECT_FALSE(screen->curtainAnimator());
}

TEST_F(SingleScreenTest, SplitLineCursorGivesWayToSpringMenusOnly)
{
    QVMouseEventTrackingView* line = screen->splitLineMouseTrackingView();
    std::unique_ptr<QVMouseEventTrackingView> plain(QVMakeView<QVMouseEventTrackingView>());
    // Another plain tracking view does not take the cursor from the split line. With the pill in
    // the list the line gives way, even though the plain view comes first.
    EXPECT_FALSE(screen->mouseTrackingViewShouldInvalidateCursorCollisingWithOtherTrackers(line, {plain.get()}));
    ASSERT_TRUE(screen->boostSlider());
    EXPECT_TRUE(screen->mouseTrackingViewShouldInvalidateCursorCollisingWithOtherTrackers(
        line, {plain.get(), screen->boostSlider()}));
}

TEST_F(SingleScreenTest, LoadingLabelDataAndStateNames)
{
    screen->showProcessedImageWithPath(path);
    const QStringList phases = screen->phaseDescriptinosForLoadingLabel(nullptr);
    ASSERT_EQ(phases.size(), 8);
    EXPECT_EQ(phases.first(), "Analyzing Image...");
    EXPECT_EQ(phases.last(), "Doing Magic...");
    // The services report 4000 by 3000, and the label is given half of that in each direction.
    EXPECT_EQ(screen->processingImageSizeForLoadingLabel(nullptr), QSizeF(2000, 1500));
    EXPECT_EQ(QVBasicExportSingleImageViewController::exportViewControllerStateStringFromState(1),
              "QVExportImageViewControllerState_Processed");
    // An unknown state gives a null string, which differs from one that is merely empty.
    EXPECT_TRUE(QVBasicExportSingleImageViewController::exportViewControllerStateStringFromState(3).isNull());
}

} // namespace
