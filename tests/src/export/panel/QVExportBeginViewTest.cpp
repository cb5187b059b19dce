#include "export/panel/QVExportBeginView.h"
#include "foundation/QVNotificationCenter.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "ui/window/QVWindow.h"

#include "../../toolkit/ToolkitSpringTestSupport.h"
#include "../../toolkit/ToolkitTestSupport.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// A working spring container that also takes the boost calls, so the view can animate it like any
// other pill while the tests read back what it was told.
class RecordingBoostPill : public QVHorizontalRoundedSpringContainer, public QVExportBoostPillControl {
public:
    using QVHorizontalRoundedSpringContainer::QVHorizontalRoundedSpringContainer;
    // Empty until the view calls setIsRaw, which keeps "never told" apart from false.
    std::optional<bool> raw;
    qint64 maxScale = 0;
    // Starts at -1, as does the width below, so a value that was never set can't pass for a real
    // one.
    double sliderValue = -1;
    double lastExpandedWidth = -1;
    void setIsRaw(bool r) override { raw = r; }
    void setMaxScaleValue(qint64 v) override { maxScale = v; }
    void setSliderValue(double v) override { sliderValue = v; }
    // The width is recorded whole but handed on without its fraction: 365.5 is kept as 365.5 and
    // expands the pill to 365. contentSizeForState reads the shortened value back.
    void setExpandedWidth(double w) override
    {
        lastExpandedWidth = w;
        QVHorizontalRoundedSpringContainer::setExpandedWidth(qint64(w));
    }
    QSizeF contentSizeForState(bool expanded) const override
    {
        return expanded ? QSizeF(double(expandedWidth()), 44) : QSizeF(44, 44);
    }
    // Grows from the side the real boost pill grows from.
    QPointF menuAnchor() const override { return QVSpringMenu::menuAnchor(); }
};

// Counts update calls through a pointer to the fixture's counter, because the strip itself is
// handed over to the view in a unique_ptr.
class CountingStrip : public QVExportStylesStrip {
public:
    // Not owned; the counter must outlive the strip.
    int* updates;
    explicit CountingStrip(int* u) : updates(u), m_view(QVMakeView<QVView>()) {}
    QVLayerView* view() override { return m_view; }
    void setOriginalPath(const QString&) override {}
    void update() override { ++*updates; }
    void setUserInteractionEnabled(bool) override {}
    void setCloseHandler(std::function<void()> h) override { close = std::move(h); }
    std::function<void()> close;

private:
    QVView* m_view;
};

// Keeps the types in the order they were reported, so an empty list means that no choice or cancel
// came through.
class TypeRecorder : public QVExportBeginViewDelegate {
public:
    QList<quint64> types;
    void exportBeginViewDidClickExportMenuItemOfType(QVExportBeginView*, quint64 t) override { types << t; }
};

// Type 6 is the entry that depends on the photo count: four destinations for one photo, three
// otherwise.
const QList<QVExportMenuItem> kCatalogue{{"disk", 0}, {"email", 2}, {"facebook", 3}, {"SmugMug", 6}};

class BeginViewTest : public ::testing::Test {
protected:

    // May be called several times in a test. Each call replaces the window and the view pointer,
    // so pills fetched earlier must not be used again, while the counters and recorded types carry
    // on. The slider flag also decides whether the view gets a path.
    QVExportBeginView* make(quint64 count, bool slider, double width = 1000)
    {
        QVExportBeginPills pills = QVExportBeginPills::standIns();
        pills.makeBoostPill = [] { return QVMakeView<RecordingBoostPill>(); };
        pills.makeStylesStrip = [this] { return std::make_unique<CountingStrip>(&stripUpdates); };
        pills.reloadStyles = [this] { ++styleReloads; };
        pills.catalogue = [] { return kCatalogue; };
        window = std::make_unique<QVWindow>();
        window->setFrame(QRectF(50, 50, width, 500));
        auto* root = QVMakeView<QVView>();
        root->setBackgroundColor(QColor(70, 70, 70));
        window->setContentView(root);
        view = new QVExportBeginView(count, slider ? std::optional<QString>("/photos/a.jpg") : std::nullopt, slider,
                                     pills);
        view->initialize();
        view->setDelegate(&recorder);
        QVEmbedInContainer(view, root);
        // Gives the pills their frames now; a test that read them without this pass would depend
        // on a later layout.
        root->layoutSubtreeIfNeeded();
        return view;
    }
    // The cast holds because make installs the factory that builds this type.
    RecordingBoostPill* boost() { return static_cast<RecordingBoostPill*>(view->sliderMenu()); }
    // Springs come to rest first, then the fades get 1.2 s of clock time, and the last layout pass
    // brings the frames up to date.
    void settle()
    {
        settleSprings(scoped.clock, {view->exportMenu(), view->sliderMenu(), view->stylesContainer()});
        scoped.clock.advance(1.2); // fades
        window->contentView()->layoutSubtreeIfNeeded();
    }
    void clickInScene(QPointF p) { pressInScene(*window->scene(), p); }
    // Hands the key straight to the view's handler. True means that the view used it up, false
    // that it goes on to others.
    bool sendKey(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        return view->onKeyEvent(&press);
    }

