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

TEST(QVLog, ControlCharactersCannotForgeALine)
{
    // A file named "a\n[Error] forged" must stay on its own log line.
    EXPECT_EQ(QVLogEscapedMessage("handed a\n[Error] forged\r\t\x1b[31m.jpg"),
              "handed a\\x0a[Error] forged\\x0d\\x09\\x1b[31m.jpg");
    EXPECT_EQ(QVLogEscapedMessage("Grüße, 写真.jpg"), "Grüße, 写真.jpg") << "text outside ASCII stays";
}
