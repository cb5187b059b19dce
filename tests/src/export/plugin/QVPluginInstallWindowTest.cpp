// The installer window over a real installer and host folders made by the
// test: its size and controls, the rows following the installer's flags
// (waiting, not installed, working, installed, failed), the buttons, Done,
// and notices arriving after the window is gone. Renders for review.

#include "PluginHostsFixture.h"

#include "../../toolkit/ToolkitTestSupport.h"
#include "export/plugin/QVPluginInstallWindowController.h"
#include "services/QVServiceAdditions.h"
#include "toolkit/theme/QVUIStyle.h"
#include "ui/animation/QVAnimationClock.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace plugin_hosts;

namespace {

// One row's visible state as a plain value, so that a test compares the whole row at once and an
// unexpected change in any field fails it. The comparison is member by member and exact, alpha
// included: 0.3 in an expected look has to be the very double the button reports.
struct RowLook {
    QString button;
    bool enabled;
    double alpha;
    bool spinning;
    bool checked;
    QString status;
    QColor statusColor;
    QString detail;
    bool operator==(const RowLook&) const = default;
};

// Found by gtest through the namespace of RowLook, so a failed comparison prints readable fields.
// Without it gtest would fall back to dumping the bytes of the object.
std::ostream& operator<<(std::ostream& os, const RowLook& r)
{
    return os << qPrintable(r.button) << (r.enabled ? " enabled " : " disabled ") << r.alpha
              << (r.spinning ? " spinning " : " still ") << (r.checked ? "checked " : "unchecked ") << qPrintable(r.status)
              << " " << qPrintable(r.statusColor.name()) << " '" << qPrintable(r.detail) << "'";
}

const QColor kWhite(Qt::white);

// The looks below are close to each other. Waiting and not installed have the same texts and
// differ in the button, disabled at 0.3 against enabled at 1.0. Working is waiting plus the
// spinner, so the spinner alone tells a row being worked on from one with no report yet.
RowLook waiting(const QString& detail) { return {"Install", false, 0.3, false, false, "Not Installed", kWhite, detail}; }
RowLook notInstalled(const QString& detail) { return {"Install", true, 1.0, false, false, "Not Installed", kWhite, detail}; }
RowLook working(const QString& detail) { return {"Install", false, 0.3, true, false, "Not Installed", kWhite, detail}; }
// The status colour comes from the theme at each call, where the other looks use white.
RowLook installed(const QString& detail)
{
    return {"Uninstall", true, 1.0, false, true, "Installed", QVUIStyle::themeColor(), detail};
}

class PluginInstallWindowTest : public ::testing::Test {
protected:
    // The window is built but not shown, so a test starts before observation has begun and calls
    // showWindow() when it wants the installer's reports.
    void SetUp() override { open(); }
    void TearDown() override
    {
        // The window goes first, while the installer it was given still exists. Deferred deletions
        // are sent by type because processEvents() outside a running event loop does not deliver
        // them, and settle() then lets leftover work finish before the fixture's members are
        // destroyed.
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }
    void open()
    {
        // The installer is passed as a plain pointer and stays owned by hosts, so a window can be
        // destroyed and another opened over the same installer.
        controller.reset(QVMakeWindowController<QVPluginInstallWindowController>(false, applicationLaunchInfo(),
                                                                                 hosts.installer.get()));
        window = controller->window();
        vc = controller->installViewController();
        ASSERT_TRUE(vc);
        // The window has not been shown yet, so the layout is forced here to give the controls the
        // frames that the geometry checks read.
        window->contentView()->layoutSubtreeIfNeeded();
    }
    // The installer's queue has run dry and its notices have reached the window.
    void settle()
    {
        // The wait has to come first: events processed before the queue is dry could miss the
        // notices of the last operation.
        hosts.installer->waitUntilIdle();
        QCoreApplication::processEvents();
    }
    void showWindow()
    {
        controller->show();
        // This pass lets the window appear, which starts observation; the settle after it brings
        // in the first report, and the rows leave their waiting look.
        QCoreApplication::processEvents();
        settle();
    }
    RowLook look(int type)
    {
        QVPluginInstallView* v = vc->installView();
        // Any type other than Photoshop is read as the Lightroom row.
        const bool ps = type == QVPluginInstallViewController::PluginTypePhotoshop;
        QVRoundedSpringButton* button = ps ? v->installPSButton() : v->installLRButton();
        QVLoadingSpinnerView* spinner = ps ? v->progressPS() : v->progressLR();
        QVImageView* icon = ps ? v->photoshopInstalledIcon() : v->lightroomInstalledIcon();
        QVLabel* status = ps ? v->photoshopPluginInstallStatus() : v->lightroomPluginInstallStatus();
        QVLabel* detail = ps ? v->photoshopDetailLabel() : v->lightroomDetailLabel();
        const bool spinning = !spinner->isHidden() && spinner->isAnimating();
        // Checked at each look, so all the states a test passes through also prove that the
        // spinner is hidden exactly when it is not animating.
        EXPECT_EQ(spinner->isHidden(), !spinner->isAnimating()) << "a hidden spinner is stopped";
        // The installed icon counts as checked when it is both visible and holds an image; a
        // visible but empty icon reads as unchecked.
        return {button->title(),      button->userInteractionEnabled(), button->alphaValue(), spinning,
                !icon->isHidden() && !icon->image().isNull(), status->title(), status->titleColor(), detail->title()};
    }
    QImage render(const QString& name)
    {
        // Marked dirty first because the rows' texts may have changed since the last layout.
        window->contentView()->setNeedsLayout();
        window->contentView()->layoutSubtreeIfNeeded();
        return renderForReview(*window->contentView(), name, 1.0);
    }

