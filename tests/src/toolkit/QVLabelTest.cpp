/*
 * Checks how a label measures and places its text, which font a name resolves to, and what a label
 * looks like once drawn. The fixture puts Inter Regular 15 in force as the test font, and expected
 * measures are taken from live metrics of that font instead of fixed pixel numbers. makeLabel()
 * hands out a raw pointer that the calling test deletes at its end. The name mapping test stands
 * outside the fixture, so it resolves names with no test font in force. The last two tests count
 * dark pixels to prove that text was really drawn.
 */
#include "ToolkitTestSupport.h"
#include "foundation/QVBundle.h"
#include "services/QVSLocalization.h"
#include "toolkit/text/QVLabel.h"
#include "ui/animation/QVAnimationClock.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class QVLabelTest : public ::testing::Test {
protected:
    void SetUp() override { QVFontFactory::setTestFont(QVFontFactory::interRegular(15)); }
    // nullopt lifts the test font again, so tests outside this fixture get their fonts by name.
    void TearDown() override { QVFontFactory::setTestFont(std::nullopt); }

    // The name is arbitrary, because the test font is expected back whatever is asked for. That
    // holds only between SetUp() and TearDown().
    static QFontMetricsF metrics(double size) { return QFontMetricsF(*QVFontFactory::fontWithName("any", size)); }

    QVLabel* makeLabel(const QString& title, const QRectF& frame)
    {
        QVLabel* label = QVMakeView<QVLabel>(frame);
        label->setTitleColor(Qt::white);
        label->setTitle(title);
        return label;
    }
};

TEST_F(QVLabelTest, MeasuresTextWidthPlusBothOffsetsAndOneLineHeight)
{
    QVLabel* label = makeLabel("Before", QRectF(0, 0, 200, 40));
    const QFontMetricsF fm = metrics(15);
    // The default offsets add up to 20. Rounding up comes once, after they are added: an advance
    // of 43.2 gives ceil(63.2) = 64.
    EXPECT_EQ(label->intrinsicContentSize(),
              QSizeF(std::ceil(fm.horizontalAdvance("Before") + 20), std::ceil(fm.height())));
    // Both components go into the width, 3 + 4 = 7; neither touches the height.
    label->setSizeOffset(QPointF(3, 4));
    EXPECT_DOUBLE_EQ(label->intrinsicContentSize().width(), std::ceil(fm.horizontalAdvance("Before") + 7));
    // A null title still leaves one line of height, so the label does not collapse while it has no
    // text.
    label->setTitle(QString());
    EXPECT_DOUBLE_EQ(label->intrinsicContentSize().width(), 7); // no string: offsets only
    EXPECT_DOUBLE_EQ(label->intrinsicContentSize().height(), std::ceil(fm.height()));
    delete label;
}

TEST_F(QVLabelTest, PlacesTextLayerByAlignment)
{
    const QRectF frame(0, 0, 240, 40);
    const double fontSize = 15;
    struct Case {
        quint64 alignment;
        // Expected left edge of the text layer. With bounds 240 wide and a text 60 wide, right
        // gives 180 and centre 90.
        std::function<double(double boundsWidth, double textWidth)> x;
    };
    const Case cases[] = {
        {QVLabel::AlignmentLeft, [](double, double) { return 0.0; }},
        {QVLabel::AlignmentRight, [](double b, double t) { return b - t; }},
        {QVLabel::AlignmentCenter, [](double b, double t) { return (b - t) / 2; }},
        {7, [](double, double) { return 0.0; }}, // unknown: the bounds' x, no alignment mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        QVLabel* label = makeLabel("After", frame);
        label->setAlignment(c.alignment);
        // The text layer gets its frame in the layout pass, so this must run before the frame is
        // read.
        label->layoutSubtreeIfNeeded();
        const QSizeF size = label->intrinsicContentSize();
        const QRectF text = label->textLayer()->frame();
        EXPECT_DOUBLE_EQ(text.x(), c.x(frame.width(), size.width()));
        EXPECT_DOUBLE_EQ(text.width(), size.width());
        EXPECT_DOUBLE_EQ(text.height(), size.height());
        // Centred vertically, then lowered by a tenth of the font size, 1.5 here. A text 19 high
        // would sit at (40 - 19) / 2 + 1.5 = 12.
        EXPECT_DOUBLE_EQ(text.y(), (frame.height() - size.height()) / 2 + fontSize / 10);
        // An unknown alignment sets no mode: the layer keeps the one it had (centre).
        EXPECT_EQ(label->textLayer()->alignmentMode(),
                  QVLabel::caAlignmentFromAlignment(c.alignment <= 2 ? c.alignment : QVLabel::AlignmentCenter));
        delete label;
    }
}

