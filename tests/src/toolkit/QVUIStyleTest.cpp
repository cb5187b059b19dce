/*
 * Pins the toolkit's theme values to literal colours, names and sizes, so that a changed shared
 * style fails a comparison here. The first test reads static getters and compares. The batch
 * settings test also switches font substitution through a static function, so it has to set that
 * switch back before it ends. The last test carries a style into a QVLabel to see its effect on
 * the view.
 */
#include "toolkit/text/QVLabel.h"
#include "toolkit/theme/QVUIStyle.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <gtest/gtest.h>

namespace {

TEST(QVUIStyle, ThemeValues)
{
    // The rows share one pair of checks in the loop, so the name is streamed into the failure
    // message to tell which row failed.
    struct Colour {
        const char* name;
        QColor value, expected;
    };
    for (const Colour& c : {Colour{"sliderKnob", QVUIStyle::sliderKnobColor(), QColor(29, 181, 101)},
                            Colour{"theme", QVUIStyle::themeColor(), QColor(29, 181, 101)},
                            Colour{"themeBG", QVUIStyle::themeBGColor(), QColor(45, 45, 45)},
                            Colour{"before title", QVUIStyle::beforeLabelStyle().titleColor, QColor(0, 0, 0)},
                            Colour{"before bg", QVUIStyle::beforeLabelStyle().bgColor, QColor(255, 255, 255)},
                            Colour{"after title", QVUIStyle::afterLabelStyle().titleColor, QColor(255, 255, 255)},
                            Colour{"after bg", QVUIStyle::afterLabelStyle().bgColor, QColor(0, 0, 0)},
                            Colour{"split", QVUIStyle::splitLineStyle().color, QColor(255, 255, 255)},
                            Colour{"orange", QVOrangeColor(), QColor(255, 197, 73)},
                            Colour{"dark grey", QVDarkGrayColor(), QColor(37, 37, 37)}}) {
        EXPECT_EQ(c.value, c.expected) << c.name;
        EXPECT_EQ(c.value.alpha(), 255) << c.name;
    }
    EXPECT_EQ(QVUIStyle::sliderFillImageName(), "fill_bar");
    EXPECT_EQ(QVUIStyle::importButtonType(), 1u);
    EXPECT_EQ(QVUIStyle::cellSelectionStyle(), 1u);
    EXPECT_TRUE(QVUIStyle::shouldAddCurtainShadows());
    EXPECT_DOUBLE_EQ(QVUIStyle::splitLineStyle().width, 6);
}

TEST(QVUIStyle, BatchSettingsStyleIsFreshEachTimeAndFontComesFromTheFactory)
{
    auto first = QVUIStyle::batchSettingsStyle();
    auto second = QVUIStyle::batchSettingsStyle();
    // Both styles are still held here, so different addresses mean different objects and not one
    // address used twice.
    ASSERT_NE(first.get(), second.get());
    // The second style was made before this write and the one fetched two lines on is made after
    // it. Together they rule out a shared object and a default that the write could alter.
    first->controlBGColor = Qt::red;
    EXPECT_EQ(second->controlBGColor, QColor(59, 59, 59));
    EXPECT_EQ(QVUIStyle::batchSettingsStyle()->controlBGColor, QColor(59, 59, 59));
    EXPECT_EQ(second->controlTextColor, QColor(255, 255, 255));
    EXPECT_EQ(second->labelColor, QColor(139, 139, 139));
    ASSERT_TRUE(second->controlTextFont);
    EXPECT_EQ(second->controlTextFont->family(), "Inter Display");
    EXPECT_EQ(second->controlTextFont->pixelSize(), 12);

    // With substitution on, a newly built style takes the custom family but keeps the pixel size
    // of 12.
    QVLocalizationFontFactory::setSubstitutionActiveForTesting(true);
    const auto custom = QVUIStyle::batchSettingsStyle()->controlTextFont;
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->family(), QVLocalizationFontFactory::kCustomFontName);
    EXPECT_EQ(custom->pixelSize(), 12);
    // The override would outlast this test, so it is set back to nullopt for whatever runs next in
    // the process.
    QVLocalizationFontFactory::setSubstitutionActiveForTesting(std::nullopt);
}

TEST(QVUIStyle, CurtainRoundingMeansNoMask)
{
    const QVCurtailLabelsRoundingStyle rounding = QVUIStyle::curtainLabelsRoundingStyle();
    EXPECT_EQ(rounding.beforeRounding.corners, 0u);
    EXPECT_EQ(rounding.afterRounding.corners, 0u);
    QVLabel* label = QVMakeView<QVLabel>(QRectF(0, 0, 60, 20));
    label->setRoundParams(rounding.beforeRounding);
    // Layout runs before the mask is read, so a mask made during layout would be seen as well.
    label->layoutSubtreeIfNeeded();
    EXPECT_FALSE(label->maskPath().has_value());
    delete label;
}

} // namespace