    // Declared before the hosts and the window so that it exists before any of them is built and
    // is destroyed after them.
    QVScopedManualClock clock;
    Hosts hosts;
    std::unique_ptr<QVPluginInstallWindowController> controller;
    // These two pointers belong to the controller and dangle after controller.reset() until open()
    // sets them again.
    QVWindow* window = nullptr;
    QVPluginInstallViewController* vc = nullptr;
    const QString psDetail = QVPluginInstallView::photoshopDetailText();
    const QString lrDetail = QVPluginInstallView::lightroomDetailText();
    static constexpr int PS = QVPluginInstallViewController::PluginTypePhotoshop;
    static constexpr int LR = QVPluginInstallViewController::PluginTypeLightroom;
};

} // namespace

TEST_F(PluginInstallWindowTest, OpensAt560By215WithBothRowsWaitingForTheInstaller)
{
    EXPECT_EQ(window->frame().size(), QSizeF(560, 215));
    // Minimum and maximum both equal the opening size, which fixes the window at 560 by 215.
    EXPECT_EQ(window->minimumSize(), QSize(560, 215));
    EXPECT_EQ(window->maximumSize(), QSize(560, 215));
    EXPECT_FALSE(controller->isModal());
    EXPECT_EQ(vc->delegate(), controller.get());
    EXPECT_EQ(vc->launchInfo(), applicationLaunchInfo());
    EXPECT_EQ(hosts.installer->pluginAppName(), "Vantorel3");
    EXPECT_FALSE(vc->isObserving()) << "observation starts when the window appears";
    EXPECT_EQ(look(PS), waiting(psDetail));
    EXPECT_EQ(look(LR), waiting(lrDetail));
    EXPECT_EQ(vc->cancelButton()->title(), "Done");
    EXPECT_EQ(vc->cancelButton()->fontSize(), 14);
    EXPECT_EQ(vc->installPSButton()->fontSize(), 14);
    EXPECT_EQ(vc->installPSButton()->fontColor(), kWhite);

    // Every control inside the window, the rows apart, nothing overlapping.
    QVPluginInstallView* v = vc->installView();
    const QRectF bounds = window->contentView()->bounds();
    // The element type is spelled out because the controls are of different classes and a bare
    // braced list could not deduce a common one.
    for (QVLayerView* c : std::initializer_list<QVLayerView*>{v->titleLabel(), v->installPSButton(),
                                                             v->installLRButton(), v->cancelButton(),
                                                             v->photoshopPluginInstallStatus()})
        EXPECT_TRUE(bounds.contains(c->frame())) << qPrintable(c->description());
    // The checks run down the window, with y growing downwards: Photoshop button, separator,
    // Lightroom button, Done. Edges may touch but not cross.
    EXPECT_LE(v->installPSButton()->frame().bottom(), v->separator()->frame().top());
    EXPECT_LE(v->separator()->frame().bottom(), v->installLRButton()->frame().top());
    EXPECT_LE(v->installLRButton()->frame().bottom(), v->cancelButton()->frame().top());
    EXPECT_LE(v->photoshopDetailLabel()->frame().right(), v->photoshopInstalledIcon()->frame().left());

    // A press now sends nothing: the buttons ignore clicks until the first report.
    hosts.usePhotoshopFolder();
    // The plug-in folder exists at this point, so a press that got through could install; the
    // false below therefore means the press was ignored.
    vc->installPSButton()->sendActionToTarget();
    QCoreApplication::processEvents();
    settle();
    EXPECT_FALSE(hosts.installer->isPhotoshopPluginInstalled());

    const QImage image = render("plugin-installer-waiting");
    EXPECT_EQ(image.size(), QSize(560, 215));
}

