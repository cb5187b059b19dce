// The feedback window with a fake sender, alerts and chooser: its outlets,
// the attachment and sending states as shown, and renders for review.
#include "../../toolkit/ToolkitTestSupport.h"
#include "telemetry/feedback/window/QVFeedbackWindowController.h"
#include "window/main/QVVantorelWindow.h"
#include "window/topbar/QVVantorelTopBarView.h"

#include "core/QVAlertPresenter.h"
#include "core/QVVantorelAlerts.h"
#include "ui/animation/QVAnimationClock.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Holds a send open: the sheet is recorded and the completion kept until the test runs it. Tests
// take it out with std::exchange, so pending is already empty while the completion runs and can be
// filled again by a further send.
struct FakeSender : QVFeedbackSending {
    QList<QVFeedbackSheet> sent;
    Completion pending;
    void sendFeedback(const QVFeedbackSheet& sheet, Completion completion) override
    {
        sent << sheet;
        pending = std::move(completion);
    }
};

struct FakeAlerts : QVFeedbackAlerting {
    QStringList shown;
    // The answer given to the form after a successful send. The tests use 1 for closing the window
    // and 7 for staying open with a new message.
    int sentResult = 1;
    void showAlertCompleteFields() override { shown << "complete fields"; }
    void showAlertInvalidEmail() override { shown << "invalid email"; }
    void showAlertNetworkError(const QVError& e) override { shown << e.localizedDescription(); }
    int showAlertFeedbackSent() override
    {
        shown << "sent";
        return sentResult;
    }
};

// Records the alerts the application would show.
struct RecordingPresenter : QVAlertPresenter {
    QList<QVAlertRequest> requests;
    QVAlertAnswer runModal(const QVAlertRequest& request) override
    {
        requests << request;
        // Answers as if the first button had been pressed, without blocking in a modal loop.
        return {kQVAlertFirstButtonReturn};
    }
};

class FeedbackWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The chooser answers at once with nextChoice, inside the call that opened it. An empty
        // optional stands for a cancelled chooser.
        controller.reset(QVMakeWindowController<QVFeedbackWindowController>(
            false, sender, alerts, [this](std::function<void(const std::optional<QStringList>&)> done) {
                ++chooserOpened;
                done(nextChoice);
            }));
        window = controller->vantorelWindow();
        ASSERT_TRUE(window);
        vc = controller->feedbackViewController();
        ASSERT_TRUE(vc);
        // Lays the views out now, so that tests can read frames without showing the window.
        window->contentView()->layoutSubtreeIfNeeded();
    }
    void TearDown() override
    {
        controller.reset();
        // Objects released with deleteLater wait for an event loop that a test does not run.
        // Sending the deferred deletions here keeps them from reaching into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QImage render(const QString& name)
    {
        // Forces a fresh layout and lets queued events run before drawing, so the picture shows
        // the state the test has just set.
        window->contentView()->setNeedsLayout();
        window->contentView()->layoutSubtreeIfNeeded();
        QCoreApplication::processEvents();
        return renderForReview(*window->contentView(), name, 1.0);
    }
    // Gives valid values to the three fields that sending requires.
    void fill()
    {
        vc->nameField()->setStringValue("Ann Lee");
        vc->emailField()->setStringValue("ann@example.org");
        vc->feedbackField()->setStringValue("The sky turns purple after enhancing.");
    }
    bool shown(QVLayerView* v) const { return v && !v->isHidden(); }

    // Declared ahead of the controller and therefore destroyed after it, so the clock is still in
    // place while the controller goes away.
    QVScopedManualClock clock;
    std::shared_ptr<FakeSender> sender = std::make_shared<FakeSender>();
    std::shared_ptr<FakeAlerts> alerts = std::make_shared<FakeAlerts>();
    std::optional<QStringList> nextChoice;
    int chooserOpened = 0;
    std::unique_ptr<QVFeedbackWindowController> controller;
    QVVantorelWindow* window = nullptr;
    QVFeedbackViewController* vc = nullptr;
};

