/*
 * Converts between pointer positions and values, and paints the bars and the knob from the current
 * value. Both conversions inset the track by half a knob at each end, so a press and the drawn
 * knob agree. Presses and drags go through trackTo(), which reports at once when continuous;
 * otherwise the release reports the value, and the end callback follows in both modes.
 */
#include "window/single/QVSSliderView.h"

#include <QPainter>

#include <algorithm>

void QVSSliderView::initialize()
{
    QVView::initialize();
    setBackgroundColor(Qt::transparent);
}

void QVSSliderView::setValue(double value)
{
    // std::clamp needs its lower bound first, so the ends are sorted; a range from 1 down to 0
    // works too.
    m_value = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
    update();
}

double QVSSliderView::knobWidth() const
{
    // Pixels become points: a 40-pixel image at ratio 2 is 20 wide. Without an image, 16 still
    // insets the track.
    return m_knob.isNull() ? 16 : m_knob.width() / m_knob.devicePixelRatio();
}

double QVSSliderView::knobCentreForValue(double value) const
{
    const double k = knobWidth() / 2;
    const double span = std::max(0.0, bounds().width() - 2 * k);
    // Equal ends would divide by zero. With bounds 216 wide, a 16-wide knob and range 0 to 1, the
    // value 0.25 gives 8 + 0.25 × 200 = 58.
    const double t = m_max == m_min ? 0 : (value - m_min) / (m_max - m_min);
    // The range setters leave m_value as it is, so it can lie outside the range here.
    return k + std::clamp(t, 0.0, 1.0) * span;
}

double QVSSliderView::valueForX(double x) const
{
    const double k = knobWidth() / 2;
    const double span = bounds().width() - 2 * k;
    if (span <= 0)
        return m_min;
    return m_min + std::clamp((x - k) / span, 0.0, 1.0) * (m_max - m_min);
}

void QVSSliderView::trackTo(QGraphicsSceneMouseEvent* event)
{
    const double v = valueForX(mapFromScene(event->scenePos()).x());
    // A pointer held past the end of the track keeps giving the end value, which is reported once.
    if (v == m_value)
        return;
    setValue(v);
    if (m_continuous && m_didChange)
        m_didChange(m_value);
}

void QVSSliderView::mouseDown(QGraphicsSceneMouseEvent* event)
{
    if (!userInteractionEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    trackTo(event);
}

void QVSSliderView::mouseDragged(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    trackTo(event);
}

void QVSSliderView::mouseUp(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    if (!m_continuous && m_didChange)
        m_didChange(m_value);
    if (m_didEnd)
        m_didEnd();
}

namespace {

void drawThreePart(QPainter* p, const QImage& image, const QRectF& rect)
{
    if (image.isNull() || rect.width() <= 0)
        return;
    const double dpr = image.devicePixelRatio();
    const double w = image.width() / dpr, h = image.height() / dpr;
    // A cap is at most half the target, so the ends cannot overlap: a 30-wide image in a 12-wide
    // rect gets caps of 6, not 10, and an empty middle.
    const double cap = std::min(w / 3, rect.width() / 2);
    const double capPx = cap * dpr;
    p->drawImage(QRectF(rect.left(), rect.top(), cap, rect.height()), image, QRectF(0, 0, capPx, h * dpr));
    p->drawImage(QRectF(rect.left() + cap, rect.top(), rect.width() - 2 * cap, rect.height()), image,
                 QRectF(capPx, 0, image.width() - 2 * capPx, h * dpr));
    p->drawImage(QRectF(rect.right() - cap, rect.top(), cap, rect.height()), image,
                 QRectF(image.width() - capPx, 0, capPx, h * dpr));
}

} // namespace

void QVSSliderView::drawContents(QPainter* painter)
{
    const QRectF b = bounds();
    const double barHeight = 4;
    const double k = knobWidth() / 2;
    const QRectF bar(k, b.center().y() - barHeight / 2, std::max(0.0, b.width() - 2 * k), barHeight);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    drawThreePart(painter, m_back, bar);
    const double knobX = knobCentreForValue(m_value);
    // The fill ends under the knob's centre. At the minimum its width is 0 and drawThreePart()
    // draws nothing.
    drawThreePart(painter, m_fill, QRectF(bar.left(), bar.top(), knobX - bar.left(), bar.height()));
    if (!m_knob.isNull()) {
        const double kw = knobWidth(), kh = m_knob.height() / m_knob.devicePixelRatio();
        painter->drawImage(QRectF(knobX - kw / 2, b.center().y() - kh / 2, kw, kh), m_knob);
    }
}