    // Declared ahead of the window and so destroyed after it, which keeps the manual clock in
    // place while the views go away.
    QVScopedManualClock scoped;
    std::unique_ptr<QVWindow> window;
    QVExportBeginView* view = nullptr;
    TypeRecorder recorder;
    int stripUpdates = 0;
    int styleReloads = 0;
};

TEST_F(BeginViewTest, TitlesAndDestinationsFollowTheCount)
{
    struct Row { quint64 count; QString title; bool smugMug; } rows[] = {
        {1, "EXPORT", true}, {3, "EXPORT 3 PHOTOS", false}, {0, "EXPORT", false}};
    for (const Row& row : rows) {
        make(row.count, false);
        QList<unsigned> types;
        for (const QVExportMenuItem& item : view->exportMenu()->menuContentView()->items())
            types << item.type;
        EXPECT_EQ(view->exportMenu()->collapsedTitle(), row.title) << row.count;
        EXPECT_EQ(view->exportMenu()->expandedTitle(), "CANCEL");
        EXPECT_EQ(types.contains(6), row.smugMug) << row.count;
        EXPECT_EQ(types.size(), row.smugMug ? 4 : 3);
    }
    // The view left over from the loop has a count of 0 and three destinations; the update to 1
    // must bring the fourth back.
    view->updateExpotedItemsCount(1);
    EXPECT_EQ(view->exportMenu()->collapsedTitle(), "EXPORT");
    EXPECT_EQ(view->exportMenu()->menuContentView()->items().size(), 4);
}

TEST_F(BeginViewTest, PillsSitInTheCorners)
{
    make(1, true);
    const QRectF menu = view->exportMenu()->frame();
    EXPECT_DOUBLE_EQ(menu.right(), 1000 - 11);
    EXPECT_DOUBLE_EQ(menu.bottom(), 500 - 11);
    EXPECT_DOUBLE_EQ(view->sliderMenu()->frame().right(), menu.left() - 11);
    // The styles pill sits at (11, 445) in the 1000 × 500 view.
    EXPECT_EQ(view->stylesContainer()->frame(), QRectF(11, 500 - 11 - 44, 44, 44));
    // Nothing in the test sets these two: the view passed them on while it was being built.
    EXPECT_EQ(boost()->maxScale, 100);
    EXPECT_EQ(boost()->raw, false) << "a JPEG";
    view->setSliderBoostAmount(0.4);
    EXPECT_DOUBLE_EQ(boost()->sliderValue, 0.4);
    renderForReview(*window->contentView(), "export-panel-begin");
}

