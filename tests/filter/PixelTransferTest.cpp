// Pixels between the host's planes and the exchange image, through whole
// filter runs: tiles, selections, masks, transparency, the 8/16-bit mapping,
// colour, aborts and results that must be refused.

#include "FilterTestHost.h"
#include "FilterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <regex>
#include <stdexcept>

using namespace filtertest;

namespace {

// Maps the host's 0..32768 to 0..65535, rounding to nearest by adding half the divisor. For 16384
// the sum is 1073741824, which gives 32768. Larger input is clamped first, which also keeps the
// product within a 32-bit int: the largest sum is 2147467264.
uint16_t upTo16(int v) { return uint16_t((std::min(v, 32768) * 65535 + 16384) / 32768); }

// The index counts samples, not bytes. The copy avoids an unaligned read and takes the machine's
// byte order.
int sample16(const std::vector<uint8_t>& raw, size_t index)
{
    uint16_t v;
    std::memcpy(&v, raw.data() + index * 2, 2);
    return v;
}

// The tiles the copy-out asked for (the write-back also asks for an out rectangle), in order.
std::vector<std::string> inRects(const FilterTestHost& host)
{
    std::vector<std::string> out;
    // The host logs a request per plane; matching plane 0 at the end of the line lists each tile
    // once.
    const std::regex in("advance in=(\\([-0-9,]+\\)) p0$");
    for (const std::string& a : host.actions) {
        std::smatch m;
        if (std::regex_search(a, m, in))
            out.push_back(m[1]);
    }
    return out;
}

} // namespace

// Tiles start at the rectangle's corner, not at the document's, and the last row and column are
// cut to fit. In the second case rows 5..25 in steps of 8 give 5-13, 13-21 and 21-25, and columns
// 7..37 in steps of 16 give 7-23 and 23-37. Rectangles are written top, left, bottom, right, and
// the right and bottom edges are exclusive.
TEST(PixelTransfer, TilesAreClippedToTheFilterRectangle)
{
    struct Case {
        const char* name;
        int width, height;
        VRect rect;
        int16_t tileHeight, tileWidth;
        std::vector<std::string> tiles;
    } cases[] = {
        {"1000 rows in tiles of 256", 5, 1000, {0, 0, 1000, 5}, 256, 256,
         {"(0,0,256,5)", "(256,0,512,5)", "(512,0,768,5)", "(768,0,1000,5)"}},
        {"selection away from the origin", 40, 30, {5, 7, 25, 37}, 8, 16,
         {"(5,7,13,23)", "(5,23,13,37)", "(13,7,21,23)", "(13,23,21,37)", "(21,7,25,23)", "(21,23,25,37)"}},
    };
    for (const Case& c : cases) {
        // The same tiles are expected whichever rectangle fields the host fills in.
        for (bool big : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (big ? ", 32-bit rectangles" : ", 16-bit rectangles"));
            // The remainder keeps values in 0..250, so a tile put in the wrong place is likely to
            // show as a wrong sample.
            Document d = Document::make(c.width, c.height, 8, 3, [](int k, int x, int y) { return (k * 70 + x * 3 + y) % 251; });
            d.filterRect = c.rect;
            // Copied before the document is moved into the host, as it is the reference for both
            // comparisons below.
            const Document before = d;
            FilterTestHost host(std::move(d));
            host.bigDocument = big;
            host.tileHeight = c.tileHeight;
            host.tileWidth = c.tileWidth;
            FakeApplication app("invert");
            ASSERT_EQ(host.run(), noErr);
            // The streamed part is evaluated only on failure, so front() is not called on an empty
            // list.
            EXPECT_TRUE(host.faults.empty()) << host.faults.front();
            EXPECT_EQ(inRects(host), c.tiles);
            const auto n = int32_t(c.tiles.size());
            // The first n reports belong to the copy-out and count up to n, so four tiles begin
            // with (1, 4) and end with (4, 4). Later reports may follow, hence the lower bound.
            ASSERT_GE(host.progress.size(), size_t(n));
            EXPECT_EQ(host.progress[0], std::make_pair(1, n));
            EXPECT_EQ(host.progress[size_t(n) - 1], std::make_pair(n, n));

            // The application got the rectangle from its top-left corner ...
            const auto received = app.receivedPixels();
            // The received image is interleaved and as wide as the rectangle. In the second case w
            // is 30, so document pixel x 8, y 6 is at row 1, column 1, and its first sample is at
            // (30 + 1) * 3 = 93.
            const int w = c.rect.right - c.rect.left;
            ASSERT_EQ(received.size(), size_t(w) * (c.rect.bottom - c.rect.top) * 3);
            for (int y = c.rect.top; y < c.rect.bottom; ++y)
                for (int x = c.rect.left; x < c.rect.right; ++x)
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(received[(size_t(y - c.rect.top) * w + (x - c.rect.left)) * 3 + k], before.at(k, x, y));
            // ... and only the rectangle changed.
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    // Checks the whole document, so a write that spills over an edge of the
                    // rectangle is caught.
                    const bool inside = y >= c.rect.top && y < c.rect.bottom && x >= c.rect.left && x < c.rect.right;
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(host.document().at(k, x, y), inside ? 255 - before.at(k, x, y) : before.at(k, x, y))
                            << x << "," << y;
                }
        }
    }
}

