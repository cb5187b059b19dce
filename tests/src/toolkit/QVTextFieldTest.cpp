/*
 * Checks how a text field places its text, how its styling reaches the layer and the inner line
 * edit, and when it announces that it became first responder. The placement is tested on the cell
 * alone, against a table of frames worked out from the real line height. The other tests use whole
 * fields, one of them inside a window, because focus needs one.
 */
#include "ToolkitTestSupport.h"
#include "foundation/QVNotificationCenter.h"
#include "toolkit/text/QVTextField.h"
#include "ui/text/QVFontFactory.h"
#include "ui/window/QVWindow.h"

#include <QFontMetricsF>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(QVTextFieldCell, AdjustedFrameTable)
{
    QVFontFactory::setTestFont(QVFontFactory::interRegular(12));
    // The height of a line depends on the font engine, so it is measured and not written down as a
    // number. It is rounded up to a whole number.
    const double line = std::ceil(float(QFontMetricsF(QVFontFactory::interRegular(12)).height()));
    struct Case {
        const char* name;
        QMarginsF insets;
        bool centered;
        QRectF frame;
        std::function<QRectF()> expected;
    };
    // Insets come off first: 100 - 4 - 6 = 90 wide and 30 - 2 - 3 = 25 high.
    const Case cases[] = {
        {"insets only", QMarginsF(4, 2, 6, 3), false, QRectF(0, 0, 100, 30), [] { return QRectF(4, 2, 90, 25); }},
        {"centred in a tall frame", QMarginsF(4, 2, 6, 3), true, QRectF(0, 0, 100, 40),
         [&] {
             // The insets leave 40 - 2 - 3 = 35. With a line of 15, for example, the offset is 10,
             // the top 2 + 10 - 2 = 10 and the height 25.
             const int offset = int(std::floor((35 - line) * 0.5));
             return QRectF(4, 2 + offset - 2, 90, 35 - offset);
         }},
        {"text taller than the frame grows both ways", QMarginsF(), true, QRectF(0, 0, 100, 6),
         [&] {
             // With a line of 15 this is floor(-4.5) = -5, where a plain cast would give -4. The
             // top moves to -7 and the height grows to 11.
             const int offset = int(std::floor((6 - line) * 0.5));
             EXPECT_LT(offset, 0);
             return QRectF(0, offset - 2, 100, 6 - offset);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVTextFieldCell cell;
        cell.setFont(QVFontFactory::interRegular(12));
        cell.setTextInsets(c.insets);
        cell.setVerticallyCenteredText(c.centered);
        EXPECT_EQ(cell.adjustedFrameToVerticallyCenterText(c.frame), c.expected());
    }
    QVFontFactory::setTestFont(std::nullopt);
}

TEST(QVTextField, LayerStylingAndPlaceholderAttributes)
{
    QVTextField field;
    field.setFrame(QRectF(0, 0, 160, 28));
    // Clipping follows the radius: any rounding turns it on here, and a radius of 0 turns it off
    // again.
    field.setCornerRadius(6);
    EXPECT_TRUE(field.masksToBounds());
    field.setCornerRadius(0);
    EXPECT_FALSE(field.masksToBounds());
    field.setFieldBorderWidth(1);
    field.setFieldBorderColor(QColor(139, 139, 139));
    EXPECT_DOUBLE_EQ(field.borderWidth(), 1);
    EXPECT_EQ(field.borderColor(), QColor(139, 139, 139));

    field.setPlaceholderString("Folder name");
    field.setPlaceholderColor(QColor(139, 139, 139));
    field.setPlaceholderFont(QVFontFactory::interRegular(12));
    // The second attribute keeps the first: both apply to the whole text.
    const QVAttributedPlaceholder p = field.placeholderAttributedString();
    EXPECT_EQ(p.text, "Folder name");
    EXPECT_EQ(p.foregroundColor, QColor(139, 139, 139));
    ASSERT_TRUE(p.font);
    EXPECT_EQ(field.lineEdit()->palette().color(QPalette::PlaceholderText), QColor(139, 139, 139));

    EXPECT_EQ(field.textInsets(), QMarginsF());
    field.setTextInsets(QMarginsF(8, 0, 8, 0));
    field.layoutSubtreeIfNeeded();
    // 160 less 8 on either side. The insets reach the line edit in the layout pass, so the width
    // is read after it.
    EXPECT_EQ(field.lineEdit()->width(), 144);
    field.setFieldBorderColor(Qt::white);
    field.setStringValue("Exports");
    field.setTextColor(Qt::white);
    field.setLayerBackgroundColor(QColor(59, 59, 59));
    field.setFont(QVFontFactory::interRegular(12));
    renderForReview(field, "QVTextField");
}

TEST(QVTextField, PostsWhenItBecomesFirstResponder)
{
    QVWindow window;
    window.setContentSize(QSizeF(200, 50));
    auto* root = new QVLayerView;
    window.setContentView(root);
    auto* field = new QVTextField(root);
    field->setFrame(QRectF(10, 10, 180, 28));
    // Has no window, so it cannot take the focus and must not post anything.
    QVTextField detached;
    int posts = 0;
    QVariant object;
    auto token = QVNotificationCenter::defaultCenter().addObserver(
        "QVTextFieldDidBecomeFirstResponderNotification", {}, [&](const QVNotification& n) {
            ++posts;
            object = n.object;
        });
    EXPECT_FALSE(detached.becomeFirstResponder()); // not in a window: nothing posted
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(posts, 1);
    // The notification carries the field as a plain QObject pointer, so it is read back as that
    // type.
    EXPECT_EQ(object.value<QObject*>(), field);
}

} // namespace
