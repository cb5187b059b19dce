#include "ui/controls/QVAbstractButton.h"

#include "ui/text/QVFontFactory.h"

#include <QPainter>

namespace {
QPointF& defaultOffset()
{
    static QPointF offset;
    return offset;
}
} // namespace

QVAbstractButton::QVAbstractButton(QVLayerView* superview) : QVLayerView(superview)
{
    m_fontName = QVFontFactory::systemFontName();
}

void QVAbstractButton::commonInit()
{
    m_textOffset = defaultOffset();
}

void QVAbstractButton::setDefaultTextOffset(const QPointF& offset) { defaultOffset() = offset; }
QPointF QVAbstractButton::defaultTextOffset() { return defaultOffset(); }

void QVAbstractButton::setTitle(const QString& title) { m_title = title, update(); }
void QVAbstractButton::setFontName(const QString& name) { m_fontName = name, update(); }
void QVAbstractButton::setFontSize(double size) { m_fontSize = size, update(); }
void QVAbstractButton::setFontColor(const QColor& color) { m_fontColor = color, update(); }
void QVAbstractButton::setTextOffset(const QPointF& offset) { m_textOffset = offset, update(); }
void QVAbstractButton::setImage(const QImage& image) { m_image = image, update(); }
void QVAbstractButton::setAlternateImage(const QImage& image) { m_alternateImage = image, update(); }
void QVAbstractButton::setEnabled(bool enabled) { m_enabled = enabled, update(); }

void QVAbstractButton::setHighlighted(bool on)
{
    m_highlighted = on;
    update();
}

void QVAbstractButton::performClick()
{
    if (m_enabled && m_action)
        m_action(this);
}

void QVAbstractButton::mouseDown(QGraphicsSceneMouseEvent* event)
{
    if (!m_enabled) {
        event->ignore();
        return;
    }
    event->accept();
    setHighlighted(true);
}

void QVAbstractButton::mouseDragged(QGraphicsSceneMouseEvent* event)
{
    setHighlighted(bounds().contains(event->pos()));
}

void QVAbstractButton::mouseUp(QGraphicsSceneMouseEvent* event)
{
    const bool inside = bounds().contains(event->pos());
    setHighlighted(false);
    if (inside)
        performClick();
}

std::optional<QFont> QVAbstractButton::titleFont() const
{
    return QVFontFactory::fontWithName(m_fontName, m_fontSize);
}

void QVAbstractButton::drawContents(QPainter* painter)
{
    QVLayerView::drawContents(painter);
    const QRectF b = bounds();
    const QImage& img = (m_highlighted && !m_alternateImage.isNull()) ? m_alternateImage : m_image;
    if (!img.isNull() && !img.size().isEmpty()) {
        // Images carry their own scale: a 2x image shows at half its pixel size.
        const QSizeF size = QSizeF(img.size()) / img.devicePixelRatio();
        painter->drawImage(QRectF(b.center() - QPointF(size.width() / 2, size.height() / 2), size), img);
    }
    if (!m_title.isEmpty()) {
        if (auto f = titleFont()) {
            painter->setFont(*f);
            painter->setPen(m_fontColor);
            // The offset's y points up, as on the platform.
            painter->drawText(b.translated(m_textOffset.x(), -m_textOffset.y()), Qt::AlignCenter, m_title);
        }
    }
}