TEST(PixelTransfer, UnselectedPixelsAreBlackForTheApplicationAndKeepTheirValues)
{
    // The smallest value is 10, so a black pixel in the received image can only come from the
    // mask.
    Document d = Document::make(6, 4, 8, 3, [](int k, int x, int y) { return 10 + k * 30 + x * 5 + y; });
    d.mask.resize(24);
    // The pattern repeats 0, 255, 1 along the pixels; the 1 shows that selection is a test against
    // zero and not a blend by strength.
    for (int i = 0; i < 24; ++i)
        d.mask[size_t(i)] = (i % 3 == 0) ? 0 : (i % 3 == 1 ? 255 : 1);  // any non-zero byte selects
    const Document before = d;
    FilterTestHost host(std::move(d));
    FakeApplication app("invert");
    ASSERT_EQ(host.run(), noErr);
    const auto received = app.receivedPixels();
    for (int i = 0; i < 24; ++i)
        for (int k = 0; k < 3; ++k) {
            // The application inverts the black it was given into white, so an unselected pixel
            // that keeps its old value proves that the write-back applies the mask as well.
            const bool selected = before.mask[size_t(i)] != 0;
            const int x = i % 6, y = i / 6;
            EXPECT_EQ(received[size_t(i) * 3 + k], selected ? before.at(k, x, y) : 0);
            EXPECT_EQ(host.document().at(k, x, y), selected ? 255 - before.at(k, x, y) : before.at(k, x, y));
        }
}

TEST(PixelTransfer, TransparencyComesBackExactly)
{
    for (int depth : {8, 16}) {
        SCOPED_TRACE(depth);
        // White is 32768 in a 16-bit document, not 65535, so inversion is expected as top - v in
        // the host's own range.
        const int top = depth == 16 ? 32768 : 255;
        Document d = Document::make(9, 7, depth, 4, [&](int k, int x, int y) { return (k * 977 + x * 131 + y * 17) % (top + 1); });
        const Document before = d;
        FilterTestHost host(std::move(d));
        FakeApplication app("invert");
        ASSERT_EQ(host.run(), noErr);
        // RGB with the fourth channel left out.
        EXPECT_EQ(app.tiffInfo().at(3), "3");
        // Compares the stored plane itself, so even a rounding step on the way through would show.
        EXPECT_EQ(host.document().samples[3], before.samples[3]);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(host.document().at(0, x, y), top - before.at(0, x, y));
    }
}

TEST(PixelTransfer, SixteenBitSamplesMapWithRoundingBothWays)
{
    // Every host value 0..32768 once per plane.
    Document d = Document::make(257, 128, 16, 3, [](int k, int x, int y) { return std::min(y * 257 + x + k, 32768); });
    // Plane 0 counts up along the rows and reaches 32768 at index 32768; its remaining pixels are
    // clamped there, so the end of the range is covered.
    const Document before = d;
    FilterTestHost host(std::move(d));
    FakeApplication app("same-pixels");
    ASSERT_EQ(host.run(), noErr);
    const auto received = app.receivedPixels();
    // Samples are interleaved, so stepping by three checks plane 0 of what the application
    // received.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 257; ++x)
            ASSERT_EQ(sample16(received, (size_t(y) * 257 + x) * 3), upTo16(before.at(0, x, y)));
    EXPECT_EQ(sample16(received, (size_t(127) * 257 + 256) * 3), 65535);  // 32768 is white
    // The 16-bit file has almost two steps for each host step, so rounding back finds the same
    // value. Host value 1 becomes 2 in the file, and 2 * 32768 / 65535 rounds to 1 again.
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(host.document().samples[k], before.samples[k]) << "plane " << k;
}