TEST_F(PluginInstallWindowTest, RowsFollowTheInstallerFromNotInstalledThroughWorkingToInstalled)
{
    hosts.usePhotoshopFolder();
    QDir().mkpath(hosts.presetsFolder);
    // Installed before the window is shown, so the row has to pick up a state it never saw change.
    hosts.installPhotoshop();
    showWindow();
    EXPECT_TRUE(vc->isObserving());
    EXPECT_EQ(look(PS), installed(psDetail));
    EXPECT_EQ(look(LR), notInstalled(lrDetail));
    render("plugin-installer-not-installed-and-installed");

    // The real action path of the Lightroom button, as a click sends it.
    QVRoundedSpringButton* lr = vc->installLRButton();
    EXPECT_EQ(lr->target(), vc);
    ASSERT_TRUE(QVPerformSelector(lr->target(), lr->action().constData(), lr));
    // No events are processed between the action and this look, so the working state has to be set
    // within the action itself.
    EXPECT_EQ(look(LR), working(lrDetail)) << "drawn at once, before the work is done";
    EXPECT_EQ(look(PS), installed(psDetail)) << "the other row stays usable";
    render("plugin-installer-working");
    settle();
    EXPECT_EQ(look(LR), installed(lrDetail));
    EXPECT_TRUE(QFileInfo(hosts.presetTarget()).isFile());

    // Uninstall goes through the same operation and removes our file.
    vc->pluginButtonClicked(vc->installPSButton());
    settle();
    EXPECT_EQ(look(PS), notInstalled(psDetail));
    EXPECT_FALSE(QFileInfo(hosts.photoshopTarget()).exists());

    // Neither a row's button nor a key path naming no host changes a row.
    const RowLook before = look(LR);
    vc->pluginButtonClicked(vc->cancelButton());
    vc->observeValueForKeyPath("somethingElseChanged");
    settle();
    EXPECT_EQ(look(LR), before);
    // 3 is neither of the two plug-in types. Such a type yields a null pack and the not-installed
    // status, so callers have to check the pack before using it.
    EXPECT_EQ(vc->uiPackForPluginType(3), nullptr);
    EXPECT_EQ(vc->pluginStatusForType(3), QVPluginInstallViewController::StatusNotInstalled);
}

TEST_F(PluginInstallWindowTest, AFailedInstallationSaysWhyInItsRow)
{
    hosts.usePhotoshopFolder(false); // set, but the folder is not there
    showWindow();
    vc->pluginButtonClicked(vc->installPSButton());
    settle();
    // Compared field by field because the detail text now carries the reason instead of the fixed
    // description.
    const RowLook row = look(PS);
    EXPECT_EQ(row.button, "Install");
    EXPECT_TRUE(row.enabled);
    EXPECT_TRUE(row.detail.startsWith("Failed:")) << qPrintable(row.detail);
    EXPECT_TRUE(row.detail.contains("does not exist")) << qPrintable(row.detail);
    // The label is checked for the start and the reason, the tooltip for the full folder path.
    const QString whole = vc->installView()->photoshopDetailLabel()->toolTip();
    EXPECT_TRUE(whole.contains(hosts.photoshopFolder)) << qPrintable(whole);
    EXPECT_NE(vc->installView()->photoshopDetailLabel()->titleColor(), QColor(145, 145, 145));
    // The presets folder was not made here either, yet this row stays usable: a missing folder is
    // reported when an installation is tried, not before.
    EXPECT_EQ(look(LR), notInstalled(lrDetail));
    render("plugin-installer-failed");

    // The next attempt starts clean and, once the folder is there, succeeds.
    QDir().mkpath(hosts.photoshopFolder);
    vc->pluginButtonClicked(vc->installPSButton());
    settle();
    // The whole look is compared, so the failure text must have given way to the normal
    // description.
    EXPECT_EQ(look(PS), installed(psDetail));
}

TEST_F(PluginInstallWindowTest, DoneClosesTheWindowAndTheWorkGoesOn)
{
    hosts.usePhotoshopFolder();
    showWindow();
    ASSERT_TRUE(window->isVisible());
    vc->pluginButtonClicked(vc->installPSButton());
    // Done follows the install click with no settle between them, so the window closes without
    // waiting for the installation.
    QVPerformSelector(vc->cancelButton()->target(), vc->cancelButton()->action().constData(), vc->cancelButton());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    settle();
    EXPECT_TRUE(hosts.installer->isPhotoshopPluginInstalled());
}

TEST_F(PluginInstallWindowTest, NoticesAfterTheWindowIsGoneTouchNothing)
{
    hosts.usePhotoshopFolder();
    QDir().mkpath(hosts.presetsFolder);
    showWindow();
    // Work queued, its notices on their way, and the window destroyed meanwhile.
    vc->pluginButtonClicked(vc->installPSButton());
    vc->pluginButtonClicked(vc->installLRButton());
    hosts.installer->validatePhotoshopInstallStatusAsync();
    // No events have been processed since the clicks, so notices can still be undelivered when
    // their receiver is destroyed.
    controller.reset();
    settle();
    EXPECT_TRUE(hosts.installer->isPhotoshopPluginInstalled());
    EXPECT_TRUE(hosts.installer->isLightroomPluginInstalled());

    // A window opened later starts from what is installed.
    open();
    showWindow();
    EXPECT_EQ(look(PS), installed(psDetail));
    EXPECT_EQ(look(LR), installed(lrDetail));
}