TEST_F(FeedbackWindowTest, AFixedSizeWindowWithATitleBarWithoutTitleAndTheFormOutlets)
{
    EXPECT_EQ(window->frame().size(), QSizeF(557, 577));
    // Equal minimum and maximum sizes are what make the window impossible to resize.
    EXPECT_EQ(window->minimumSize(), QSize(557, 577));
    EXPECT_EQ(window->maximumSize(), QSize(557, 577));
    ASSERT_TRUE(window->titleBarView());
    EXPECT_TRUE(window->isTitleBarVisible());
    // Passes when the title bar has no such button as well as when it has a hidden one.
    EXPECT_FALSE(window->titleBarView()->vantorelButton() && shown(window->titleBarView()->vantorelButton()));
    for (QVLayerView* v : std::initializer_list<QVLayerView*>{vc->nameField(), vc->emailField(), vc->feedbackField(),
                                                             vc->sendButton(), vc->attachButton()})
        EXPECT_TRUE(shown(v));
    EXPECT_FALSE(shown(vc->removeAttachmentView()));
    EXPECT_FALSE(shown(vc->spinnerView()));
    EXPECT_EQ(vc->removeAttachmentView()->delegate(), vc);
    EXPECT_EQ(vc->sendButton()->title(), "SEND FEEDBACK");
    EXPECT_EQ(vc->attachButton()->title(), "Attach image");
    EXPECT_EQ(vc->nameField()->textInsets(), QMarginsF(20, 5, 20, 0));
    // The fields sit inside the window, below the title bar, without overlapping.
    const QRectF bounds = window->contentView()->bounds();
    // Each field must start at or below the bottom of the one before it. Starting from the title
    // bar's height makes the first field clear the bar too.
    double lastBottom = QVVantorelWindow::kTitleBarHeight;
    for (QVLayerView* v : std::initializer_list<QVLayerView*>{vc->nameField(), vc->emailField(), vc->feedbackField()}) {
        const QRectF f = v->frame();
        EXPECT_TRUE(bounds.contains(f));
        EXPECT_GE(f.top(), lastBottom);
        lastBottom = f.bottom();
    }
    EXPECT_LE(lastBottom, vc->sendButton()->frame().top());

    const QImage empty = render("feedback-empty");
    EXPECT_EQ(empty.size(), QSize(557, 577));
    // A fully transparent corner pixel shows that the background is not painted as a plain
    // rectangle.
    EXPECT_EQ(qAlpha(empty.pixel(0, 0)), 0) << "rounded corner";
}

TEST_F(FeedbackWindowTest, TheChipTakesTheAttachButtonsPlaceAndRemovingBringsItBack)
{
    // Only the folder is created, not the picture: attaching stores the path and shows the file
    // name without needing the file to exist.
    const QString path = vantorel::test::makeTempDir("attach") + "/holiday-photo.jpg";
    nextChoice = QStringList{path};
    vc->attachClicked();
    EXPECT_EQ(chooserOpened, 1);
    EXPECT_EQ(vc->attachedImagePath(), path);
    EXPECT_TRUE(shown(vc->removeAttachmentView()));
    EXPECT_FALSE(shown(vc->attachButton()));
    EXPECT_EQ(vc->removeAttachmentView()->filenameLabel()->title(), "holiday-photo.jpg");

    // An empty choice must leave the earlier path alone rather than clear it. The click is called
    // directly because the attach button is hidden at this point.
    nextChoice.reset();
    vc->attachClicked();
    EXPECT_EQ(vc->attachedImagePath(), path) << "a cancelled chooser keeps the attachment";

    fill();
    const QImage filled = render("feedback-filled-attachment");
    const QRectF chip = vc->removeAttachmentView()->frame();
    EXPECT_GT(chip.width(), 40);
    // The chip must end before the send button begins, even with a file name in it.
    EXPECT_LT(chip.right(), vc->sendButton()->frame().left());

    vc->removeAttachmentView()->removeButton()->performClick();
    EXPECT_FALSE(vc->attachedImagePath());
    EXPECT_TRUE(shown(vc->attachButton()));
    EXPECT_FALSE(shown(vc->removeAttachmentView()));
}

