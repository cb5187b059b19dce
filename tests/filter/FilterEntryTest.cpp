// The host-facing shell: selector dispatch, the two records in host handles,
// the memory rule of Prepare, About.

#include "FilterTestHost.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace filtertest;

namespace {

// The tests copy these fields straight out of the parameters handle, so their order and widths
// must match what the plug-in stores there. Two 16-bit fields and one byte round up to a size of
// 6, which is how many bytes parametersOf reads.
struct Parameters {
    int16_t percent;
    int16_t disposition;
    uint8_t ignoreSelection;
};

// The largest sample is 2 * 50 + 7 + 3 = 110, so each value fits the 8-bit depth.
Document smallDocument() { return Document::make(8, 4, 8, 3, [](int k, int x, int y) { return k * 50 + x + y; }); }

Parameters parametersOf(FilterTestHost& host)
{
    Parameters p;
    // handleBytes hands out a copy, so reading takes no lock and leaves the counts that
    // expectUnlocked checks alone. An unknown handle gives no bytes at all, hence the handle is
    // asserted before this is used.
    const auto bytes = host.handleBytes(host.record().parameters);
    std::memcpy(&p, bytes.data(), sizeof p);
    return p;
}

Handle dataHandleOf(FilterTestHost& host) { return reinterpret_cast<Handle>(host.dataCell()); }

// lockCount answers -1 for a handle the host does not know, so expecting 0 proves that both
// records exist as well as that they are unlocked. The message reads faults.front() only when the
// expectation fails, that is when the list has an entry.
void expectUnlocked(FilterTestHost& host)
{
    EXPECT_EQ(host.lockCount(host.record().parameters), 0);
    EXPECT_EQ(host.lockCount(dataHandleOf(host)), 0);
    EXPECT_TRUE(host.faults.empty()) << host.faults.front();
}

} // namespace

TEST(FilterEntry, ParametersCreatesAndAlwaysReinitialisesBothRecords)
{
    FilterTestHost host(smallDocument());
    ASSERT_EQ(host.call(filterSelectorParameters), noErr);
    ASSERT_NE(host.record().parameters, nullptr);
    ASSERT_NE(host.dataCell(), 0);
    Parameters p = parametersOf(host);
    EXPECT_EQ(p.percent, 50);
    EXPECT_EQ(p.disposition, 1);
    EXPECT_EQ(p.ignoreSelection, 0);
    expectUnlocked(host);

    // A changed record is reset by the next Parameters but kept by Prepare.
    char* bytes = host.record().handleProcs->lockProc(host.record().parameters, false);
    // 7 differs from the default of 50, so the two later checks can tell a kept record from a
    // reset one. The write goes through the host's own lock and unlock to bring the count back to
    // 0 before Prepare runs.
    reinterpret_cast<Parameters*>(bytes)->percent = 7;
    host.record().handleProcs->unlockProc(host.record().parameters);
    ASSERT_EQ(host.call(filterSelectorPrepare), noErr);
    EXPECT_EQ(parametersOf(host).percent, 7);
    expectUnlocked(host);
    ASSERT_EQ(host.call(filterSelectorParameters), noErr);
    EXPECT_EQ(parametersOf(host).percent, 50);
    expectUnlocked(host);
}

TEST(FilterEntry, PrepareMakesMissingHandlesAndInitialisesThem)
{
    FilterTestHost host(smallDocument());
    // Set to something other than 0 so that the 0 expected below can come only from Prepare.
    host.record().bufferSpace = 77;
    ASSERT_EQ(host.call(filterSelectorPrepare), noErr);
    ASSERT_NE(host.record().parameters, nullptr);
    ASSERT_NE(host.dataCell(), 0);
    EXPECT_EQ(parametersOf(host).percent, 50);
    EXPECT_EQ(host.record().bufferSpace, 0);
    expectUnlocked(host);
}

TEST(FilterEntry, HandleFailuresAreErrorsAndNothingRuns)
{
    {
        FilterTestHost host(smallDocument());
        host.failNewHandles = true;
        EXPECT_EQ(host.call(filterSelectorParameters), memFullErr);
        EXPECT_EQ(host.call(filterSelectorPrepare), memFullErr);
    }
    {
        // Start and Finish without the records the earlier calls make.
        FilterTestHost host(smallDocument());
        // A new host has a null parameters handle and a data cell of 0. Both selectors must notice
        // that and return before they ask for pixels, which advanceCalls confirms.
        EXPECT_EQ(host.call(filterSelectorStart), filterBadParameters);
        EXPECT_EQ(host.call(filterSelectorFinish), filterBadParameters);
        EXPECT_EQ(host.advanceCalls, 0);
    }
    {
        // A parameters handle too small for the record is not written past its end.
        FilterTestHost host(smallDocument());
        // One byte is less than the record needs. The comparison after the call covers size and
        // content, so a handle that was resized shows up as well as one that was overwritten.
        host.record().parameters = host.newHandle({1});
        EXPECT_EQ(host.call(filterSelectorParameters), filterBadParameters);
        EXPECT_EQ(host.handleBytes(host.record().parameters), std::vector<uint8_t>{1});
    }
}

