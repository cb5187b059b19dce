/*
 * Tests the about window from its texts and placement to the rolling credits. Static functions are
 * checked with plain tables; the window tests build a temporary bundle on disk and read the labels
 * and rows made from it. Two hand-driven clocks are used: one moves the scroll animation, the
 * other measures the pause after user scrolling. Time therefore passes only when a test advances
 * it, and the order of the advances matters.
 */
#include "ToolkitTestSupport.h"
#include "foundation/QVManualClock.h"
#include "foundation/QVPropertyList.h"
#include "toolkit/about/QVAboutWindowController.h"
#include "ui/animation/QVAnimationClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// A bundle of its own: Info.plist with the given values and the credits file.
QString makeBundle(const QVariantMap& info, bool withCredits = true)
{
    const QString dir = vantorel::test::makeTempDir("bundle");
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a string.
    EXPECT_TRUE(QVPropertyList::writeFile(dir + "/Info.plist", info, QVPropertyList::Format::XML));
    if (withCredits) {
        QDir().mkpath(dir + "/About");
        EXPECT_TRUE(QVPropertyList::writeFile(dir + "/About/Credits.plist",
                                              QVariantMap{{"SupportEmail", "help@example.org"},
                                                          {"PartnershipsEmail", "deals@example.org"}},
                                              QVPropertyList::Format::XML));
    }
    return dir;
}

TEST(AboutTexts, NoticeTokens)
{
    struct Row {
        const char* notice;
        const char* expected;
    };
    // Both tokens are replaced wherever they occur, not just the first time. Other spellings and
    // an unclosed token stay as they are.
    const Row rows[] = {
        {"Copyright © <Year> <AppName>. <AppName> is ours since <Year>.",
         "Copyright © 2031 VanTorel Pro. VanTorel Pro is ours since 2031."},
        {"Copyright © 2026 Vantorel. All rights reserved.", "Copyright © 2026 Vantorel. All rights reserved."},
        {"<appname> <YEAR> <Year", "<appname> <YEAR> <Year"}, // literal, case-sensitive search
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QVAboutWindowController::noticeText(QString::fromUtf8(row.notice), "VanTorel Pro", 2031),
                  QString::fromUtf8(row.expected));
}

TEST(AboutTexts, NameAndVersion)
{
    // With both names present the display name wins, and it is shown in upper case.
    QVBundle bundle(makeBundle({{"CFBundleName", "Vantorel"},
                                {"CFBundleDisplayName", "VanTorel Pro"},
                                {"CFBundleShortVersionString", "3.1"},
                                {"CFBundleVersion", "1234"}}));
    EXPECT_EQ(QVAboutWindowController::appNameText(bundle), "VANTOREL PRO");
    EXPECT_EQ(QVAboutWindowController::versionText(bundle), "VERSION 3.1 (1234)");

    QVBundle plain(makeBundle({{"CFBundleName", "Vantorel"},
                               {"CFBundleShortVersionString", "%@"},
                               {"CFBundleVersion", "7"}}));
    EXPECT_EQ(QVAboutWindowController::appNameText(plain), "VANTOREL") << "no display name: the bundle name";
    EXPECT_EQ(QVAboutWindowController::versionText(plain), "VERSION %@ (7)") << "values are not read as placeholders";
}

TEST(AboutTexts, OriginOverAWindowOrTheScreen)
{
    const QSizeF about(340, 320);
    // Centred over the window: x is 100 + (801 - 340) / 2 = 330.5 and y is 100 + (601 - 320) / 2 =
    // 240.5, giving 331 and 241. Rounding halves to even would give 330 and 240.
    EXPECT_EQ(QVAboutWindowController::aboutOrigin(about, QRectF(100, 100, 801, 601), QRectF(0, 0, 1920, 1080)),
              QPointF(331, 241)) << "rounded half away from zero";
    EXPECT_EQ(QVAboutWindowController::aboutOrigin(about, std::nullopt, QRectF(0, 0, 1921, 1080)),
              QPointF(790.5, 380)) << "over the screen: not rounded";
    // The screen's own origin counts: 1920 + (1280 - 340) / 2 = 2390.
    EXPECT_EQ(QVAboutWindowController::aboutOrigin(about, std::nullopt, QRectF(1920, 0, 1280, 800)),
              QPointF(2390, 240));
}