TEST(PixelTransfer, ResultsOfAnyDepthLandInTheDocumentsRange)
{
    // Only the reduction to 8 bits loses detail. For it, 1000 becomes 2000 in 16 bits, then 8
    // after division by 257, and 8 / 255 * 32768 rounds to 1028. The other rows that carry the
    // pixels through must give back the exact value, whatever the sample type or layout of the
    // result.
    struct Case {
        const char* mode;
        int depth;
        std::function<int(int)> expected;  // document value after the run, from the value before
    } cases[] = {
        {"white", 16, [](int) { return 32768; }},
        {"white", 8, [](int) { return 255; }},
        {"to8", 16, [](int v) { return int(std::lround(std::lround(upTo16(v) / 257.0) / 255.0 * 32768)); }},
        {"to16", 8, [](int v) { return v; }},
        {"float", 8, [](int v) { return v; }},
        {"float", 16, [](int v) { return v; }},
        {"tiled", 8, [](int v) { return v; }},
        {"separate", 16, [](int v) { return v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " into " + std::to_string(c.depth) + " bits");
        const int top = c.depth == 16 ? 32768 : 255;
        // The multipliers spread the values over the document's range, and the remainder keeps
        // them at or below white.
        Document d = Document::make(37, 21, c.depth, 3, [&](int k, int x, int y) { return (k * 4001 + x * 997 + y * 311) % (top + 1); });
        const Document before = d;
        FilterTestHost host(std::move(d));
        FakeApplication app(c.mode);
        ASSERT_EQ(host.run(), noErr);
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < 21; ++y)
                for (int x = 0; x < 37; ++x)
                    ASSERT_EQ(host.document().at(k, x, y), c.expected(before.at(k, x, y))) << k << " " << x << "," << y;
    }
}

TEST(PixelTransfer, ResultIsRenderedIntoTheDocumentsColourSpace)
{
    // A flat image makes the choice of pixel below unimportant. If the result's profile were
    // ignored, the samples would stay at 128, far outside the tolerance around 188.
    Document d = Document::make(4, 4, 8, 3, [](int, int, int) { return 128; });
    d.iccProfile = sRGBProfile();
    d.dpi = 300;
    FilterTestHost host(std::move(d));
    FakeApplication app("tag-profile");
    // The profile goes into the fake application's folder, so this has to follow its construction
    // and precede the run.
    writeFileBytes(app.folder() + "/linear.icc", linearSRGBProfile());
    app.set("FAKE_APP_ICC", app.folder() + "/linear.icc");
    ASSERT_EQ(host.run(), noErr);
    const auto info = app.tiffInfo();
    // The exchange file must carry the document's resolution and a profile as large as the
    // document's own.
    EXPECT_EQ(info.at(4), "300");
    EXPECT_EQ(info.at(5), std::to_string(sRGBProfile().size()));
    // Linear 128/255 is sRGB 0.735; the green primary differs, so allow for it.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(host.document().at(k, 1, 1), 188, 4) << "plane " << k;
}

TEST(PixelTransfer, AbortsAndHostErrorsStopTheRun)
{
    // Builds the same document anew for each block, so one run's changes cannot reach the next.
    // With tiles of 10 its 20 by 20 pixels make four tiles.
    const auto document = [] {
        return Document::make(20, 20, 8, 3, [](int k, int x, int y) { return k * 60 + x + y; });
    };
    {
        SCOPED_TRACE("abort during the copy-out");
        FilterTestHost host(document());
        host.tileHeight = host.tileWidth = 10;
        // The second check falls among the four tiles of the copy-out, so the run ends before the
        // application is launched.
        host.abortAtCheck = 2;
        FakeApplication app("invert");
        EXPECT_EQ(host.run(), userCanceledErr);
        EXPECT_FALSE(app.ran());
        EXPECT_EQ(host.document().samples, document().samples);
    }
    {
        SCOPED_TRACE("abort during the write-back");
        FilterTestHost host(document());
        host.tileHeight = host.tileWidth = 10;
        host.abortAtCheck = 4 + 2;  // four tiles out, then planes 0 and 1 back
        FakeApplication app("invert");
        EXPECT_EQ(host.run(), userCanceledErr);
        const Document before = document();
        // An abort does not roll back what is already written. Pixel 3, 4 lies in the first tile,
        // where planes 0 and 1 have been replaced and plane 2 has not.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(host.document().at(k, 3, 4), k < 2 ? 255 - before.at(k, 3, 4) : before.at(k, 3, 4)) << k;
    }
    {
        SCOPED_TRACE("advanceState error");
        FilterTestHost host(document());
        host.advanceErrorAtCall = 2;
        // The host's own code must come back unchanged rather than be mapped to one of the
        // filter's.
        host.advanceError = -5000;
        FakeApplication app("invert");
        EXPECT_EQ(host.run(), -5000);
        EXPECT_FALSE(app.ran());
    }
    {
        SCOPED_TRACE("no tile size");
        FilterTestHost host(document());
        // Stepping by a zero height would never get past the first row, so the record is refused.
        host.tileHeight = 0;
        FakeApplication app("invert");
        EXPECT_EQ(host.run(), filterBadParameters);
        EXPECT_FALSE(app.ran());
    }
}