// Right-to-left mirrors the corners; in both directions every pill opens
// inwards, and the boost pill keeps beside the menu frame by frame.
TEST_F(BeginViewTest, PillsMirrorRightToLeftAndOpenInsideTheView)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = direction == Qt::RightToLeft;
        SCOPED_TRACE(rtl ? "right-to-left" : "left-to-right");
        // Set before make, so that the view is built and laid out in this direction.
        QGuiApplication::setLayoutDirection(direction);
        make(1, true);
        const QRectF menu = view->exportMenu()->frame();
        EXPECT_DOUBLE_EQ(rtl ? menu.left() : menu.right(), rtl ? 11 : 1000 - 11);
        const QRectF slider = view->sliderMenu()->frame();
        EXPECT_DOUBLE_EQ(rtl ? slider.left() : slider.right(), rtl ? menu.right() + 11 : menu.left() - 11);
        EXPECT_EQ(view->stylesContainer()->frame(), QRectF(rtl ? 1000 - 11 - 44 : 11, 500 - 11 - 44, 44, 44));
        if (rtl)
            renderForReview(*window->contentView(), "export-panel-begin-rtl");

        const QList<QVSpringMenu*> pills{view->exportMenu(), view->sliderMenu(), view->stylesContainer()};
        for (QVSpringMenu* pill : pills) {
            // The edge at the pill's corner stays put: the pill grows into the view.
            const bool keepsRight = (pill == view->stylesContainer()) == rtl;
            // Left to right, the styles pill keeps its left edge and the other two their right;
            // right to left it is the other way round.
            auto kept = [&] { return keepsRight ? pill->frame().right() : pill->frame().left(); };
            const double edge = kept();
            pill->switchExpanded();
            // At most 240 frames, or 4 s, so a spring that never rests fails the test instead of
            // hanging it.
            for (int frame = 0; frame < 240 && pill->isAnimating(); ++frame) {
                scoped.clock.advance(1.0 / 60);
                EXPECT_NEAR(kept(), edge, 0.5) << frame;
                // The strip's spring overshoots the far side; the two small pills stay on the photo.
                for (QVSpringMenu* small : {pills[0], pills[1]})
                    EXPECT_TRUE(QRectF(0, 0, 1000, 500).contains(small->frame())) << frame;
                // The menu widens here, so the gap of 11 holds only if the boost pill moves along
                // in the same frame.
                if (pill == view->exportMenu()) {
                    const QRectF r = pill->frame(), s = view->sliderMenu()->frame();
                    EXPECT_NEAR(rtl ? s.left() - r.right() : r.left() - s.right(), 11, 0.5) << frame;
                }
            }
            settle();
            ASSERT_TRUE(pill->isExpanded());
            EXPECT_TRUE(QRectF(0, 0, 1000, 500).contains(pill->frame()));
            if (rtl)
                renderForReview(*window->contentView(),
                                QStringLiteral("export-panel-open-rtl-%1").arg(pills.indexOf(pill)));
            // Closed again before the next pill's turn, as an open one would be closed by it and
            // disturb the frames measured.
            pill->switchExpanded();
            settle();
        }
        EXPECT_EQ(view->sliderMenu()->frame(), slider) << "back in its place";
    }
    // The direction belongs to the whole application, so it is put back for the tests that follow.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(BeginViewTest, BoostWidthIsTheRoomLeftUpTo465)
{
    for (double width : {1000.0, 520.0}) {
        make(1, true, width);
        const double menuWidth = view->exportMenu()->frame().width();
        view->sliderMenu()->switchExpanded();
        // Read before any clock time passes: the view must set the width when the pill starts to
        // open. At 520 the room is 487 less the menu's width, so the cap of 465 applies only if
        // the menu is 22 wide or less.
        EXPECT_DOUBLE_EQ(boost()->lastExpandedWidth, std::min(465.0, width - 33 - menuWidth)) << width;
        settle();
        EXPECT_LE(view->sliderMenu()->frame().width(), 465);
    }
}

TEST_F(BeginViewTest, OnePillOpenAtATimeAndCoveredPillsFade)
{
    make(1, true);
    QList<int> shown;
    // Collects the state sent with each notice, 1 for shown and 0 for hidden.
    QVObserverToken token = QVNotificationCenter::defaultCenter().addObserver(
        kQVBoostSliderDidChangeShowState, QVariant(), [&](const QVNotification& n) { shown << n.object.toInt(); });

    view->exportMenu()->switchExpanded();
    // The menu has to be at rest before the boost pill is switched, because a pill in motion
    // blocks the others.
    settle();
    ASSERT_TRUE(view->exportMenu()->isExpanded());

    view->sliderMenu()->switchExpanded();
    settle();
    EXPECT_TRUE(view->sliderMenu()->isExpanded());
    EXPECT_FALSE(view->exportMenu()->isExpanded()) << "opening the boost pill closed the menu";
    EXPECT_DOUBLE_EQ(view->stylesContainer()->alphaValue(), 0) << "the styles pill faded out";
    EXPECT_TRUE(recorder.types.isEmpty()) << "a menu closed by another pill reports nothing";

    view->sliderMenu()->switchExpanded();
    settle();
    EXPECT_DOUBLE_EQ(view->stylesContainer()->alphaValue(), 1) << "and back in";
    // One entry for the boost pill's opening and one for its closing; the export menu's own
    // opening and closing add none.
    EXPECT_EQ(shown, (QList<int>{1, 0}));
}

