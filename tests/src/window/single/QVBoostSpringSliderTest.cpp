// The boost pill's numbers, the enhancement switches' availability and
// separators, and the hover titles.
#include "../../toolkit/ToolkitSpringTestSupport.h"
#include "../../toolkit/ToolkitTestSupport.h"
#include "core/QVApp.h"
#include "core/menus/QVMenuController.h"
#include "foundation/QVNotificationCenter.h"
#include "toolkit/theme/QVUIStyle.h"
#include "window/single/QVBoostSpringSlider.h"
#include "window/single/QVBoostedIconView.h"
#include "window/single/QVSSliderView.h"
#include "window/single/QVSettingsButtonsView.h"
#include "window/single/QVShowStylePopoverView.h"
#include "window/single/QVStylePopoverViewController.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The order matters, as the tables below fill it by position: lens, face, eyes.
struct Toggles {
    bool lens, face, eyes;
};

// These settings belong to the whole application and outlive a test, so each test sets the ones it
// depends on.
void setToggles(const Toggles& t)
{
    QVApp::setAutoLensCorrectionEnabled(t.lens);
    QVApp::setFaceEnhancerEnabled(t.face);
    QVApp::setEyesEnlargeEnabled(t.eyes);
}

class BoostSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With this flag off no switch is available and the row has no width, so the widths below
        // need it on.
        QVMenuController::setEnabledImportExportMenu(true);
        setToggles({false, true, false});
        // The pill belongs to the host once it is added. This pointer is good only as long as the
        // host lives.
        pill = QVMakeView<QVBoostSpringSlider>();
        host.reset(QVMakeView<QVView>(QRectF(0, 0, 600, 100)));
        host->addSubview(pill);
        // Amounts run from 0 to 1 and slider values from 0 to 100, so 0.42 and 42 are the same
        // setting.
        pill->setMaxScaleValue(100);
        pill->setFrame(QRectF(0, 0, 44, 44));
        pill->layoutSubtreeIfNeeded();
        token = QVNotificationCenter::defaultCenter().addObserver(
            QVBoostSpringSlider::kDidChangeAmount, QVariant(),
            [this](const QVNotification& n) { posted << n.object.toDouble(); });
    }
    QVScopedManualClock scoped;
    QVBoostSpringSlider* pill = nullptr;
    std::unique_ptr<QVView> host;
    QList<double> posted;
    QVObserverToken token;
};

TEST_F(BoostSliderTest, SetValueTruncatesForTheValueKeepsTheSliderExactAndPostsNothing)
{
    // 0.425 becomes 42.5 on the slider. The whole value is cut to 42, while the knob keeps the
    // exact position.
    pill->setSliderValue(0.425);
    EXPECT_EQ(pill->value(), 42);
    EXPECT_DOUBLE_EQ(pill->sliderView()->value(), 42.5);
    // Only the user's own changes are posted. If setting a value posted too, a screen that stores
    // the amount could answer itself.
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_TRUE(pill->iconView()->boosted());
    EXPECT_EQ(pill->iconView()->iconColor(), QVUIStyle::themeColor());
    // Just the full amount counts as not boosted. 0.99 already colours the icon, and so does 0.
    for (auto [amount, boosted] : {std::pair{1.0, false}, std::pair{0.99, true}, std::pair{0.0, true}}) {
        pill->setSliderValue(amount);
        EXPECT_EQ(pill->iconView()->boosted(), boosted) << amount;
        EXPECT_EQ(pill->iconView()->iconColor(), boosted ? QVUIStyle::themeColor() : QColor(30, 30, 30)) << amount;
    }
}

// A real drag on the slider: moving within one unit posts nothing; reaching the next posts once.
TEST_F(BoostSliderTest, DragPostsOncePerWholeUnit)
{
    QVSSliderView* slider = pill->sliderView();
    // The pill stays closed in this test, so the slider gets its interaction and its frame by
    // hand.
    slider->setUserInteractionEnabled(true);
    slider->setFrame(QRectF(0, 0, 216, 44));
    pill->setSliderValue(0.572);
    auto xFor = [&](double v) { return slider->mapToScene(QPointF(slider->knobCentreForValue(v), 22)); };
    // The press lands on the knob's present position, so it changes nothing by itself.
    pressAt(*slider, xFor(57.2));
    for (double v : {57.4, 57.6, 57.9})
        dragTo(*slider, xFor(v));
    // 57.4, 57.6 and 57.9 are all cut to 57, the value at the start. Rounding would have posted 58
    // at 57.6.
    EXPECT_TRUE(posted.isEmpty());
    dragTo(*slider, xFor(58.0));
    dragTo(*slider, xFor(58.3));
    // 58.0 is a new whole value and posts. 58.3 is cut to the same 58 and stays silent.
    ASSERT_EQ(posted.size(), 1);
    EXPECT_DOUBLE_EQ(posted.first(), 0.58);
    // The pill counts as processing from the drag until the release, not just while a value is
    // being posted.
    EXPECT_TRUE(pill->processing());
    releaseAt(*slider, xFor(58.3));
    EXPECT_FALSE(pill->processing());
}