TEST(AboutCredits, ScrollFormula)
{
    struct Row {
        QRectF lastRow;
        double clip, table, from;
        double target, duration;
    };
    // The target is the middle of the last row plus half the clip height: 60 + 10 + 50 = 120 in
    // the first row. The duration is the distance times 10 s over table plus clip height: from
    // -100 to 120 is 220, over 80 + 100. In the last row the sum is -340, so the target is held at
    // 0 and nothing is left to scroll.
    const Row rows[] = {
        {{0, 60, 300, 20}, 100, 80, -100, 120, 220.0 * 10 / 180},
        {{0, 0, 300, 20}, 100, 20, -100, 60, 160.0 * 10 / 120},
        {{0, 0, 300, 20}, 300, 20, 0, 160, 160.0 * 10 / 320},
        {{0, -400, 300, 20}, 100, 20, 0, 0, 0}, // never above the top
    };
    for (const Row& row : rows) {
        const double target = QVAboutCreditsView::scrollTarget(row.lastRow, row.clip);
        EXPECT_DOUBLE_EQ(target, row.target);
        EXPECT_DOUBLE_EQ(QVAboutCreditsView::scrollDuration(target, row.from, row.table, row.clip), row.duration);
    }
}

class AboutWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bundle = std::make_unique<QVBundle>(makeBundle({{"CFBundleName", "Vantorel"},
                                                        {"CFBundleShortVersionString", "3.1"},
                                                        {"CFBundleVersion", "1234"},
                                                        {"NSHumanReadableCopyright",
                                                         "Copyright © <Year> <AppName>. All rights reserved."}}));
        // The date is supplied by a function, so the year in the notice is 2031 whenever the test
        // runs.
        controller.reset(QVMakeWindowController<QVAboutWindowController>(false, *bundle, clock,
                                                                         [] { return QDate(2031, 5, 1); }));
        window = controller->window();
        credits = controller->tableView();
        ASSERT_TRUE(credits);
    }
    // The clocks and the bundle are declared before the controller and so outlive it when the
    // fixture is destroyed.
    QVManualClock clock;
    QVScopedManualClock animationClock;
    std::unique_ptr<QVBundle> bundle;
    std::unique_ptr<QVAboutWindowController> controller;
    QVWindow* window = nullptr;
    QVAboutCreditsView* credits = nullptr;
};

TEST_F(AboutWindowTest, ShowsTheTextsAndTheCredits)
{
    // The cast gives null for a plain window, so this fails if the specific class was not used.
    EXPECT_TRUE(qobject_cast<QVAboutWindow*>(window)) << "built from the registered interface";
    EXPECT_EQ(controller->appNameLabel()->title(), "VANTOREL");
    EXPECT_EQ(controller->versionLable()->title(), "VERSION 3.1 (1234)");
    EXPECT_EQ(controller->copyrightLabel()->title(), QString::fromUtf8("Copyright © 2031 Vantorel. All rights reserved."));
    EXPECT_EQ(window->frame().size(), QVAboutWindowController::aboutWindowSize());

    // Each address is followed by an empty row, and the role stands only beside the first row of
    // its group.
    EXPECT_EQ(credits->numberOfRows(), 4);
    const QStringList roles{"Support Team", "", "Partnerships", ""};
    const QStringList names{"help@example.org", "", "deals@example.org", ""};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(credits->textForColumn("roles", row), roles[row]);
        EXPECT_EQ(credits->textForColumn("names", row), names[row]);
        EXPECT_FALSE(credits->shouldSelectRow(row));
    }

    // Without a parent window the position is worked out over the primary screen.
    controller->startForWindow(nullptr);
    const QRectF screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->frame().topLeft(),
              QVAboutWindowController::aboutOrigin(window->frame().size(), std::nullopt, screen));
    window->close();
}