TEST_F(QVLabelTest, NarrowLabelGivesTheTextItsWholeWidthAndOneLine)
{
    QVLabel* label = makeLabel("A rather long title for a small label", QRectF(0, 0, 60, 40));
    // Right alignment is the telling case: bounds minus the full text width would be a negative x,
    // so the text width has to be cut to the label's 60 first.
    label->setAlignment(QVLabel::AlignmentRight);
    label->layoutSubtreeIfNeeded();
    EXPECT_EQ(label->textLayer()->frame().x(), 0);
    EXPECT_EQ(label->textLayer()->frame().width(), 60);
    EXPECT_EQ(label->textLayer()->frame().height(), std::ceil(metrics(15).height()));
    renderForReview(*label, "QVLabel-narrow-truncated");
    delete label;
}

TEST_F(QVLabelTest, FontNameBeforeSizeOnAZeroSizedLabelStoresTheNameOnly)
{
    QVLabel label; // not initialised: size 0
    // With no size there is no font to build yet; the attributes stay without one until
    // setFontSize() supplies the missing half.
    label.setFontName("SF UI Display Heavy");
    EXPECT_FALSE(label.attributes().contains("font"));
    label.setFontSize(20);
    ASSERT_TRUE(label.attributes().contains("font"));
    EXPECT_EQ(label.attributes().value("font").value<QFont>().pixelSize(), 20);
    // An invalid QColor means no colour: the attribute is absent, not stored with an invalid
    // value.
    label.setTitleColor(QColor());
    EXPECT_FALSE(label.attributes().contains("foregroundColor"));
}

TEST_F(QVLabelTest, ImplicitAnimationsFollowTheFlag)
{
    // Animation time stands still unless the test advances it.
    QVScopedManualClock manual;
    QVLabel* label = makeLabel("x", QRectF(0, 0, 50, 20));
    label->textLayer()->setAlphaValue(0.5);
    EXPECT_EQ(label->textLayer()->animationKeys(), QStringList{"opacity"});
    manual.clock.advance(0.3);
    label->setImplicitAnimationsEnabled(false);
    label->textLayer()->setAlphaValue(1.0);
    // The list must be empty altogether: the first fade has to be gone by now, and no second one
    // may have started.
    EXPECT_TRUE(label->textLayer()->animationKeys().isEmpty());
    delete label;
}

TEST(QVFontFactory, MapsPlatformNamesOntoInter)
{
    struct Case {
        const char* name;
        const char* family;
        int weight;
    };
    // Display names lead to Inter Display, the Text and system names to Inter, and a name without
    // a weight word counts as 400.
    for (const Case& c : {Case{"SF UI Display Heavy", "Inter Display", 800}, Case{"SF Pro Display", "Inter Display", 400},
                          Case{"SF Pro Display Semibold", "Inter Display", 600}, Case{".SystemUIFont", "Inter", 400},
                          Case{"SF Pro Text Bold", "Inter", 700}}) {
        SCOPED_TRACE(c.name);
        const auto font = QVFontFactory::fontWithName(c.name, 12);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->family(), c.family);
        EXPECT_EQ(font->weight(), c.weight);
        EXPECT_EQ(font->pixelSize(), 12);
        EXPECT_EQ(QFontInfo(*font).family(), c.family); // the face really is installed
        // The name of the face resolves back to it.
        const auto again = QVFontFactory::fontWithName(QVFontFactory::nameOfFont(*font), 12);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->family(), font->family());
        EXPECT_EQ(again->weight(), font->weight());
    }
    // An unknown name gives an empty result from both factories, not a substitute font.
    EXPECT_FALSE(QVFontFactory::fontWithName("No Such Font 42", 12));
    EXPECT_FALSE(QVLocalizationFontFactory::localizedFont("No Such Font 42", 12));
    EXPECT_EQ(QVLocalizationFontFactory::localizedFont("SF Pro Display", 13)->family(), "Inter Display");
}