TEST_F(BoostSliderTest, SliderWidthLeavesRoomForIconAndAvailableSwitches)
{
    // Each available switch takes 42. The lens switch needs a RAW photo and the eye switch needs
    // the face switch on. The first row thus has two switches and leaves the slider 465 - 44 - 84
    // = 337.
    struct Row {
        bool raw;
        Toggles toggles;
        double buttons;
    } rows[] = {{false, {false, true, true}, 84}, {false, {false, false, false}, 42}, {true, {true, true, true}, 126}};
    for (const Row& r : rows) {
        setToggles(r.toggles);
        pill->setIsRaw(r.raw);
        // Availability is worked out in validate, so the widths may be read only after it.
        pill->settingsButtons()->validate();
        EXPECT_EQ(pill->settingsButtons()->buttonsWidth(), r.buttons);
        EXPECT_EQ(pill->sliderWidth(), 465 - 44 - r.buttons);
    }
}

TEST_F(BoostSliderTest, OpensToItsExpandedWidthWithIconAtTheTrailingEdge)
{
    setToggles({false, true, true});
    pill->settingsButtons()->validate();
    pill->switchExpanded();
    // Runs the clock until the pill's springs rest. The frame and the slider's interaction are
    // final only then.
    settleSprings(scoped.clock, {pill});
    EXPECT_TRUE(pill->isExpanded());
    EXPECT_EQ(pill->frame().size(), QSizeF(465, 44));
    EXPECT_EQ(pill->iconView()->frame().x(), 465 - 44);
    // Face and eyes are on, so two switches take 84 and the slider keeps 337 of the 465.
    EXPECT_EQ(pill->sliderWidthC()->constant(), 337);
    EXPECT_TRUE(pill->sliderView()->userInteractionEnabled());

    pill->setShowing(true);
    scoped.clock.advance(1);
    pill->setSliderValue(0.6);
    pill->layoutSubtreeIfNeeded();
    renderForReview(*pill, "boost-pill-open");

    // Narrower than icon and switches: the switches hide.
    pill->onDidAnimateToFrame(QRectF(0, 0, 100, 44));
    // The icon and two switches need 44 + 84 = 128, more than the 100 given.
    EXPECT_TRUE(pill->settingsButtons()->isHidden());
}

TEST(SettingsButtonsTest, AvailabilityWidthsAndSeparators)
{
    QVMenuController::setEnabledImportExportMenu(true);
    auto* row = QVMakeView<QVSettingsButtonsView>();
    std::unique_ptr<QVView> host(QVMakeView<QVView>(QRectF(0, 0, 200, 44)));
    host->addSubview(row);
    row->setFrame(QRectF(0, 0, 126, 44));
    row->layoutSubtreeIfNeeded();
    // Made from float parts with an alpha of 0.2. The comparison below is exact, so the expected
    // colours have to be built to match.
    const QColor white = QColor::fromRgbF(1, 1, 1, 0.2f), black = QColor::fromRgbF(0, 0, 0, 0.2f);
    // Where two switches meet, the line is white if both are on and black if one is off. An
    // invalid QColor means that the separator has no colour in that row. A hidden one may still
    // carry a colour, as the lens separator does with a RAW photo and the lens switch off.
    struct Row {
        const char* name;
        bool raw, menus;
        Toggles t;
        double width;
        bool lensSepHidden, faceSepHidden, eyesSepHidden;
        QColor lensSep, faceSep;
    } rows[] = {
        {"jpeg, face off", false, true, {false, false, false}, 42, true, true, false, QColor(), QColor()},
        {"jpeg, face on", false, true, {false, true, false}, 84, false, true, false, black, QColor()},
        {"jpeg, face off eyes on", false, true, {false, true, true}, 84, false, true, false, white, QColor()},
        {"raw all on", true, true, {true, true, true}, 126, false, false, false, white, white},
        {"raw lens off", true, true, {false, true, true}, 126, true, false, false, black, white},
        {"batch window up", true, false, {true, true, true}, 0, true, true, true, QColor(), QColor()},
    };
    // One view goes through all rows in turn, so validate must also undo what the row before has
    // set. The last row has to clear both colours again.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QVMenuController::setEnabledImportExportMenu(r.menus);
        setToggles(r.t);
        row->setIsRaw(r.raw);
        row->validate();
        EXPECT_EQ(row->buttonsWidth(), r.width);
        EXPECT_EQ(row->fullWidthConstraint()->constant(), r.width);
        EXPECT_EQ(row->lenseSeparator()->isHidden(), r.lensSepHidden);
        EXPECT_EQ(row->faceSeparator()->isHidden(), r.faceSepHidden);
        EXPECT_EQ(row->eyesSeparator()->isHidden(), r.eyesSepHidden);
        EXPECT_EQ(row->lenseSeparator()->backgroundColor(), r.lensSep);
        EXPECT_EQ(row->faceSeparator()->backgroundColor(), r.faceSep);
        // The button follows the setting even when it is not on show, as in the last row.
        EXPECT_EQ(row->lenseButton()->pushed(), r.t.lens);
        if (r.width == 84 && !r.raw) {
            // Face and eyes shown: the lens separator stands between them.
            row->layoutSubtreeIfNeeded();
            // Two switches of 42 each meet at x 42.
            EXPECT_EQ(row->lenseSeparator()->frame().center().x(), 42);
        }
    }
    // The last row has turned this off for the whole application. The click below and later tests
    // need it on.
    QVMenuController::setEnabledImportExportMenu(true);

    // A click on the face switch while on turns it off, posts, and drops the eye switch.
    setToggles({false, true, true});
    row->setIsRaw(false);
    row->validate();
    int notices = 0;
    auto token = QVNotificationCenter::defaultCenter().addObserver(QVSettingsButtonsView::kSettingsDidChange,
                                                                   QVariant(), [&](const QVNotification&) { ++notices; });
    row->faceButton()->performClick();
    EXPECT_FALSE(QVApp::faceEnhancerEnabled());
    EXPECT_EQ(notices, 1);
    // The eye switch depends on the face switch, so one click takes the row from 84 to 42.
    EXPECT_EQ(row->buttonsWidth(), 42);
    EXPECT_TRUE(row->eyesButton()->isHidden());
    row->setUserInteractionEnabled(true);
    // The title must already describe the state after the click.
    EXPECT_EQ(row->facePopover()->titleString(), "FACE ENHANCEMENT IS OFF");
    EXPECT_EQ(row->lensePopover()->titleString(), "AUTOMATIC LENS CORRECTION IS OFF");
}