TEST_F(AboutWindowTest, LongAddressesAreShownWholeAndShortOnesMeetInTheMiddle)
{
    const QString shortOne = QStringLiteral("a@b.org");
    const QString longOne = QStringLiteral("partnerships.and.licensing@vantorel.example");
    // The list fixes the order of the groups, the map gives the names for each. Two groups of two
    // rows with two cells each make the eight cells expected below.
    credits->setCredits({"Support Team", "Partnerships"}, {{"Support Team", {shortOne, ""}}, {"Partnerships", {longOne, ""}}});
    credits->layoutSubtreeIfNeeded();
    QVLayerView* table = credits->subviews().value(0) ? credits->subviews()[0]->subviews().value(0) : nullptr;
    ASSERT_TRUE(table);
    const QList<QVLayerView*> cells = table->subviews();
    ASSERT_EQ(cells.size(), 8);
    // Odd indexes are the name cells, as each row adds its role cell first.
    for (int i = 1; i < cells.size(); i += 2) {
        auto* label = qobject_cast<QVLabel*>(cells[i]);
        ASSERT_TRUE(label);
        // Measured with the label's own font, so the check holds whichever font the machine
        // provides.
        const double needed = QFontMetricsF(label->font().value_or(QFont())).horizontalAdvance(label->title());
        EXPECT_GE(cells[i]->frame().width(), needed) << label->title().toStdString();
        EXPECT_LE(cells[i]->frame().right(), credits->bounds().width() + 0.001);
    }

    credits->setCredits({"Support Team"}, {{"Support Team", {shortOne}}});
    credits->layoutSubtreeIfNeeded();
    // The table view is kept when the credits change and only its cells are new, so the pointer
    // found earlier still serves. A short address starts exactly at the middle.
    EXPECT_DOUBLE_EQ(table->subviews()[1]->frame().x(), credits->bounds().width() / 2);
}

TEST_F(AboutWindowTest, CreditsLoopAndPauseForTheWheel)
{
    const double h = credits->clipHeight();
    ASSERT_EQ(h, 100);
    EXPECT_TRUE(credits->autoScrolEnabled());
    EXPECT_DOUBLE_EQ(credits->boundsOriginY(), -h) << "the rows start below the visible area";
    // Last row (60, 20): target 120; from −100 over (80 + 100): 12.2 s for the pass.
    animationClock.clock.advance(6.11);
    EXPECT_NEAR(credits->boundsOriginY(), 10, 1.0);
    renderForReview(*window->contentView(), "about_window", 1.0);

    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QObject anywhere;
    // The event goes to an unrelated object, so only something that watches the whole application
    // can notice it.
    QCoreApplication::sendEvent(&anywhere, &wheel);
    EXPECT_FALSE(credits->autoScrolEnabled()) << "a wheel anywhere in the application pauses the credits";
    // At 18 units a second a running scroll would move 1.8 in this step and leave the tolerance of
    // 1.
    animationClock.clock.advance(0.1);
    const double paused = credits->boundsOriginY();
    EXPECT_NEAR(paused, 10, 1.0);
    animationClock.clock.advance(2);
    EXPECT_EQ(credits->boundsOriginY(), paused);

    clock.advance(900ms);
    credits->scrollBy(15); // the user keeps scrolling: the second starts again
    EXPECT_DOUBLE_EQ(credits->boundsOriginY(), paused + 15);
    // By now 1899 ms have passed since the wheel event but only 999 ms since scrollBy, which
    // proves that the wait was restarted.
    clock.advance(999ms);
    EXPECT_FALSE(credits->autoScrolEnabled());
    clock.advance(1ms);
    EXPECT_TRUE(credits->autoScrolEnabled()) << "resumes one second after the last movement";
    // Longer than a full pass of 12.2 s, so the end is reached wherever the scroll resumed.
    animationClock.clock.advance(13);
    EXPECT_TRUE(credits->autoScrolEnabled());
    EXPECT_LT(credits->boundsOriginY(), 120) << "looped back below and running again";

    QPointer<QVAboutCreditsView> guard(credits);
    EXPECT_TRUE(credits->isWatchingScroll());
    controller.reset();
    // The view may be deleted with the controller or a little later; it can be asked only while it
    // still exists.
    if (guard) {
        EXPECT_FALSE(guard->isWatchingScroll()) << "the controller's end removes the monitor";
    }
}

} // namespace
