#include "foundation/QVLog.h"

#include <gtest/gtest.h>

TEST(QVLog, DebugIsOffByDefaultAndWarningsAreOn)
{
    EXPECT_TRUE(QVLogIsEnabled(QVLogLevel::Warning));
    EXPECT_FALSE(QVLogIsEnabled(QVLogLevel::Debug));
    // A long message is cut, never overflows.
    const std::string longText(10000, 'x');
    QVLogWarning("%s", longText.c_str());
}
