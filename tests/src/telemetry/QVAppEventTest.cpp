/*
 * Checks the two forms of a telemetry event: the key/value map that is uploaded and the bytes that
 * are stored in a log. The first test compares the whole map for a table of events, so a surplus
 * key fails a row just as an absent one does. The second writes an event to bytes, reads it back
 * and compares its parts, then feeds in bytes that must give no event. The context is fixed at the
 * top, so the expected values do not depend on the machine.
 */
#include "telemetry/events/QVAppEvent.h"

#include <gtest/gtest.h>

namespace {

const QVAppEventContext kContext{"2.1.0", "12", 1, "0123456789abcdef0123456789abcdef"};

// Numbers the lines so that a cut stack shows which end was kept: a stack of 25 must upload as
// lines(10), that is "0 frame" to "9 frame".
QStringList lines(int count)
{
    QStringList stack;
    for (int i = 0; i < count; ++i)
        stack << QStringLiteral("%1 frame").arg(i);
    return stack;
}

TEST(AppEventTest, UploadFormByType)
{
    const QVariantMap common{{"app_v", "2.1.0"}, {"os_v", "12"}, {"location", 1ULL},
                             {"num_start_app", "0123456789abcdef0123456789abcdef"}};
    auto with = [&](QVariantMap extra) {
        QVariantMap form = common;
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            form.insert(it.key(), it.value());
        return form;
    };
    struct Row { const char* name; QVAppEvent event; QVariantMap expected; };
    // The type picks the keys: the export row passes an image count of 9, and type 7 passes a code
    // and a stack, yet none of these may show up in the expected maps.
    const Row rows[] = {
        {"error with 25 stack lines keeps 10",
         QVAppEvent(0, {{QVCodeName, 4}, {QVReasonName, "Image Validation Failed"}}, lines(25), kContext),
         with({{"code", 4}, {"type", "Image Validation Failed"}, {"callstack", lines(10).join('\n')}})},
        {"error without stack has no callstack key",
         QVAppEvent(0, {{QVCodeName, 1}, {QVReasonName, "Load image of wrong size"}}, std::nullopt, kContext),
         with({{"code", 1}, {"type", "Load image of wrong size"}})},
        {"empty stack has no callstack key", QVAppEvent(0, {{QVCodeName, 3}}, QStringList(), kContext),
         with({{"code", 3}})},
        // Folders name the user; what leaves the machine keeps only file names.
        {"crash paths lose their folders",
         QVAppEvent(0, {{QVCodeName, 3}, {QVReasonName, "Exception Crash: cannot open /home/ada/Pictures/dog.jpg"}},
                    QStringList{"/home/ada/apps/VantorelApp(_ZN3fooEv+0x1c) [0x55d0c0ffee00]",
                                "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6(+0x9a2b1) [0x7f00aa]",
                                "~/bin/tool [0x1]", "[0x7f00ab]"},
                    kContext),
         with({{"code", 3}, {"type", "Exception Crash: cannot open dog.jpg"},
               {"callstack", "VantorelApp(_ZN3fooEv+0x1c) [0x55d0c0ffee00]\nlibQt6Core.so.6(+0x9a2b1) [0x7f00aa]\n"
                             "tool [0x1]\n[0x7f00ab]"}})},
        {"info sample image", QVAppEvent(1, {{QVCodeName, 2}, {QVReasonName, "Sample Image Button Clicked"}}, std::nullopt, kContext),
         with({{"code", 2}, {"type", "Sample Image Button Clicked"}})},
        {"image load",
         QVAppEvent(2, {{QVImageSizeKey, "4000,3000"}, {QVImageExtensionKey, "jpg"}, {QVImageCountKey, 3}, {QVCountKey, 1}},
                    std::nullopt, kContext),
         with({{"res_img", "4000,3000"}, {"ext_img", "jpg"}, {"count_img", 3}, {"num", 1}})},
        {"image export",
         QVAppEvent(3, {{QVImageSizeKey, "800,600"}, {QVImageExtensionKey, "png"}, {QVImageSliderValueKey, 0.25},
                        {QVImageExportTypeKey, 0}, {QVCountKey, 2}, {QVImageCountKey, 9}},
                    std::nullopt, kContext),
         with({{"res_img", "800,600"}, {"ext_img", "png"}, {"per_slider", 0.25}, {"export_type", 0}, {"num", 2}})},
        {"other type: only the common keys", QVAppEvent(7, {{QVCodeName, 1}, {QVImageSizeKey, "1,1"}}, lines(3), kContext),
         common},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.event.serializeDic(), row.expected) << row.name;
}

TEST(AppEventTest, StoredFormRoundTripsAndRejectsOtherBytes)
{
    const QVAppEvent event(0, {{QVCodeName, 5}, {QVReasonName, "Exception Crash: boom"}}, lines(3), kContext);
    const QByteArray bytes = event.serialize();
    // The bytes are a binary property list. The last bad input below starts with the same eight
    // characters, so checking them alone is not enough to accept the data.
    ASSERT_TRUE(bytes.startsWith("bplist00"));
    const std::optional<QVAppEvent> back = QVAppEvent::fromData(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type(), 0u);
    EXPECT_EQ(back->info().value(QVCodeName).toInt(), 5);
    EXPECT_EQ(back->callStack(), std::optional<QStringList>(lines(3)));
    EXPECT_EQ(back->serializeDic(), event.serializeDic());

    // An event without a stack must come back with nullopt, which an empty list would not satisfy.
    const std::optional<QVAppEvent> noStack = QVAppEvent::fromData(QVAppEvent(1, {}, std::nullopt, kContext).serialize());
    ASSERT_TRUE(noStack);
    EXPECT_FALSE(noStack->callStack().has_value());

    // Empty, foreign, one byte short, and a right start followed by 40 zero bytes: reading must
    // give nullopt for these rather than a half-filled event.
    for (const QByteArray& bad : {QByteArray(), QByteArray("garbage"), bytes.left(bytes.size() - 1),
                                  QByteArray("bplist00") + QByteArray(40, '\0')})
        EXPECT_FALSE(QVAppEvent::fromData(bad).has_value());
}

} // namespace