TEST(PixelTransfer, FailuresThrownInsideARunBecomeErrorCodes)
{
    // The host is C: an exception from a step (here thrown where the host's
    // procedure returns into the filter) must end the call with a code, with
    // the handles unlocked and no exchange file left behind.
    struct Case {
        // One tile holds the whole 6 by 5 document, so an advance call stands for one plane: calls
        // 1 to 3 read, calls 4 to 6 write.
        const char* name;
        int throwAtAdvance;  // 1-based; the copy-out takes 3 calls, the write-back the next 3
        std::function<void()> raise;
        int16_t result;
        bool applicationRuns;
    } cases[] = {
        {"out of memory in the copy-out", 2, [] { throw std::bad_alloc(); }, memFullErr, false},
        {"length error in the copy-out", 1, [] { throw std::length_error("vector"); }, memFullErr, false},
        {"other failure in the write-back", 5, [] { throw std::runtime_error("x"); }, filterBadParameters, true},
    };
    const auto document = [] { return Document::make(6, 5, 8, 3, [](int k, int x, int y) { return k * 70 + x + y; }); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterTestHost host(document());
        int advances = 0;
        host.afterAdvance = [&](FilterRecord&) {
            // Counting before comparing makes the first call number 1. The exception passes out of
            // the host's procedure into the filter code that called it.
            if (++advances == c.throwAtAdvance)
                c.raise();
        };
        FakeApplication app("invert");
        EXPECT_EQ(host.run(), c.result);
        EXPECT_EQ(app.ran(), c.applicationRuns);
        // Both handles must be unlocked on the error path too, since the host could not move or
        // free them otherwise.
        EXPECT_EQ(host.lockCount(host.record().parameters), 0);
        EXPECT_EQ(host.lockCount(reinterpret_cast<Handle>(host.dataCell())), 0);
        EXPECT_EQ(temporaryEntries(), std::vector<std::string>{});
        // The document is compared only for copy-out failures. A failure at call 5 comes after
        // plane 0 was handed back, so a partial change is possible there.
        if (!c.applicationRuns) {
            EXPECT_EQ(host.document().samples, document().samples);
        }
    }
}

TEST(PixelTransfer, UnusableResultsAreErrorsAndChangeNothing)
{
    // One result has the wrong dimensions and the other is no readable image; both must be turned
    // down before the first sample is written back.
    for (const char* mode : {"resize", "garbage"}) {
        SCOPED_TRACE(mode);
        Document d = Document::make(12, 10, 16, 3, [](int k, int x, int y) { return k * 9000 + x * 100 + y; });
        const Document before = d;
        FilterTestHost host(std::move(d));
        FakeApplication app(mode);
        const int16_t result = host.run();
        // The result is an error of its own kind, not a cancel, because the application did leave
        // a changed file.
        EXPECT_NE(result, noErr);
        EXPECT_NE(result, userCanceledErr);
        EXPECT_EQ(host.document().samples, before.samples);
    }
}