TEST_F(FeedbackWindowTest, SendingShowsTheSpinnerInPlaceOfSendAndMakesTheAttachmentInert)
{
    fill();
    // Attaches by path and so leaves the chooser out of this test.
    vc->attachImageWithPath(QString("/photos/a.jpg"));
    vc->sendFeedback();
    // The completion has not run yet, so everything up to the render describes the form while a
    // send is under way. The attachment controls are locked, but the text fields stay editable.
    ASSERT_EQ(sender->sent.size(), 1);
    EXPECT_EQ(sender->sent[0].message, QString("The sky turns purple after enhancing."));
    EXPECT_TRUE(shown(vc->spinnerView()));
    EXPECT_TRUE(vc->spinnerView()->isAnimating());
    EXPECT_FALSE(shown(vc->sendButton()));
    EXPECT_FALSE(vc->removeAttachmentView()->userInteractionEnabled());
    EXPECT_FALSE(vc->attachButton()->userInteractionEnabled());
    EXPECT_TRUE(vc->nameField()->isEditable());
    render("feedback-sending");

    // Any value that the form does not take as "close" would do here; the checks below show that
    // the form stays usable. The completion gets no error, which means success.
    alerts->sentResult = 7;
    std::exchange(sender->pending, {})(std::nullopt);
    EXPECT_FALSE(shown(vc->spinnerView()));
    EXPECT_FALSE(vc->spinnerView()->isAnimating());
    EXPECT_TRUE(shown(vc->sendButton()));
    EXPECT_TRUE(vc->attachButton()->userInteractionEnabled());
    // "Send more": a new message, no attachment, the same sender.
    EXPECT_EQ(vc->feedbackField()->stringValue(), "");
    // Name and email survive, so the second send below only needs a new message to pass the check
    // for complete fields.
    EXPECT_EQ(vc->nameField()->stringValue(), "Ann Lee");
    EXPECT_EQ(vc->emailField()->stringValue(), "ann@example.org");
    EXPECT_TRUE(shown(vc->attachButton()));
    EXPECT_FALSE(vc->attachedImagePath());

    // Typed text counts even when the field's own change report is all the form has.
    vc->feedbackField()->lineEdit()->setText("second");
    // The text above was put into the native editor directly, not through setStringValue, so this
    // send shows that the form reads what the editor holds.
    vc->sendFeedback();
    ASSERT_EQ(sender->sent.size(), 2);
    EXPECT_EQ(sender->sent[1].message, QString("second"));
}

TEST_F(FeedbackWindowTest, OkAfterASentFormClosesTheWindow)
{
    // The window has to be visible first, otherwise the check at the end would pass without
    // anything being closed.
    controller->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isVisible());
    fill();
    vc->sendFeedback();
    // The fake alert returns its default 1 here, the answer that closes the window.
    std::exchange(sender->pending, {})(std::nullopt);
    EXPECT_EQ(alerts->shown, QStringList{"sent"});
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

// Finds a visible window by its type alone, and the last one if there are several. It does not
// check that the window holds a feedback form, so a test using it relies on no other window of
// this type being open.
QVVantorelWindow* visibleFeedbackWindow()
{
    QVVantorelWindow* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QVVantorelWindow*>(w); window && window->isVisible())
            found = window;
    return found;
}

// The native editors sit in the window's scene through proxies.
QList<QLineEdit*> lineEdits(QVVantorelWindow* window)
{
    QList<QLineEdit*> edits;
    // Graphics items are not QObjects in general, so the proxy is found with dynamic_cast. The
    // widget inside is a QObject, and qobject_cast accepts a null one.
    for (QGraphicsItem* item : window->scene()->items())
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item))
            if (auto* edit = qobject_cast<QLineEdit*>(proxy->widget()))
                edits << edit;
    return edits;
}

