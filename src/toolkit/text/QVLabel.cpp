/*
 * Shows one title in a text layer that the label sizes and places itself. The setters store a
 * value, keep m_attributes in step where it applies and end in updateAttributedString, which
 * copies the state into the layer and asks for a new layout. Layout measures the title again from
 * the stored fields, not from the layer, and sets the layer's frame without animation. An
 * unchanged value returns early, which spares that whole round.
 */
#include "toolkit/text/QVLabel.h"

#include "services/QVRunNoAnimationBlock.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <QFontMetricsF>

#include <cmath>

void QVLabel::initialize()
{
    QVRoundedView::initialize();
    m_attributes.clear();
    setBackgroundColor(Qt::transparent);
    setFontName(QVFontFactory::systemFontName());
    setFontSize(15);
    setAlignment(AlignmentCenter);
    m_implicitAnimationsEnabled = true;
    m_sizeOffset = QPointF(10, 10);
}

void QVLabel::setTitle(const QString& title)
{
    // Qt compares a null and an empty string as equal, but they differ here:
    // stringWithCollectedAttributes yields nothing for a null title.
    if (title == m_title && title.isNull() == m_title.isNull())
        return;
    m_title = title;
    updateAttributedString();
}

void QVLabel::setTitleColor(const QColor& color)
{
    if (color == m_titleColor)
        return;
    m_titleColor = color;
    if (color.isValid())
        m_attributes.insert("foregroundColor", color);
    else
        m_attributes.remove("foregroundColor");
    updateAttributedString();
}

void QVLabel::putFontAttribute()
{
    if (auto f = QVLocalizationFontFactory::localizedFont(m_fontName, m_fontSize))
        m_attributes.insert("font", *f);
    else
        m_attributes.remove("font");
}

void QVLabel::setFontName(const QString& name)
{
    if (name == m_fontName)
        return;
    m_fontName = name;
    // The font needs both a name and a size, so whichever setter comes second puts it in; the two
    // may be called in either order.
    if (m_fontSize != 0) {
        putFontAttribute();
        updateAttributedString();
    }
}

void QVLabel::setFontSize(double size)
{
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    if (!m_fontName.isEmpty()) {
        putFontAttribute();
        updateAttributedString();
    }
}

std::optional<QFont> QVLabel::font() const
{
    return QVLocalizationFontFactory::localizedFont(m_fontName, m_fontSize);
}

void QVLabel::setFont(const QFont& font)
{
    setFontName(QVFontFactory::nameOfFont(font));
    setFontSize(QVFontFactory::sizeOfFont(font));
}

void QVLabel::setAlignment(quint64 alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    updateAttributedString();
}

QSizeF QVLabel::intrinsicContentSize() const
{
    return sizeForCurrentString();
}

QSizeF QVLabel::sizeForCurrentString() const
{
    const std::optional<QFont> f = font();
    const double height = f ? std::ceil(QFontMetricsF(*f).height()) : 0;
    // With the offsets from initialize, a text 80.3 wide gives ceil(80.3 + 10 + 10) = 101. Without
    // a title the text counts as 0 and the width is just the offsets, 20, while the height still
    // follows the font.
    double width = 0;
    if (auto s = stringWithCollectedAttributes()) {
        const QFont measuring = m_attributes.contains("font") ? m_attributes.value("font").value<QFont>() : QFont();
        width = QFontMetricsF(measuring).horizontalAdvance(*s);
    }
    // Both offsets widen the label; nothing is added to the height.
    return QSizeF(std::ceil(width + m_sizeOffset.x() + m_sizeOffset.y()), height);
}

std::optional<QString> QVLabel::stringWithCollectedAttributes() const
{
    if (m_title.isNull() || m_attributes.isEmpty())
        return std::nullopt;
    return m_title;
}

std::optional<QVTextLayer::Alignment> QVLabel::caAlignmentFromAlignment(quint64 alignment)
{
    switch (alignment) {
    case AlignmentLeft:
        return QVTextLayer::Alignment::Left;
    case AlignmentRight:
        return QVTextLayer::Alignment::Right;
    case AlignmentCenter:
        return QVTextLayer::Alignment::Center;
    default:
        // Unknown values give nothing, and updateAttributedString then leaves the layer's previous
        // alignment alone.
        return std::nullopt;
    }
}

QVTextLayer* QVLabel::textLayer()
{
    if (!m_textLayer) {
        m_textLayer = new QVTextLayer(this);
        m_textLayer->setTruncationMode(QVTextLayer::Truncation::Middle);
        m_textLayer->setWrapped(true);
        // The flag is read at each request, so changing it later takes effect without setting the
        // provider again.
        m_textLayer->setActionForKeyProvider([this](const QString&) { return m_implicitAnimationsEnabled; });
    }
    return m_textLayer;
}

void QVLabel::updateAttributedString()
{
    QVTextLayer* layer = textLayer();
    layer->setString(m_title);
    if (auto a = caAlignmentFromAlignment(m_alignment))
        layer->setAlignmentMode(a);
    if (auto f = font())
        layer->setFont(*f);
    layer->setForegroundColor(m_titleColor);
    invalidateIntrinsicContentSize();
    setNeedsLayout(true);
    layoutSubtreeIfNeeded();
}

void QVLabel::layout()
{
    QVRoundedView::layout();
    const QSizeF size = intrinsicContentSize();
    const QRectF b = bounds();
    // Centred, then a tenth of the font size lower (the formula is the
    // platform's bottom-left one, converted once here).
    const double yUp = (b.height() - size.height()) * 0.5 - m_fontSize / 10;
    // For a label 40 high, a text 18 high and font size 15, yUp is 11 - 1.5 = 9.5 and y is 40 -
    // 9.5 - 18 = 12.5, against 11 for plain centring.
    const double y = b.height() - yUp - size.height();
    double x = 0, width = size.width();
    if (size.width() > b.width()) {
        // Too wide a title ignores the alignment and gets the label's full width, leaving the
        // layer to fit the text with its wrapping and middle truncation.
        x = b.x();
        width = b.width();
    } else {
        switch (m_alignment) {
        case AlignmentLeft:
            x = 0;
            break;
        case AlignmentRight:
            x = b.width() - size.width();
            break;
        case AlignmentCenter:
            x = (b.width() - size.width()) * 0.5;
            break;
        default:
            x = b.x();
            break;
        }
    }
    const QRectF target(x, y, width, size.height());
    QVTextLayer* layer = textLayer();
    // The text layer allows implicit animations while the label's flag is on, so without the block
    // a new frame could slide into place.
    if (layer->frame() != target)
        QVRunNoAnimationBlock([&] { layer->setFrame(target); });
}

void QVLabel::viewDidMoveToWindow()
{
    QVRoundedView::viewDidMoveToWindow();
    // Without a window the scale is left as it is.
    if (window())
        QVRunNoAnimationBlock([this] { textLayer()->setContentsScale(2); });
}