TEST(StylePopoverTest, ContentSizesFollowTheTitle)
{
    const QFont font = QVStylePopoverViewController::titleFont();
    // The width follows the title only within limits: a short title still gets 220 and a very long
    // one stops at 520. An empty title has its own width of 120. The height is 35 throughout.
    EXPECT_EQ(QVStylePopoverViewController::contentSizeForTitle("ABC", font), QSizeF(220, 35));
    EXPECT_EQ(QVStylePopoverViewController::contentSizeForTitle("", font), QSizeF(120, 35));
    EXPECT_EQ(QVStylePopoverViewController::contentSizeForTitle(QString(400, 'W'), font), QSizeF(520, 35));
}

TEST(StylePopoverTest, HoverShowsOnlyWhenAllowedAndTitleOrLayoutCloseIt)
{
    auto* area = QVMakeView<QVShowStylePopoverView>();
    std::unique_ptr<QVShowStylePopoverView> owner(area);
    area->setFrame(QRectF(0, 0, 40, 40));
    area->setTitleString("STYLE: ORIGINAL");

    // Hidden and not interactive are tried one at a time, so each condition has to hold the
    // popover back on its own.
    area->setHidden(true);
    area->mouseEntered(nullptr);
    EXPECT_EQ(area->popover(), nullptr);
    area->setHidden(false);
    area->setUserInteractionEnabled(false);
    area->mouseEntered(nullptr);
    EXPECT_EQ(area->popover(), nullptr);

    area->setUserInteractionEnabled(true);
    area->mouseEntered(nullptr);
    ASSERT_NE(area->popover(), nullptr);
    EXPECT_EQ(area->popover()->title(), "STYLE: ORIGINAL");
    // The popover is 8 higher than the content size computed for the title.
    EXPECT_EQ(area->popover()->contentSize().height(), 35 + 8);
    // Without this attribute the popover would take the activation from the window under the
    // pointer.
    EXPECT_TRUE(area->popover()->testAttribute(Qt::WA_ShowWithoutActivating));
    area->setTitleString("NO STYLE");
    ASSERT_NE(area->popover(), nullptr);
    EXPECT_EQ(area->popover()->title(), "NO STYLE");
    // Changing the title while the popover is up shows it anew, which makes the count two. Its
    // pointer therefore has to be read again after the change.
    EXPECT_EQ(area->shownCount(), 2);
    // A layout can move the area away from under its popover, so it closes the popover.
    area->layout();
    EXPECT_EQ(area->popover(), nullptr);
    // Changing the title while nothing shows only stores it.
    area->setTitleString("STYLES");
    EXPECT_EQ(area->popover(), nullptr);
    EXPECT_EQ(area->shownCount(), 2);
}

} // namespace