TEST(FeedbackCommandTest, EachCommandReplacesTheWindowWithAFreshEmptyForm)
{
    const std::function<void()> command = QVMakeShowFeedbackCommand(std::make_shared<FakeSender>());
    command();
    QCoreApplication::processEvents();
    // A QPointer becomes null when its object is destroyed, which is how the test later sees that
    // the first window is really gone and not just hidden.
    QPointer<QVVantorelWindow> first = visibleFeedbackWindow();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(557, 577));
    const QList<QLineEdit*> edits = lineEdits(first);
    ASSERT_EQ(edits.size(), 3);
    // Leaves text in all three editors, so that a reused form would be noticed in the second
    // window.
    for (QLineEdit* edit : edits)
        edit->setText("typed");

    command();
    QCoreApplication::processEvents();
    // Without this the replaced window could still be waiting for its deferred deletion, and the
    // QPointer would not be null yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the previous window is replaced";
    QVVantorelWindow* second = visibleFeedbackWindow();
    ASSERT_TRUE(second);
    for (QLineEdit* edit : lineEdits(second))
        EXPECT_TRUE(edit->text().isEmpty());
}

// Runs the form through four outcomes with the real alert class: missing message, malformed email,
// failed send and successful send. The first two stop before the sender, so four alerts go with
// only two sent sheets.
TEST(FeedbackAppAlertsTest, TheFormsRefusalsAndResultsUseTheApplicationsAlerts)
{
    auto presenter = std::make_shared<RecordingPresenter>();
    QVVantorelAlerts::setPresenter(presenter);
    auto sender = std::make_shared<FakeSender>();
    std::unique_ptr<QVFeedbackWindowController> controller(QVMakeWindowController<QVFeedbackWindowController>(
        false, sender, std::make_shared<QVFeedbackAppAlerts>(), [](auto) {}));
    // Asked for ahead of the view controller, in the same order as in the fixture; the returned
    // window itself is not needed.
    controller->window();
    QVFeedbackViewController* vc = controller->feedbackViewController();
    vc->nameField()->setStringValue("Ann");
    vc->emailField()->setStringValue("ann@example.org");
    // The message is still empty here, which gives the first refusal.
    vc->sendFeedback();
    vc->feedbackField()->setStringValue("Hi");
    vc->emailField()->setStringValue("ann");
    vc->sendFeedback();
    vc->emailField()->setStringValue("ann@example.org");
    vc->sendFeedback();
    // The alert text comes from the error's localized description; the domain and the code do not
    // appear in it.
    std::exchange(sender->pending, {})(QVError("QVNetworkErrorDomain", 103,
                                               {{"NSLocalizedDescription", "Failed to read an image"}}));
    // The form can be sent again after a failure without filling anything in anew.
    vc->sendFeedback();
    std::exchange(sender->pending, {})(std::nullopt);
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // keep this presenter installed for later tests.
    QVVantorelAlerts::setPresenter(nullptr);

    ASSERT_EQ(presenter->requests.size(), 4);
    EXPECT_EQ(presenter->requests[0].informativeText, "Please, complete all fields of the feedback sheet");
    EXPECT_EQ(presenter->requests[1].informativeText, "Please, enter a correct email");
    EXPECT_EQ(presenter->requests[2].messageText, "Network error occurred");
    EXPECT_EQ(presenter->requests[2].informativeText, "Failed to read an image");
    EXPECT_EQ(presenter->requests[3].informativeText, "Your feedback has been sent.");
    EXPECT_EQ(presenter->requests[3].buttons, (QStringList{"OK", "Send more"}));
    EXPECT_EQ(sender->sent.size(), 2);
}

} // namespace