TEST(FilterEntry, ContinueEmptiesTheRectanglesAndUnknownSelectorsDoNothing)
{
    for (bool big : {false, true}) {
        FilterTestHost host(smallDocument());
        host.bigDocument = big;
        ASSERT_EQ(host.call(filterSelectorPrepare), noErr);
        // Filled with a non-empty rectangle so that the zeros in the 16-bit case must have been
        // written by Continue.
        host.record().inRect = host.record().outRect = host.record().maskRect = {1, 2, 3, 4};
        ASSERT_EQ(host.call(filterSelectorContinue), noErr);
        const FilterRecord& r = host.record();
        if (big) {
            // The host reads the 32-bit rectangles only while this flag is set; without it the
            // emptied ones would be ignored.
            EXPECT_EQ(r.bigDocumentData->PluginUsing32BitCoordinates, 1);
            for (const VRect* v : {&r.bigDocumentData->inRect32, &r.bigDocumentData->outRect32,
                                   &r.bigDocumentData->maskRect32})
                EXPECT_TRUE(v->top == 0 && v->left == 0 && v->bottom == 0 && v->right == 0);
        } else {
            for (const Rect* v : {&r.inRect, &r.outRect, &r.maskRect})
                EXPECT_TRUE(v->top == 0 && v->left == 0 && v->bottom == 0 && v->right == 0);
        }
        expectUnlocked(host);
    }
    FilterTestHost host(smallDocument());
    EXPECT_EQ(host.call(42), noErr);
    EXPECT_EQ(host.dataCell(), 0);
    EXPECT_EQ(host.record().parameters, nullptr);
    // The document has no colour profile, so call() makes no handle of its own and the count
    // covers just what the plug-in made.
    EXPECT_EQ(host.liveHandles(), 0u);
}

TEST(FilterEntry, AboutTouchesNoHandles)
{
    FilterTestHost host(smallDocument());
    ASSERT_EQ(host.call(filterSelectorPrepare), noErr);
    const intptr_t cell = host.dataCell();
    // Locked by the host on purpose: About must not unlock anything.
    host.record().handleProcs->lockProc(host.record().parameters, false);
    setenv("VANTOREL_WEB_ADDRESS", "https://example.test/", 1);
    // Capturing has to start before the call, because the About text is read from standard error.
    testing::internal::CaptureStderr();
    EXPECT_EQ(host.callAbout(), noErr);
    const std::string shown = testing::internal::GetCapturedStderr();
    unsetenv("VANTOREL_WEB_ADDRESS");
    EXPECT_EQ(host.dataCell(), cell);
    // 1 is the lock taken above: 0 would mean About released it, 2 that About took another.
    EXPECT_EQ(host.lockCount(host.record().parameters), 1);
    EXPECT_NE(shown.find("About Vantorel 3 Plugin"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Orvane Software Vantorel 3 plug-in filter module for Adobe Photoshop. Visit "
                         "https://example.test/"),
              std::string::npos)
        << shown;
}

TEST(FilterEntry, PrepareAsksForNoMoreThanTwoTilesOfEveryPlane)
{
    // The expected need is 2 * min(height, 256) * min(width, 256) * planes, with one more plane
    // for a mask. For 300 x 200 with 3 planes that is 2 * 200 * 256 * 3 = 307200; the host's offer
    // stands when it is smaller.
    struct Case {
        const char* name;
        int width, height, planes;
        bool mask;
        int32_t offered, expected;
    } cases[] = {
        {"lowers to the need", 300, 200, 3, false, 1 << 30, 2 * 200 * 256 * 3},
        {"keeps a smaller offer", 300, 200, 3, false, 1000, 1000},
        {"counts the mask as a plane", 100, 50, 4, true, 1 << 30, 2 * 50 * 100 * 5},
        {"caps both sides at 256", 5000, 3000, 3, false, 1 << 30, 2 * 256 * 256 * 3},
    };
    uint8_t maskByte = 255;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One pixel of samples is enough, since only Prepare runs and no tile is served. The size
        // under test comes from filterRect alone.
        Document d = Document::make(1, 1, 8, c.planes, [](int, int, int) { return 0; });
        d.filterRect = {0, 0, c.height, c.width};
        FilterTestHost host(std::move(d));
        // Set on the host and not in the record, because call() copies it over the record's value
        // each time.
        host.maxSpace = c.offered;
        // call() leaves maskData alone, and haveMask stays false here because the document has no
        // mask, so this pointer is the one sign of a mask that Prepare gets.
        host.record().maskData = c.mask ? &maskByte : nullptr;
        ASSERT_EQ(host.call(filterSelectorPrepare), noErr);
        EXPECT_EQ(host.record().maxSpace, c.expected);
    }
}
