/*
 * Checks the feedback form without a network or windows. A fake sender keeps the sheets it is
 * given and holds the completion until the test ends the send, and a fake alert object notes what
 * the user would be shown. Sending runs from validation to the sender; the completion takes the
 * form back to editing and then shows an alert, and the tests check that order. While a send is
 * open the form must ignore further input, and a completion that arrives after the form is gone
 * must do nothing.
 */
#include "telemetry/feedback/QVFeedbackForm.h"
#include "telemetry/network/QVNetworkManager.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct FakeSender : QVFeedbackSending {
    QList<QVFeedbackSheet> sent;
    Completion pending;
    // Set: the completion runs inside the call (a refused attachment does).
    std::optional<std::optional<QVError>> answerAtOnce;
    void sendFeedback(const QVFeedbackSheet& sheet, Completion completion) override
    {
        sent << sheet;
        // The outer optional says whether to answer inside the call, the inner one what to answer:
        // an inner nullopt is success.
        if (answerAtOnce)
            completion(*answerAtOnce);
        else
            pending = std::move(completion);
    }
    // Empties pending before the completion runs, so a new send started from inside it could store
    // its own completion without losing it. Needs a send that is still open.
    void finish(std::optional<QVError> error) { std::exchange(pending, {})(std::move(error)); }
};

struct FakeAlerts : QVFeedbackAlerting {
    QStringList shown;
    // The answer to the "sent" alert: 1 is OK and closes the form, 7 is send more and clears the
    // message.
    int sentResult = 1;
    // Runs while an alert is up, so that a test can look at the form's state at that very moment.
    std::function<void()> whileShowing;
    void showAlertCompleteFields() override { record("complete fields"); }
    void showAlertInvalidEmail() override { record("invalid email"); }
    void showAlertNetworkError(const QVError& error) override
    {
        record("network error: " + error.localizedDescription());
    }
    int showAlertFeedbackSent() override
    {
        record("sent");
        return sentResult;
    }
    void record(const QString& text)
    {
        shown << text;
        if (whileShowing)
            whileShowing();
    }
};

struct Fixture {
    std::shared_ptr<FakeSender> sender = std::make_shared<FakeSender>();
    std::shared_ptr<FakeAlerts> alerts = std::make_shared<FakeAlerts>();
    QVFeedbackForm form{sender, alerts};
    QStringList states;
    Fixture()
    {
        // Notes the changes of state in order. The lambda keeps the address of this fixture, so
        // the fixture must not be copied or moved.
        form.onStateChanged = [this] {
            states << (form.state() == QVFeedbackForm::State::Sending ? "sending" : "editing");
        };
    }
    // The defaults make a form that passes validation; a test passes other values just for what it
    // wants to break.
    void fill(const QString& name = "Ann", const QString& email = "ann@example.org", const QString& message = "Hi")
    {
        form.setName(name);
        form.setEmail(email);
        form.setMessage(message);
    }
};

TEST(FeedbackSheetTest, SerializeGivesTheFormFieldsAndTheImagePartOnlyWithAnAttachment)
{
    QVFeedbackSheet sheet;
    sheet.name = "Ann";
    sheet.email = "ann@example.org";
    sheet.message = "Colours look washed out";
    EXPECT_EQ(*sheet.serialize(), (QVariantMap{{"name", "Ann"}, {"email", "ann@example.org"},
                                               {"text", "Colours look washed out"}}));
    sheet.imagePath = "/photos/beach.jpg";
    EXPECT_EQ(sheet.serialize()->value("image").toMap(),
              (QVariantMap{{"imagePath", "/photos/beach.jpg"}, {"name", "FeedBack[file]"}}));
    // Absent fields stay out rather than going as empty texts.
    EXPECT_TRUE(QVFeedbackSheet().serialize()->isEmpty());
}