TEST_F(QVLabelTest, RendersCurtainLabels)
{
    QVLabel* before = makeLabel("Before", QRectF(0, 0, 90, 30));
    before->setTitleColor(Qt::black);
    before->setBackgroundColor(Qt::white);
    before->setRoundsCornersToFitHeight(true);
    const QImage image = renderForReview(*before, "QVLabel-before", 2);
    // Some dark text pixels inside a white pill.
    int dark = 0;
    // The alpha test matters: a fully transparent pixel of value 0 has grey 0, so the cut corners
    // would count as text without it.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 80 && qAlpha(image.pixel(x, y)) > 200;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    delete before;
}

// The custom language as a label shows it: the bundle's pIqaD table, drawn in
// the bundle's "klingon font" whatever font the label names.
TEST_F(QVLabelTest, ShowsTheCustomLanguageInItsOwnFont)
{
    const QVSLocalization klingon(QVBundle::mainBundle(), {QStringLiteral("klingon")});
    ASSERT_EQ(klingon.language(), "klingon") << "the bundle carries Localization/klingon.plist";
    const QString text = klingon.localizedString(QStringLiteral("Drag photos here"));
    ASSERT_FALSE(text.isEmpty());
    // The range lies inside the BMP, so one QChar is one character and no surrogate pairs occur. A
    // text left in English would fail at its first letter.
    for (const QChar c : text)
        ASSERT_TRUE(c == ' ' || (c.unicode() >= 0xF8D0 && c.unicode() <= 0xF8FF)) << "pIqaD only: U+" << QString::number(c.unicode(), 16).toStdString();

    // Must be on before the label picks its font. It also has to win over the fixture's test font,
    // which is still in force.
    QVLocalizationFontFactory::setSubstitutionActiveForTesting(true);
    QVLabel* label = makeLabel(text, QRectF(0, 0, 260, 40));
    label->setFontName(QStringLiteral("SF UI Display Heavy"));
    label->setFontSize(18);
    label->setTitleColor(Qt::black);
    label->setBackgroundColor(Qt::white);
    const QFont used = label->textLayer()->font();
    // QFontInfo reports the family actually found for the request, so a custom font that did not
    // load shows up here.
    EXPECT_EQ(QFontInfo(used).family(), QVLocalizationFontFactory::kCustomFontName);
    EXPECT_EQ(used.pixelSize(), 18);
    // QRawFont stands for one physical face and does not fall back to others, so a missing glyph
    // is noticed here, while ordinary text drawing could borrow it from another font.
    const QRawFont raw = QRawFont::fromFont(used);
    ASSERT_TRUE(raw.isValid());
    for (const QChar c : text)
        EXPECT_TRUE(raw.supportsCharacter(c)) << "no glyph for U+" << QString::number(c.unicode(), 16).toStdString();

    const QImage image = renderForReview(*label, "QVLabel-klingon", 2);
    // The switch outlives the label, so it is lifted as soon as the picture is drawn.
    QVLocalizationFontFactory::setSubstitutionActiveForTesting(std::nullopt);
    // The strokes are there: a fair share of dark pixels on the white label.
    int dark = 0;
    // No alpha test is needed here: the white background fills the label and its corners are not
    // rounded.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 80;
    EXPECT_GT(dark, 400);
    delete label;
}

} // namespace
