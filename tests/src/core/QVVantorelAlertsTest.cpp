#include "core/QVAlertPresenter.h"
#include "core/QVVantorelAlerts.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QList>

#include <functional>
#include <utility>

namespace {

// Answers with a scripted response and keeps what it was asked to show.
class ScriptedPresenter : public QVAlertPresenter {
public:
    QList<QVAlertRequest> shown;
    QList<QVAlertRequest> updates;
    QVAlertAnswer answer;
    // Runs while the alert is up, as the nested event loop of a real alert would.
    std::function<void()> whileShown;
    QVAlertAnswer runModal(const QVAlertRequest& request) override
    {
        shown.append(request);
        if (auto hook = std::exchange(whileShown, {}))
            hook();
        return answer;
    }
    void updateRunningAlert(const QVAlertRequest& request) override { updates.append(request); }
};

class AlertsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QVVantorelAlerts::setPresenter(presenter);
        QVVantorelAlerts::setAttentionSoundPlayer([this] { ++sounds; });
    }
    void TearDown() override
    {
        QVVantorelAlerts::setPresenter(nullptr);
        QVVantorelAlerts::setAttentionSoundPlayer({});
    }
    void answerButton(int index) { presenter->answer.response = kQVAlertFirstButtonReturn + index; }
    void answerClosed() { presenter->answer.response = kQVAlertNoButtonReturn; }

    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    int sounds = 0;
};

TEST_F(AlertsTest, StartOverButtonsAndAnswersForEveryFlagCombination)
{
    for (int flags = 0; flags < 8; ++flags) {
        const bool quit = flags & 1, save = flags & 2, cancel = flags & 4;
        QStringList buttons;
        QList<int> codes;
        if (quit) {
            buttons << (save ? "Quit Anyway" : "Quit Vantorel");
            codes << QVAlertResultQuit;
        }
        buttons << "Start Over";
        codes << QVAlertResultStartOver;
        if (cancel) {
            buttons << "Cancel";
            codes << QVAlertResultCancel;
        }
        if (save) {
            buttons << "Save First";
            codes << QVAlertResultSaveFirst;
        }
        const std::string row = "quit=" + std::to_string(quit) + " save=" + std::to_string(save)
            + " cancel=" + std::to_string(cancel);

        for (int i = 0; i < buttons.size(); ++i) {
            presenter->shown.clear();
            answerButton(i);
            EXPECT_EQ(QVVantorelAlerts::showAlertWantStartOverWithQuitButton(quit, save, cancel), codes[i]) << row;
            ASSERT_EQ(presenter->shown.size(), 1);
            EXPECT_EQ(presenter->shown[0].messageText, "Are you sure you want to quit?");
            EXPECT_EQ(presenter->shown[0].buttons, buttons) << row;
            EXPECT_EQ(presenter->shown[0].informativeText.isEmpty(), !save) << row;
        }
        // Closing the alert neither quits nor starts over.
        answerClosed();
        EXPECT_EQ(QVVantorelAlerts::showAlertWantStartOverWithQuitButton(quit, save, cancel), QVAlertResultCancel) << row;
    }
}

TEST_F(AlertsTest, QuestionAlertsAnswerTheirSafeChoiceWhenClosed)
{
    struct Case {
        const char* name;
        std::function<int()> show;
        int answerFirst, answerSecond, answerClosed;
    };
    const Case cases[] = {
        {"ok/cancel", [] { return int(QVVantorelAlerts::showAlertOkCancelWithTitle("T", "M")); },
         QVAlertResultOK, QVAlertResultCancel, QVAlertResultCancel},
        {"delete preset", [] { return int(QVVantorelAlerts::showAlertDeleteBatchPresetWithName("P")); }, 1, 0, 0},
        {"feedback sent", [] { return int(QVVantorelAlerts::showAlertFeedbackSent()); },
         QVAlertResultOK, QVAlertResultSendMore, QVAlertResultOK},
        {"rename", [] { return int(QVVantorelAlerts::showAlertRenameExportImage("a.jpg", nullptr)); },
         QVAlertResultOverwrite, QVAlertResultCreateNew, QVAlertResultCreateNew},
    };
    for (const Case& c : cases) {
        answerButton(0);
        EXPECT_EQ(c.show(), c.answerFirst) << c.name;
        answerButton(1);
        EXPECT_EQ(c.show(), c.answerSecond) << c.name;
        answerClosed();
        EXPECT_EQ(c.show(), c.answerClosed) << c.name;
    }
}