TEST(FeedbackFormTest, ValidationTable)
{
    // Code 0 marks a row that must pass, 101 an empty field and 100 an address that is not
    // accepted.
    struct Row { const char* name; QString fullName, email, message; int code; };
    const Row rows[] = {
        {"all filled", "Ann", "ann@example.org", "Hi", 0},
        {"spaces count as filled", "   ", "ann@example.org", " ", 0},
        {"name empty", "", "ann@example.org", "Hi", 101},
        {"email empty", "Ann", "", "Hi", 101},
        {"only the message empty", "Ann", "ann@example.org", "", 101},
        // Emptiness is checked before the address: an empty message wins over a bad address.
        {"empty message and bad email", "Ann", "not-an-address", "", 101},
        {"no at sign", "Ann", "ann.example.org", "Hi", 100},
        {"no domain dot", "Ann", "ann@localhost", "Hi", 100},
        {"space inside", "Ann", "ann @example.org", "Hi", 100},
        {"spaces only address", "Ann", "   ", "Hi", 100},
        {"two at signs", "Ann", "ann@@example.org", "Hi", 100},
        {"trailing newline", "Ann", "ann@example.org\n", "Hi", 100},
        {"subdomain and plus", "Ann", "ann+raw@mail.example.co.uk", "Hi", 0},
    };
    for (const Row& row : rows) {
        std::optional<QVError> error;
        // The result and the error exclude each other: a valid form gives a sheet and leaves the
        // error unset, a refused one gives an error and no sheet.
        const auto sheet = QVFeedbackForm::validateData(row.fullName, row.email, row.message, std::nullopt, error);
        if (row.code == 0) {
            ASSERT_TRUE(sheet) << row.name;
            EXPECT_FALSE(error) << row.name;
            // The message goes out as typed: a single space counts as filled and is not trimmed.
            EXPECT_EQ(sheet->message, row.message) << row.name;
        } else {
            EXPECT_FALSE(sheet) << row.name;
            ASSERT_TRUE(error) << row.name;
            EXPECT_EQ(error->domain, "QVNetworkErrorDomain") << row.name;
            EXPECT_EQ(error->code, row.code) << row.name;
            EXPECT_TRUE(error->userInfo.isEmpty()) << row.name;
        }
    }
}

TEST(FeedbackFormTest, ARefusedFormShowsItsAlertSendsNothingAndKeepsTheTexts)
{
    Fixture f;
    f.fill("Ann", "ann@example.org", "");
    f.form.sendFeedback();
    f.fill("Ann", "ann-at-example", "Hi");
    f.form.sendFeedback();
    EXPECT_EQ(f.alerts->shown, (QStringList{"complete fields", "invalid email"}));
    EXPECT_TRUE(f.sender->sent.isEmpty());
    // A refused form must not enter the sending state even for a moment, as there would be no
    // completion to end it.
    EXPECT_TRUE(f.states.isEmpty());
    EXPECT_EQ(f.form.email(), "ann-at-example");
}

TEST(FeedbackFormTest, SendingStateLastsUntilTheCompletionAndASecondSendWaits)
{
    Fixture f;
    f.fill();
    f.form.attachImageWithPath(QString("/photos/a.jpg"));
    f.form.sendFeedback();
    EXPECT_EQ(f.form.state(), QVFeedbackForm::State::Sending);
    // The first send is still open, so this one must not reach the sender; the count below stays
    // at 1.
    f.form.sendFeedback();
    // The attachment controls are inert while sending.
    f.form.attachImageWithPath(std::nullopt);
    f.form.chooserDidFinish(QStringList{"/photos/b.jpg"});
    ASSERT_EQ(f.sender->sent.size(), 1);
    EXPECT_EQ(f.sender->sent[0].imagePath, QString("/photos/a.jpg"));
    EXPECT_EQ(f.form.attachedImagePath(), QString("/photos/a.jpg"));

    // The spinner is gone by the time the alert shows.
    f.alerts->whileShowing = [&f] { EXPECT_EQ(f.form.state(), QVFeedbackForm::State::Editing); };
    f.sender->finish(QVError("QVNetworkErrorDomain", 404, {{"NSLocalizedDescription", "Server error, status code = 500"}}));
    EXPECT_EQ(f.states, (QStringList{"sending", "editing"}));
    EXPECT_EQ(f.alerts->shown, QStringList{"network error: Server error, status code = 500"});
    // After a failure the texts and the attachment stay, so the user can send again without
    // filling in the form anew.
    EXPECT_EQ(f.form.message(), "Hi");
    EXPECT_EQ(f.form.attachedImagePath(), QString("/photos/a.jpg"));
}