TEST_F(BeginViewTest, StylesStripSpansTheWidthAndTranslucencyWinsAtTheEnd)
{
    make(1, true);
    view->stylesContainer()->switchExpanded();
    // Both counters are read before settle, so the styles must be refreshed as the strip starts to
    // open, not once it is open.
    EXPECT_EQ(styleReloads, 1);
    EXPECT_EQ(stripUpdates, 1);
    settle();
    EXPECT_EQ(view->stylesContainer()->frame().width(), 1000 - 22);
    EXPECT_DOUBLE_EQ(view->exportMenu()->alphaValue(), 0);
    EXPECT_DOUBLE_EQ(view->sliderMenu()->alphaValue(), 0);

    view->stylesContainer()->switchExpanded();
    // One frame puts the closing under way. The other pills are then due to fade back to 1, and
    // the 0.3 set next must still hold after that fade.
    scoped.clock.advance(1.0 / 60);
    view->setExportControlsTranslucent(true); // processing starts while the strip closes
    settle();
    EXPECT_NEAR(view->exportMenu()->alphaValue(), 0.3, 1e-6); // opacity is kept as a float
    EXPECT_NEAR(view->sliderMenu()->alphaValue(), 0.3, 1e-6);
    EXPECT_EQ(styleReloads, 1) << "closing reloads nothing";
}

TEST_F(BeginViewTest, AnimatingPillBlocksTheOthers)
{
    make(1, true);
    view->exportMenu()->switchExpanded();
    // No settle in between, so the menu is still moving. The request is dropped, not queued: the
    // boost pill is still closed once everything rests.
    view->sliderMenu()->switchExpanded();
    settle();
    EXPECT_TRUE(view->exportMenu()->isExpanded());
    EXPECT_FALSE(view->sliderMenu()->isExpanded());
}

TEST_F(BeginViewTest, EscClosesTheOpenMenuOnly)
{
    make(2, false);
    EXPECT_TRUE(view->hasKeyMonitor());
    EXPECT_FALSE(sendKey(Qt::Key_Escape)) << "collapsed: the key goes on";
    view->switchExportMenu();
    settle();
    // With the menu open, a key other than Esc is still passed on.
    EXPECT_FALSE(sendKey(Qt::Key_A));
    EXPECT_TRUE(sendKey(Qt::Key_Escape));
    settle();
    EXPECT_FALSE(view->exportMenu()->isExpanded());
    // Esc counts as a cancel and is reported once as QVExportTypeNone, unlike a menu closed by
    // another pill, which reports nothing.
    EXPECT_EQ(recorder.types, (QList<quint64>{QVExportTypeNone}));

    view->removeFromSuperview();
    EXPECT_FALSE(view->hasKeyMonitor()) << "no superview, no Esc";
    // Once taken out of its superview the view is the test's to delete.
    delete view;
}

TEST_F(BeginViewTest, ClickOutsideClosesAndClickInsideKeeps)
{
    make(1, true);
    view->sliderMenu()->switchExpanded();
    settle();
    // The pill's own bounds are turned into scene coordinates, which the click helper works in.
    const QRectF pill = view->sliderMenu()->mapRectToScene(view->sliderMenu()->bounds());
    clickInScene(pill.center());
    settle();
    EXPECT_TRUE(view->sliderMenu()->isExpanded()) << "inside the pill";
    clickInScene(QPointF(400, 100)); // on the photo
    settle();
    EXPECT_FALSE(view->sliderMenu()->isExpanded());
}

TEST_F(BeginViewTest, DisablingClosesTheOpenPill)
{
    make(1, true);
    view->exportMenu()->switchExpanded();
    settle();
    view->setUserInteractionEnabled(false);
    // Disabling starts the closing animation, so the collapsed state can be read only after this.
    settle();
    EXPECT_FALSE(view->exportMenu()->isExpanded());
    EXPECT_FALSE(view->exportMenu()->userInteractionEnabled());
    view->setExportControlsTranslucent(true);
    // No clock time passes after the call: the new opacity reads back at once.
    EXPECT_NEAR(view->stylesContainer()->alphaValue(), 0.3, 1e-6);
}

} // namespace
