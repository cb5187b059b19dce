// Host records are outside input: a host may hand the filter odd modes,
// depths, plane counts, rectangles, tile sizes and profiles, and buffers that
// are shorter or missing. Random damage to a real run's record must give an
// error code with an untouched document, or a clean run; never a crash, a
// read outside the host's buffers, a lock left held or a file left behind.

#include "FilterTestHost.h"
#include "FilterTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace filtertest;

namespace {

Document photo(int depth, int planes)
{
    Document d = Document::make(23, 17, depth, planes, [depth](int k, int x, int y) {
        return (depth == 16 ? 1000 : 9) * (1 + k) + x * 3 + y;
    });
    d.iccProfile = sRGBProfile();
    d.mask.assign(size_t(d.width) * d.height, 255);
    d.mask[5] = d.mask[40] = 0;
    return d;
}

} // namespace

TEST(HostRecordFuzz, DamagedRecordsFailCleanlyOrRun)
{
    std::mt19937 random(1226);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE(run);
        const int depth = pick(0, 1) ? 16 : 8;
        const int planes = pick(3, 4);
        FilterTestHost host(photo(depth, planes));
        host.bigDocument = pick(0, 1);
        host.tileHeight = int16_t(pick(-1, 40));
        host.tileWidth = int16_t(pick(-1, 40));
        // One field per kind of damage, chosen per run; the rest stay as the host set them.
        const int before = pick(0, 7);
        const int16_t value16 = int16_t(pick(-2, 40));
        const int32_t value32 = pick(-5, 64);
        host.beforeCall = [&, before, value16, value32](FilterRecord& r) {
            switch (before) {
            case 0: r.planes = int16_t(pick(-1, 6)); break;
            case 1: r.depth = value32 % 2 ? 32 : value32; break;
            case 2: r.imageMode = value16; break;
            case 3: r.iCCprofileSize = value32 * 97; break;
            case 4: r.filterRect.bottom = value16; r.filterRect.right = int16_t(value16 / 2); break;
            case 5: if (r.bigDocumentData) r.bigDocumentData->filterRect32.top = value32 % 20; break;
            case 6: r.haveMask = Boolean(!r.haveMask); break;
            default: break;  // the record as the host made it
            }
        };
        // Buffers only ever shrink: a host that overstates its buffers cannot be defended against.
        const int after = pick(0, 4);
        host.afterAdvance = [&, after](FilterRecord& r) {
            if (pick(0, 3) != 0)
                return;
            switch (after) {
            case 0: r.inRowBytes = pick(0, r.inRowBytes); break;
            case 1: r.outRowBytes = pick(0, r.outRowBytes); break;
            case 2: r.maskRowBytes = pick(0, r.maskRowBytes); break;
            case 3: r.inData = nullptr; break;
            default: r.maskData = nullptr; break;
            }
        };
        FakeApplication app("invert");
        const int16_t code = host.run();
        if (code != noErr && !app.ran()) {
            EXPECT_EQ(host.document().samples, photo(depth, planes).samples);
        }
        EXPECT_EQ(host.lockCount(host.record().parameters), 0);
        EXPECT_EQ(host.lockCount(reinterpret_cast<Handle>(host.dataCell())), 0);
        ASSERT_EQ(temporaryEntries(), std::vector<std::string>{});
    }
}
