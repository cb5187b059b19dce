// The result TIFF is written by another process: damaged copies of real
// results (strips, deflate tiles, LZW planes; 8 and 16 bits) must end the run
// with an error code and an untouched document, or apply cleanly, and never
// crash, leak a lock or leave an exchange file.

#include "FilterTestHost.h"
#include "FilterTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace filtertest;

namespace {

Document photo(int depth)
{
    return Document::make(16, 12, depth, 3, [depth](int k, int x, int y) {
        return (depth == 16 ? 900 : 7) * (1 + k) + x * 5 + y * 3;
    });
}

// What the fake application saves in a mode, captured before the filter reads it.
std::vector<uint8_t> savedResult(int depth, const char* mode)
{
    FilterTestHost host(photo(depth));
    FakeApplication app(mode);
    const std::string copy = app.folder() + "/saved.tiff";
    app.set("FAKE_APP_SAVED_COPY", copy);
    EXPECT_EQ(host.run(), noErr) << mode;
    return readFileBytes(copy);
}

std::vector<uint8_t> mutated(std::vector<uint8_t> bytes, std::mt19937& random)
{
    const auto pick = [&](size_t limit) { return std::uniform_int_distribution<size_t>(0, limit - 1)(random); };
    switch (pick(4)) {
    case 0:  // a cut file
        bytes.resize(pick(bytes.size()));
        break;
    case 1:  // the directory and its values, which libtiff writes last
        for (size_t n = 1 + pick(4); n > 0; --n)
            bytes[bytes.size() - 1 - pick(std::min<size_t>(bytes.size(), 320))] = uint8_t(random());
        break;
    case 2:  // extremes where counts, offsets and sizes live
        for (size_t n = 1 + pick(3); n > 0; --n)
            bytes[pick(bytes.size())] = pick(2) ? 0xFF : 0x00;
        break;
    default:  // anywhere, the header and compressed data included
        for (size_t n = 1 + pick(8); n > 0; --n)
            bytes[pick(bytes.size())] = uint8_t(random());
        break;
    }
    return bytes;
}

} // namespace

TEST(ResultFileFuzz, DamagedResultsFailCleanlyOrApply)
{
    constexpr int kRunsPerSeed = 40;
    std::mt19937 random(20261226);
    for (const int depth : {8, 16}) {
        for (const char* layout : {"invert", "tiled", "separate"}) {
            SCOPED_TRACE(std::to_string(depth) + "-bit " + layout);
            const std::vector<uint8_t> seed = savedResult(depth, layout);
            ASSERT_GT(seed.size(), 64u);
            for (int run = 0; run < kRunsPerSeed; ++run) {
                SCOPED_TRACE(run);
                FilterTestHost host(photo(depth));
                FakeApplication app("file");
                const std::string result = app.folder() + "/result.tiff";
                writeFileBytes(result, mutated(seed, random));
                app.set("FAKE_APP_RESULT", result);
                const int16_t code = host.run();
                EXPECT_TRUE(code == noErr || code == ioErr || code == filterBadParameters) << code;
                if (code != noErr) {
                    EXPECT_EQ(host.document().samples, photo(depth).samples);
                }
                EXPECT_EQ(host.lockCount(host.record().parameters), 0);
                EXPECT_EQ(host.lockCount(reinterpret_cast<Handle>(host.dataCell())), 0);
                EXPECT_TRUE(host.faults.empty()) << host.faults.front();
                ASSERT_EQ(temporaryEntries(), std::vector<std::string>{});
            }
        }
    }
}
