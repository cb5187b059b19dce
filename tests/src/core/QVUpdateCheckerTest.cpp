#include "core/QVAlertPresenter.h"
#include "core/QVUpdateChecker.h"
#include "core/QVVantorelAlerts.h"

#include "QStringPrinter.h"
#include "desktop/QVURLOpener.h"
#include "foundation/QVUserDefaults.h"

#include <gtest/gtest.h>

namespace {

class CountingPresenter : public QVAlertPresenter {
public:
    QStringList titles;
    int response = kQVAlertFirstButtonReturn;
    QVAlertAnswer runModal(const QVAlertRequest& request) override
    {
        titles << request.messageText;
        return {response, false};
    }
};

TEST(UpdateChecker, VersionsCompareNumericallyPartByPart)
{
    struct Row {
        const char *a, *b;
        int sign;
    };
    const Row rows[] = {{"1.0.0", "1.0.0", 0}, {"1.10", "1.9", 1}, {"1.2", "1.2.0", 0},
                        {"1.2.1", "1.2", 1},   {"0.9.9", "1.0", -1}, {"2", "10", -1}};
    for (const Row& row : rows) {
        const int result = QVUpdateChecker::compareVersions(row.a, row.b);
        EXPECT_EQ((result > 0) - (result < 0), row.sign) << row.a << " vs " << row.b;
    }
}

class UpdateCheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QVVantorelAlerts::setPresenter(presenter);
        QVURLOpener::setHandler([this](const QUrl& url) {
            opened << url;
            return true;
        });
        defaults.setObject(QStringLiteral("https://updates.example.test/latest"), QStringLiteral("QVUpdateFeedURL"));
        defaults.setObject(QStringLiteral("https://www.example.test/download"), QStringLiteral("QVUpdatePageURL"));
    }
    void TearDown() override
    {
        QVVantorelAlerts::setPresenter(nullptr);
        QVURLOpener::setHandler({});
        defaults.removeObjectForKey(QStringLiteral("QVUpdateFeedURL"));
        defaults.removeObjectForKey(QStringLiteral("QVUpdatePageURL"));
    }
    QVUpdateChecker makeChecker(std::optional<QByteArray> feed)
    {
        return QVUpdateChecker(
            [this, feed](const QUrl& url, std::function<void(std::optional<QByteArray>)> completion) {
                fetched << url;
                completion(feed);
            },
            QStringLiteral("1.2.0"));
    }

    QVUserDefaults& defaults = QVUserDefaults::standard();
    std::shared_ptr<CountingPresenter> presenter = std::make_shared<CountingPresenter>();
    QList<QUrl> opened;
    QList<QUrl> fetched;
};

TEST_F(UpdateCheckerTest, ANewerVersionOpensThePageOnlyWhenTheUserAgrees)
{
    QVUpdateChecker checker = makeChecker(QByteArray("1.3.0\n"));
    presenter->response = kQVAlertFirstButtonReturn + 1;
    checker.checkForUpdates();
    EXPECT_TRUE(opened.isEmpty());
    presenter->response = kQVAlertFirstButtonReturn;
    checker.checkForUpdates();
    EXPECT_EQ(fetched, (QList<QUrl>{QUrl("https://updates.example.test/latest"), QUrl("https://updates.example.test/latest")}));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://www.example.test/download")}));
}

TEST_F(UpdateCheckerTest, NothingNewOrAnUnreadableFeedOpensNothing)
{
    struct Row {
        const char* name;
        std::optional<QByteArray> feed;
        bool userInitiated;
        int alerts;
    };
    const Row rows[] = {
        {"same version, quiet check", QByteArray("1.2.0"), false, 0},
        {"same version, asked by the user", QByteArray("1.2.0"), true, 1},
        {"older version", QByteArray("1.1.9"), true, 1},
        {"not a version", QByteArray("<html>oops</html>"), false, 0},
        {"download failed, asked by the user", std::nullopt, true, 1},
    };
    for (const Row& row : rows) {
        presenter->titles.clear();
        QVUpdateChecker checker = makeChecker(row.feed);
        checker.checkForUpdates(row.userInitiated);
        EXPECT_TRUE(opened.isEmpty()) << row.name;
        EXPECT_EQ(presenter->titles.size(), row.alerts) << row.name;
    }
}

TEST_F(UpdateCheckerTest, OnlyHttpsAddressesFromTheSettingsAreUsed)
{
    defaults.setObject(QStringLiteral("http://updates.example.test/latest"), QStringLiteral("QVUpdateFeedURL"));
    QVUpdateChecker checker = makeChecker(QByteArray("9.0"));
    checker.checkForUpdates(false);
    EXPECT_TRUE(fetched.isEmpty());

    defaults.removeObjectForKey(QStringLiteral("QVUpdateFeedURL"));
    checker.setAutomaticallyChecksForUpdates(true);
    checker.checkForUpdates(false);
    EXPECT_TRUE(fetched.isEmpty()) << "no feed, no traffic";
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(UpdateCheckerTest, WithoutAFeedTheUserIsToldUpdatesAreNotConfiguredNotToTryLater)
{
    defaults.removeObjectForKey(QStringLiteral("QVUpdateFeedURL"));
    QVUpdateChecker checker = makeChecker(QByteArray("9.0"));
    checker.checkForUpdates(false);
    EXPECT_TRUE(presenter->titles.isEmpty()) << "a quiet check stays quiet";
    checker.checkForUpdates(true);
    EXPECT_TRUE(fetched.isEmpty());
    EXPECT_EQ(presenter->titles, QStringList{QStringLiteral("Updates are not configured")});
}

} // namespace