TEST_F(AlertsTest, OkCancelShowsTitleAndMessageUnchanged)
{
    answerButton(0);
    QVVantorelAlerts::showAlertDeleteBatchPresetWithName(QStringLiteral("Web 1200"));
    ASSERT_EQ(presenter->shown.size(), 1);
    EXPECT_EQ(presenter->shown[0].messageText, "Batch preset deletion");
    EXPECT_EQ(presenter->shown[0].informativeText, "Are you sure you want to delete Web 1200?");
    EXPECT_EQ(presenter->shown[0].buttons, (QStringList{"Ok", "Cancel"}));
}

TEST_F(AlertsTest, RenameReportsTheCheckBoxOnlyWhenAsked)
{
    presenter->answer = {kQVAlertFirstButtonReturn, true};
    bool applyToAll = false;
    EXPECT_EQ(QVVantorelAlerts::showAlertRenameExportImage("a.jpg", &applyToAll), QVAlertResultOverwrite);
    EXPECT_TRUE(applyToAll);
    EXPECT_TRUE(presenter->shown.last().showsSuppressionButton);
    EXPECT_EQ(presenter->shown.last().suppressionButtonTitle, "Apply These Settings to All Images");
    EXPECT_EQ(presenter->shown.last().messageText, "a.jpg already exists.");

    presenter->answer = {kQVAlertFirstButtonReturn + 1, false};
    EXPECT_EQ(QVVantorelAlerts::showAlertRenameExportImage("a.jpg", &applyToAll), QVAlertResultCreateNew);
    EXPECT_FALSE(applyToAll);
}

TEST_F(AlertsTest, UnreadableFilesRefusedWhileTheAlertIsUpJoinItInsteadOfStackingAlerts)
{
    presenter->whileShown = [] {
        QVVantorelAlerts::showAlertSourceNotAvailable({"b.jpg", "a.jpg"});
        QVVantorelAlerts::showAlertSourceNotAvailable({"c.png"});
    };
    QVVantorelAlerts::showAlertSourceNotAvailable({"a.jpg"});
    ASSERT_EQ(presenter->shown.size(), 1) << "one alert, however many batches arrive while it is open";
    EXPECT_EQ(presenter->shown[0].messageText, "The file could not be opened.");
    EXPECT_TRUE(presenter->shown[0].informativeText.endsWith("\n\na.jpg"));
    ASSERT_EQ(presenter->updates.size(), 2);
    EXPECT_EQ(presenter->updates.last().messageText, "These files could not be opened.");
    EXPECT_TRUE(presenter->updates.last().informativeText.endsWith("\n\na.jpg\nb.jpg\nc.png"));

    // Closed: the next refusal opens a fresh alert with its own names only.
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << QStringLiteral("%1.jpg").arg(i);
    QVVantorelAlerts::showAlertSourceNotAvailable(many);
    ASSERT_EQ(presenter->shown.size(), 2);
    EXPECT_TRUE(presenter->shown[1].informativeText.endsWith("9.jpg\nand 15 more"));
    EXPECT_FALSE(presenter->shown[1].informativeText.contains("c.png"));
}

TEST_F(AlertsTest, OnlyTheUnusablePhotoAlertsPlayTheAttentionSound)
{
    QVVantorelAlerts::showAllertNotSupportExtension(QStringLiteral("PSD"));
    QVVantorelAlerts::showAlertSourceNotAvailable();
    QVVantorelAlerts::showAlertLessThanMinimumSize();
    EXPECT_EQ(sounds, 3);
    QVVantorelAlerts::showAlertCompleteFields();
    QVVantorelAlerts::showAlertNetworkError(QVError(QStringLiteral("net"), 5));
    QVVantorelAlerts::showAlertSuccessAddStyles();
    EXPECT_EQ(sounds, 3);

    EXPECT_EQ(presenter->shown[0].messageText, "This PSD is not supported");
    EXPECT_TRUE(presenter->shown[0].informativeText.contains("more PSD formats"));
    EXPECT_TRUE(presenter->shown[0].informativeText.endsWith("into Vantorel.")) << "<AppName> is replaced";
    EXPECT_EQ(presenter->shown[1].informativeText,
              QString::fromUtf8("It may be damaged or use a file format that program doesn\u2019t recognize."));
    EXPECT_EQ(presenter->shown[2].informativeText,
              "Please make sure your photos are at least 800 by 600 pixels, so that I can work with them properly.");
    EXPECT_EQ(presenter->shown[4].informativeText, "net error 5");
}

} // namespace
