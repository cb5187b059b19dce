#include "foundation/QVStringUtils.h"

#include <gtest/gtest.h>

TEST(QVStringMD5, MatchesTheReferenceDigests)
{
    const struct {
        QString input;
        const char* expected;
    } cases[] = {
        {QString(), "d41d8cd98f00b204e9800998ecf8427e"},
        {QString(""), "d41d8cd98f00b204e9800998ecf8427e"},
        {QString("abc"), "900150983cd24fb0d6963f7d28e17f72"},
        {QString("message digest"), "f96b697d7cb7938d525a2f31aaf161d0"},
        // UTF-8 bytes of "é" (c3 a9), not Latin-1 or UTF-16.
        {QString::fromUtf8("\xc3\xa9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
        // Hashed only up to the NUL: the same as "abc".
        {QString("abc") + QChar(0) + QString("def"), "900150983cd24fb0d6963f7d28e17f72"},
        {QString(QChar(0)) + QString("abc"), "d41d8cd98f00b204e9800998ecf8427e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVStringMD5(c.input).toStdString(), c.expected) << c.input.toStdString();
}
