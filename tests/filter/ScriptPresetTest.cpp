// The preset kept in the host's actions: what a played-back action hands to
// the application, and what Finish records.

#include "FilterTestHost.h"
#include "FilterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace filtertest;

namespace {

constexpr DescriptorKeyID kPreset = PI_FOURCC('q', 'v', 'p', 'r');

Document photo() { return Document::make(5, 3, 8, 3, [](int k, int x, int y) { return k + x + y; }); }

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

bool hasArgument(const FakeApplication& app, const std::string& arg)
{
    const auto args = app.arguments();
    return std::find(args.begin(), args.end(), arg) != args.end();
}

} // namespace

TEST(ScriptPreset, RecordedPresetReachesTheApplicationWhenAnActionPlays)
{
    struct Case {
        const char* name;
        bool descriptorParameters, readProcs;
        std::optional<std::vector<DescriptorEntry>> descriptor;
        int16_t playInfo;
        std::optional<intptr_t> playInProgress;
        std::optional<std::string> presetFile;  // what the application finds at the preset path
        bool automatic;
        bool disposed;
    } cases[] = {
        {"menu run", true, true, std::nullopt, plugInDialogDisplay, std::nullopt, std::nullopt, false, false},
        {"no descriptor parameters", false, true, std::nullopt, kNoDialog, intptr_t(1), std::nullopt,
         false, false},
        {"no read procedures", true, false, std::vector<DescriptorEntry>{{kPreset, bytes("A")}}, kNoDialog,
         intptr_t(1), std::nullopt, false, false},
        {"played without its dialog", true, true, std::vector<DescriptorEntry>{{kPreset, bytes("PRESET-A")}},
         kNoDialog, std::nullopt, std::string("PRESET-A"), true, true},
        {"played with its dialog", true, true, std::vector<DescriptorEntry>{{kPreset, bytes("PRESET-B")}},
         plugInDialogDisplay, intptr_t(1), std::string("PRESET-B"), false, true},
        {"dialog, not playing", true, true, std::vector<DescriptorEntry>{{kPreset, bytes("C")}},
         plugInDialogDisplay, intptr_t(0), std::nullopt, false, true},
        {"dialog, play query fails", true, true, std::vector<DescriptorEntry>{{kPreset, bytes("D")}},
         plugInDialogDisplay, std::nullopt, std::nullopt, false, true},
        {"first key is another", true, true,
         std::vector<DescriptorEntry>{{PI_FOURCC('o', 't', 'h', 'r'), bytes("X")}, {kPreset, bytes("Y")}},
         kNoDialog, intptr_t(1), std::nullopt, true, true},
        {"the last of several presets", true, true,
         std::vector<DescriptorEntry>{{kPreset, bytes("first")}, {kPreset, bytes("second")}}, kNoDialog,
         std::nullopt, std::string("second"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterTestHost host(photo());
        host.offerDescriptorParameters = c.descriptorParameters;
        host.offerReadProcs = c.readProcs;
        if (c.descriptor)
            host.setDescriptor(*c.descriptor);
        host.playInfo = c.playInfo;
        host.playInProgress = c.playInProgress;
        FakeApplication app("keep");
        EXPECT_EQ(host.run(), userCanceledErr);
        ASSERT_TRUE(app.ran());
        EXPECT_EQ(app.presetExisted(), c.presetFile.has_value());
        if (c.presetFile) {
            EXPECT_EQ(app.presetSeen(), *c.presetFile);
        }
        EXPECT_EQ(hasArgument(app, "-QVShouldProcessAutomatically"), c.automatic);
        EXPECT_EQ(host.descriptorDisposed, c.disposed);
        if (c.disposed) {
            EXPECT_EQ(host.record().descriptorParameters->descriptor, nullptr);
        }
        EXPECT_TRUE(host.faults.empty()) << host.faults.front();
    }
}

TEST(ScriptPreset, AHostThatNeverEndsItsKeysDoesNotHoldTheFilterForEver)
{
    FilterTestHost host(photo());
    host.setDescriptor({{kPreset, bytes("LOOP")}});
    host.keysNeverEnd = true;
    host.playInfo = kNoDialog;
    FakeApplication app("keep");
    EXPECT_EQ(host.run(), userCanceledErr);
    ASSERT_TRUE(app.ran());
    EXPECT_EQ(app.presetSeen(), "LOOP");
    EXPECT_LE(host.keysRead, 64);
    EXPECT_TRUE(host.descriptorDisposed);
}

TEST(ScriptPreset, FinishRecordsTheApplicationsPreset)
{
    FilterTestHost host(photo());
    host.setDescriptor({{kPreset, bytes("old")}});
    host.playInfo = plugInDialogDisplay;
    FakeApplication app("invert");
    app.set("FAKE_APP_WRITE_PRESET", "SAVED PRESET");
    ASSERT_EQ(host.call(filterSelectorParameters), noErr);
    host.record().descriptorParameters->recordInfo = 99;
    ASSERT_EQ(host.call(filterSelectorPrepare), noErr);
    ASSERT_EQ(host.call(filterSelectorStart), noErr);
    // The application's preset file waits for Finish.
    EXPECT_EQ(temporaryEntries().size(), 1u);
    ASSERT_EQ(host.call(filterSelectorContinue), noErr);
    ASSERT_EQ(host.call(filterSelectorFinish), noErr);
    ASSERT_TRUE(host.hasNewDescriptor);
    ASSERT_EQ(host.writtenDescriptor.size(), 1u);
    EXPECT_EQ(host.writtenDescriptor[0].key, kPreset);
    EXPECT_EQ(host.writtenDescriptor[0].bytes, bytes("SAVED PRESET"));
    EXPECT_EQ(host.record().descriptorParameters->recordInfo, plugInDialogOptional);
    ASSERT_NE(host.record().descriptorParameters->descriptor, nullptr);
    EXPECT_EQ(host.lockCount(host.record().descriptorParameters->descriptor), 0);
    EXPECT_EQ(temporaryEntries(), std::vector<std::string>{});
    // Only the new descriptor and the two records are left: the preset handle was disposed.
    EXPECT_EQ(host.liveHandles(), 3u);
}

TEST(ScriptPreset, FinishWithoutAPresetOrADescriptorRecordsNothing)
{
    struct Case {
        const char* name;
        bool writesPreset, writeProcs, openFails;
    } cases[] = {
        {"no preset file", false, true, false},
        {"no write procedures", true, false, false},
        {"the host cannot open a descriptor", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterTestHost host(photo());
        host.offerWriteProcs = c.writeProcs;
        host.failOpenWrite = c.openFails;
        FakeApplication app("invert");
        if (c.writesPreset)
            app.set("FAKE_APP_WRITE_PRESET", "P");
        ASSERT_EQ(host.call(filterSelectorParameters), noErr);
        host.record().descriptorParameters->recordInfo = 99;
        EXPECT_EQ(host.run(false), noErr);
        EXPECT_FALSE(host.hasNewDescriptor);
        EXPECT_EQ(host.record().descriptorParameters->recordInfo, 99);
        EXPECT_EQ(temporaryEntries(), std::vector<std::string>{});
    }
}

TEST(ScriptPreset, FinishReadsOnlyThePresetItMade)
{
    // A preset path in host memory that this process did not make is read
    // (it may hold a preset) but never removed.
    FilterTestHost host(photo());
    ASSERT_EQ(host.call(filterSelectorParameters), noErr);
    const std::string outside = FakeApplication().folder() + "/foreign.qtp";
    writeFileBytes(outside, bytes("foreign"));
    char* data = host.record().handleProcs->lockProc(reinterpret_cast<Handle>(host.dataCell()), false);
    std::snprintf(data, 256, "%s", outside.c_str());
    host.record().handleProcs->unlockProc(reinterpret_cast<Handle>(host.dataCell()));
    ASSERT_EQ(host.call(filterSelectorFinish), noErr);
    EXPECT_EQ(readFileBytes(outside), bytes("foreign"));
}
