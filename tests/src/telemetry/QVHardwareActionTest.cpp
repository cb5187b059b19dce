#include "foundation/QVUserDefaults.h"
#include "telemetry/hardware/QVHardwareAction.h"

#include <gtest/gtest.h>

namespace {

// Keeps each handler so the test answers it when it likes.
class FakeAnalytics : public QVAnalytics {
public:
    void sendHardwareWithCompletionHandler(std::function<void(bool)> handler) override { handlers.push_back(std::move(handler)); }
    std::vector<std::function<void(bool)>> handlers;
};

TEST(HardwareActionTest, SentUntilAcceptedThenNeverAgain)
{
    QVUserDefaults defaults{QString()};
    FakeAnalytics analytics;

    QVHardwareAction(defaults, &analytics).fire(); // first launch
    ASSERT_EQ(analytics.handlers.size(), 1u);
    EXPECT_FALSE(defaults.hasKey("AnalyticsHardware")) << "fire does not wait for the answer";
    analytics.handlers[0](false);
    EXPECT_TRUE(defaults.hasKey("AnalyticsHardware"));
    EXPECT_FALSE(defaults.boolForKey("AnalyticsHardware"));

    QVHardwareAction(defaults, &analytics).fire(); // refused before: sent again
    ASSERT_EQ(analytics.handlers.size(), 2u);
    analytics.handlers[1](true);
    EXPECT_TRUE(defaults.boolForKey("AnalyticsHardware"));

    QVHardwareAction(defaults, &analytics).fire(); // accepted: nothing more
    EXPECT_EQ(analytics.handlers.size(), 2u);
}

TEST(HardwareActionTest, WithoutAServiceTheNextLaunchTriesAgain)
{
    QVUserDefaults defaults{QString()};
    QVHardwareAction(defaults, nullptr).fire();
    EXPECT_TRUE(defaults.hasKey("AnalyticsHardware"));
    EXPECT_FALSE(defaults.boolForKey("AnalyticsHardware"));
    FakeAnalytics analytics;
    QVHardwareAction(defaults, &analytics).fire();
    EXPECT_EQ(analytics.handlers.size(), 1u);
}

} // namespace
