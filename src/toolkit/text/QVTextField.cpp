/*
 * Puts a styled, inset text editor on top of the platform text field. The appearance setters
 * remember their value and pass only real changes on to the layer. Placeholder colour and font
 * changes go through setPlaceholderAttribute, which edits a copy of the current placeholder and
 * hands it to the localizing override. Insets and centring live in the cell, which
 * textRectForBounds asks for the text rectangle, so their setters also request a layout.
 */
#include "toolkit/text/QVTextField.h"

#include "foundation/QVNotificationCenter.h"
#include "services/QVSLocalization.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <QFontMetricsF>
#include <QLineEdit>

#include <cmath>

void QVTextFieldCell::setFont(const QFont& font)
{
    // The font is taken apart into name and size and looked up again, so m_font holds the
    // factory's answer, which may be empty, and not the font passed in.
    m_font = QVLocalizationFontFactory::localizedFont(QVFontFactory::nameOfFont(font), QVFontFactory::sizeOfFont(font));
}

// With no insets, a frame 30 high and a line of 17 give offset 6: y becomes 6 and the height 18,
// then the height 24 and y 4. A frame 10 high gives offset -4, and the result is 14 high at y -6.
QRectF QVTextFieldCell::adjustedFrameToVerticallyCenterText(const QRectF& frame) const
{
    QRectF r(frame.x() + m_insets.left(), frame.y() + m_insets.top(),
             frame.width() - m_insets.left() - m_insets.right(), frame.height() - m_insets.top() - m_insets.bottom());
    if (!m_centered)
        return r;
    // The cast to float drops tiny excesses, so a height of 17.0000000001 stays 17 and is not
    // rounded up to 18. Without a font the line counts as 0.
    const double line = m_font ? std::ceil(float(QFontMetricsF(*m_font).height())) : 0;
    const int offset = int(std::floor((r.height() - line) * 0.5));
    // Inset vertically by offset on both sides, then give offset back to the
    // height and move up 2 (the platform's rule; a negative offset grows it).
    r = QRectF(r.x(), r.y() + offset, r.width(), r.height() - 2.0 * offset);
    r.setHeight(r.height() + offset);
    r.moveTop(r.y() - 2);
    return r;
}

QVTextField::QVTextField(QVLayerView* superview) : QVPlatformTextField(superview)
{
    // Turns off the native macOS focus ring, which would otherwise be drawn around the inner
    // editor.
    lineEdit()->setAttribute(Qt::WA_MacShowFocusRect, false);
}

void QVTextField::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    setLayerCornerRadius(radius);
    // Clipping is on only while the corners are round; going back to 0 turns it off again.
    setMasksToBounds(radius > 0);
}

void QVTextField::setFieldBorderColor(const QColor& color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    setBorderColor(color);
}

void QVTextField::setFieldBorderWidth(double width)
{
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    setBorderWidth(width);
}

void QVTextField::setPlaceholderColor(const QColor& color)
{
    if (color == m_placeholderColor)
        return;
    m_placeholderColor = color;
    setPlaceholderAttribute([&](QVAttributedPlaceholder& p) { p.foregroundColor = color; });
}

void QVTextField::setPlaceholderFont(const QFont& font)
{
    if (m_placeholderFont && *m_placeholderFont == font)
        return;
    m_placeholderFont = font;
    setPlaceholderAttribute([&](QVAttributedPlaceholder& p) { p.font = font; });
}

QVAttributedPlaceholder QVTextField::placeholderAttributedString() const
{
    if (auto p = attributedPlaceholder())
        return *p;
    // An invalid colour and no font mean that neither attribute has been set.
    return QVAttributedPlaceholder{placeholderString(), QColor(), std::nullopt};
}

void QVTextField::setPlaceholderAttribute(const std::function<void(QVAttributedPlaceholder&)>& change)
{
    QVAttributedPlaceholder p = placeholderAttributedString();
    change(p);
    setPlaceholderAttributedString(p);
}

void QVTextField::setPlaceholderAttributedString(const QVAttributedPlaceholder& placeholder)
{
    QVAttributedPlaceholder localized = placeholder;
    localized.text = QVSLocalization::localizedStringForKey(placeholder.text);
    QVPlatformTextField::setPlaceholderAttributedString(localized);
}

void QVTextField::setTextInsets(const QMarginsF& insets)
{
    m_cell->setTextInsets(insets);
    setNeedsLayout(true);
}

void QVTextField::setVerticallyCenteredText(bool on)
{
    m_cell->setVerticallyCenteredText(on);
    setNeedsLayout(true);
}

void QVTextField::setFont(const QFont& font)
{
    m_cell->setFont(font);
    // Reads the font back from the cell so that field and cell use the same one; the caller's font
    // is the fallback when the factory has none.
    QVPlatformTextField::setFont(m_cell->font().value_or(font));
}

QRectF QVTextField::textRectForBounds(const QRectF& bounds) const
{
    // Drawing, selection and editing all use the adjusted rectangle: the
    // editor is one native widget and must not jump when editing starts.
    return m_cell->adjustedFrameToVerticallyCenterText(bounds);
}

void QVTextField::viewDidMoveToWindow()
{
    QVPlatformTextField::viewDidMoveToWindow();
    // This also runs when the view leaves its window, and then there is nothing to colour.
    if (window())
        setInsertionPointColor(textColor());
}

bool QVTextField::becomeFirstResponder()
{
    const bool took = QVPlatformTextField::becomeFirstResponder();
    // The cast makes the variant hold a plain QObject pointer, the type a receiver has to ask for.
    if (took)
        QVNotificationCenter::defaultCenter().post("QVTextFieldDidBecomeFirstResponderNotification",
                                                   QVariant::fromValue(static_cast<QObject*>(this)));
    return took;
}