TEST(FeedbackFormTest, SentAlertOkClosesAndSendMoreClearsMessageAndAttachmentOnly)
{
    // With 1 the form closes once and keeps "Hi" and the image; with 7 it stays open, the message
    // is cleared once and the image is gone. Name and address survive in both cases.
    for (const int result : {1, 7}) {
        Fixture f;
        int closed = 0, cleared = 0;
        f.form.onClose = [&] { ++closed; };
        f.form.onMessageCleared = [&] { ++cleared; };
        f.alerts->sentResult = result;
        f.fill();
        f.form.attachImageWithPath(QString("/photos/a.jpg"));
        f.form.sendFeedback();
        f.sender->finish(std::nullopt);
        EXPECT_EQ(f.alerts->shown, QStringList{"sent"});
        EXPECT_EQ(f.form.state(), QVFeedbackForm::State::Editing);
        EXPECT_EQ(closed, result == 1 ? 1 : 0) << result;
        EXPECT_EQ(cleared, result == 7 ? 1 : 0) << result;
        EXPECT_EQ(f.form.message(), result == 7 ? QString() : QString("Hi")) << result;
        EXPECT_EQ(f.form.attachedImagePath().has_value(), result == 1) << result;
        EXPECT_EQ(f.form.name(), "Ann");
        EXPECT_EQ(f.form.email(), "ann@example.org");
    }
}

TEST(FeedbackFormTest, AnImmediateFailureEndsTheSendingStateBeforeItsAlert)
{
    Fixture f;
    // The completion runs before the sender returns, so the form has to be in its sending state
    // before it calls the sender. If it switched afterwards, nothing would bring it back to
    // editing.
    f.sender->answerAtOnce = std::optional<QVError>(QVError("QVNetworkErrorDomain", 103, {{"NSLocalizedDescription", "too big"}}));
    f.alerts->whileShowing = [&f] { EXPECT_EQ(f.form.state(), QVFeedbackForm::State::Editing); };
    f.fill();
    f.form.sendFeedback();
    EXPECT_EQ(f.states, (QStringList{"sending", "editing"}));
    EXPECT_EQ(f.alerts->shown, QStringList{"network error: too big"});
}

TEST(FeedbackFormTest, ChooserCancelKeepsTheAttachmentAndRemovingSendsNoFilePart)
{
    Fixture f;
    // Of several chosen files the first becomes the attachment.
    f.form.chooserDidFinish(QStringList{"/photos/a.jpg", "/photos/b.jpg"});
    EXPECT_EQ(f.form.attachedImagePath(), QString("/photos/a.jpg"));
    // A chooser that returns nothing, or an empty list, counts as cancelled and leaves the
    // attachment alone. Removing it takes attachImageWithPath() with nullopt, as below.
    f.form.chooserDidFinish(std::nullopt);
    f.form.chooserDidFinish(QStringList{});
    EXPECT_EQ(f.form.attachedImagePath(), QString("/photos/a.jpg"));
    f.form.attachImageWithPath(std::nullopt);
    f.fill();
    f.form.sendFeedback();
    ASSERT_EQ(f.sender->sent.size(), 1);
    EXPECT_FALSE(f.sender->sent[0].serialize()->contains("image"));
}

TEST(FeedbackFormTest, ACompletionAfterTheFormIsGoneIsDropped)
{
    auto sender = std::make_shared<FakeSender>();
    auto alerts = std::make_shared<FakeAlerts>();
    {
        QVFeedbackForm form(sender, alerts);
        form.setName("Ann");
        form.setEmail("ann@example.org");
        form.setMessage("Hi");
        // The sender now holds a completion that outlives the form at the end of this block.
        form.sendFeedback();
    }
    // The completion has to notice that its form is gone before touching it; the alerts are still
    // alive here, so a late "sent" would be noted.
    sender->finish(std::nullopt);
    EXPECT_TRUE(alerts->shown.isEmpty());
}

} // namespace
