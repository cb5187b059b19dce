// Text for the core fonts: UTF-8 to Latin-1 without losing the rest of the
// line to a bad byte, and line breaking against a real font's widths.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

// Xlib's macros must come after GoogleTest and Qt.
#include "X11TestServer.h"
#include "launch/QVX11Session.h"

using namespace vantorel::test;
using qvlaunch::x11::Session;

namespace {

TEST(X11Text, Latin1KeepsWhatItCanDraw)
{
    struct Case {
        const char* name;
        std::string utf8, latin1;
    } cases[] = {
        {"ASCII", "Could not find Vantorel 3", "Could not find Vantorel 3"},
        {"Latin-1 letters", "Caf\xc3\xa9 \xc3\xbc", "Caf\xe9 \xfc"},
        {"beyond Latin-1", "a \xe2\x80\xa2 \xf0\x9f\x99\x82 b", "a ? ? b"},
        {"stray continuation byte", "a\x80z", "a?z"},
        {"cut-off sequence at the end", "ab\xc3", "ab?"},
        {"bad continuation keeps the next letter", "\xc3Zz", "?Zz"},
        {"overlong and invalid leads", "\xc0\xaf\xff!", "?" "?" "?!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qvlaunch::x11::toLatin1(c.utf8), c.latin1);
    }
}

using X11Wrap = X11ServerTest;

TEST_F(X11Wrap, BreaksAtSpacesAndCutsLongWords)
{
    const auto session = Session::open();
    ASSERT_NE(session, nullptr);
    XFontStruct* font = session->loadFont({"fixed"});
    ASSERT_NE(font, nullptr);
    // The limit is seven characters, since "fixed" gives them all the same width: "ccc" no longer
    // fits behind "aaa bbb", and the eleven letters split into seven and four. The space at a
    // break belongs to neither line.
    const int width = qvlaunch::x11::textWidth(font, "aaa bbb");
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"fits", "aaa bbb", {"aaa bbb"}},
        {"breaks between words", "aaa bbb ccc", {"aaa bbb", "ccc"}},
        {"keeps line ends", "aaa\nbbb", {"aaa", "bbb"}},
        {"cuts a word wider than a line", "abcdefghijk", {"abcdefg", "hijk"}},
        {"empty is one empty line", "", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = qvlaunch::x11::wrapText(font, c.text, width);
        EXPECT_EQ(lines, c.lines);
        for (const std::string& line : lines)
            EXPECT_LE(qvlaunch::x11::textWidth(font, line), width) << line;
    }
}

} // namespace