TEST(PixelTransfer, UnsupportedDocumentsAreRefusedBeforeTheApplicationStarts)
{
    struct Case {
        const char* name;
        int depth, planes;
        int16_t mode;
    } cases[] = {
        {"32-bit samples", 32, 3, plugInModeRGB48},
        {"one plane in another mode", 8, 1, 1},
        {"four planes in another mode", 8, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document is built with 8-bit samples and relabelled afterwards. Its buffers
        // therefore do not match a claimed depth of 32, which does no harm as the run is refused
        // before pixels matter.
        Document d = Document::make(4, 4, 8, c.planes, [](int, int, int) { return 1; });
        d.depth = c.depth;
        // In the last two rows the depth is acceptable and the mode alone is the reason for the
        // refusal.
        d.mode = c.mode;
        FilterTestHost host(std::move(d));
        FakeApplication app("invert");
        EXPECT_EQ(host.run(), filterBadParameters);
        EXPECT_FALSE(app.ran());
    }
}

// Damage done before the call reaches the filter's first checks; damage done after an advance
// changes the buffers it was just handed. Row lengths and pointers therefore have to be checked
// after each advance, not once per run.
TEST(PixelTransfer, FaultyHostRecordsAreRefusedNotReadPast)
{
    struct Case {
        const char* name;
        bool withMask;
        // A null entry leaves that hook empty, so each row damages the record at one point only.
        std::function<void(FilterRecord&)> beforeCall, afterAdvance;
        int16_t result;
        bool applicationRuns;
    } cases[] = {
        {"in rows shorter than a tile row", false, nullptr,
         [](FilterRecord& r) { if (r.inData) r.inRowBytes = 3; }, filterBadParameters, false},
        {"no in buffer", false, nullptr, [](FilterRecord& r) { r.inData = nullptr; }, filterBadParameters, false},
        {"mask rows too short", true, nullptr, [](FilterRecord& r) { if (r.maskData) r.maskRowBytes = 1; },
         filterBadParameters, false},
        {"out rows too short", false, nullptr, [](FilterRecord& r) { if (r.outData) r.outRowBytes = 2; },
         filterBadParameters, true},
        {"inverted filter rectangle", false, [](FilterRecord& r) { std::swap(r.filterRect.top, r.filterRect.bottom); },
         nullptr, filterBadParameters, false},
        {"profile size beyond its handle", false, [](FilterRecord& r) { r.iCCprofileSize *= 4; }, nullptr, noErr,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document d = Document::make(20, 10, 8, 3, [](int k, int x, int y) { return k * 50 + x + y; });
        d.iccProfile = sRGBProfile();
        // One byte for each of the 20 by 10 pixels, all selected, so the mask affects the outcome
        // only through its row length.
        if (c.withMask)
            d.mask.assign(200, 255);
        FilterTestHost host(std::move(d));
        host.beforeCall = c.beforeCall;
        host.afterAdvance = c.afterAdvance;
        FakeApplication app("invert");
        // An overstated profile size is the one fault that does not end the run: the document is
        // still processed and success is reported.
        EXPECT_EQ(host.run(), c.result);
        EXPECT_EQ(app.ran(), c.applicationRuns);
        // This includes the row with short out rows, where the application has run but the first
        // write-back is refused before a sample changes.
        if (c.result != noErr) {
            EXPECT_EQ(host.document().samples,
                      Document::make(20, 10, 8, 3, [](int k, int x, int y) { return k * 50 + x + y; }).samples);
        }
    }
}

TEST(PixelTransfer, SizesBeyondMemoryFailCleanly)
{
    // Byte counts that overflow 64 bits, or leave no address space: the
    // copy-out refuses before it allocates anything.
    struct Case {
        // The first rectangle has nearly 2^62 pixels, and at six bytes or more each the count
        // passes 2^64. The second has 4 * 10^18, whose three or four bytes each still fit an
        // unsigned 64-bit number but no address space, so an overflow check alone would let it
        // through.
        VRect rect;
        int depth;
    } cases[] = {
        {{0, 0, INT32_MAX, INT32_MAX}, 16},
        {{0, 0, 2000000000, 2000000000}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // The real document is only 2 by 2; the rectangle alone claims the huge size, so the test
        // itself needs little memory.
        Document d = Document::make(2, 2, c.depth, 4, [](int, int, int) { return 0; });
        d.filterRect = c.rect;
        FilterTestHost host(std::move(d));
        // These edges do not fit the 16-bit rectangle, so the host has to use the 32-bit fields.
        host.bigDocument = true;
        FakeApplication app("invert");
        EXPECT_EQ(host.run(), memFullErr);
        EXPECT_FALSE(app.ran());
        // No advance call at all shows that the size was rejected before a single tile was
        // requested.
        EXPECT_EQ(host.advanceCalls, 0);
    }
}
