/*
 * Paints a backdrop in a fixed order: a colour or tiled pattern at the bottom, then the selection
 * frame, then the image on top. The setters only store state, and drawContents() does the work at
 * paint time, including the lookup of images by name. The gradient view is independent of this and
 * lays four fading bands over its own bounds.
 */
#include "toolkit/images/QVBackgroundView.h"

#include "toolkit/images/QVImageNamed.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

void QVBackgroundView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void QVBackgroundView::setPatternImageName(const QString& name)
{
    if (name == m_patternImageName)
        return;
    m_patternImageName = name;
    update();
}

void QVBackgroundView::setBackgroundImage(const QImage& image)
{
    // The key identifies the image data, not the picture: a plain copy has the same key, while the
    // same file loaded twice counts as a change.
    if (image.cacheKey() == m_backgroundImage.cacheKey())
        return;
    m_backgroundImage = image;
    update();
}

void QVBackgroundView::setContentMode(qint32 mode)
{
    if (mode == m_contentMode)
        return;
    m_contentMode = mode;
    if (!m_backgroundImage.isNull())
        update();
}

// An image of 200 by 100 in bounds of 100 by 100 has factors 0.5 and 1. Fit takes 0.5 and gives
// 100 by 50 at (0, 25); fill takes 1 and gives 200 by 100 at (-50, 0), overflowing equally on both
// sides. Other modes return the full bounds. Only the origin is rounded, not the size.
QRectF QVBackgroundView::imageRect(const QSizeF& imageSize, const QSizeF& bounds, qint32 mode)
{
    const double iw = imageSize.width(), ih = imageSize.height();
    const double W = bounds.width(), H = bounds.height();
    // Written as a negated comparison so that a NaN size is turned away too.
    if (!(iw > 0) || !(ih > 0))
        return {};
    double w = W, h = H;
    if (mode == ContentModeAspectFit || mode == ContentModeAspectFill) {
        double fx = W / iw;
        const double fy = H / ih;
        // std::min and std::max return their first argument when a comparison with NaN fails, so a
        // NaN fx would win. A NaN fy loses by itself.
        if (std::isnan(fx))
            fx = fy;
        const double f = mode == ContentModeAspectFit ? std::min(fx, fy) : std::max(fx, fy);
        w = iw * f;
        h = ih * f;
    }
    return QRectF(std::round((W - w) * 0.5), std::round((H - h) * 0.5), w, h);
}

void QVBackgroundView::drawContents(QPainter* painter)
{
    const QRectF b = bounds();
    const QRectF dirty = b; // the whole view is redrawn each time
    // A valid colour takes precedence, even a transparent one; the pattern shows only while the
    // colour is invalid.
    if (!m_backgroundColor.isValid() && !m_patternImageName.isEmpty()) {
        const QImage pattern = QVImageNamed(m_patternImageName);
        if (!pattern.isNull()) {
            painter->save();
            if (m_drawPatternToImage) {
                QImage tiled(b.size().toSize(), QImage::Format_ARGB32_Premultiplied);
                tiled.fill(Qt::transparent);
                QPainter p(&tiled);
                p.fillRect(tiled.rect(), QBrush(pattern));
                p.end();
                painter->drawImage(b, tiled);
            } else {
                painter->fillRect(dirty, QBrush(pattern));
            }
            painter->restore();
        }
    } else if (m_backgroundColor.isValid()) {
        painter->fillRect(dirty, m_backgroundColor);
    }

    if (m_drawsSelectionFrame) {
        painter->save();
        painter->setPen(QPen(QColor(201, 174, 110), 1));
        painter->setBrush(Qt::NoBrush);
        // A pen 1 wide straddles its path, so the half-point inset keeps the whole stroke inside:
        // in a view 100 wide the right edge covers 99 to 100.
        painter->drawRect(b.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }

    // A successful lookup is kept, so later draws skip it, and an image set directly wins over the
    // name. A failed lookup is tried again at the next draw.
    if (m_backgroundImage.isNull() && !m_backgroundImageName.isEmpty())
        m_backgroundImage = QVImageNamed(m_backgroundImageName);
    if (!m_backgroundImage.isNull()) {
        // Pixels become points here: 200 pixels at a ratio of 2 are placed as 100.
        const QSizeF size = QSizeF(m_backgroundImage.size()) / m_backgroundImage.devicePixelRatio();
        const QRectF target = imageRect(size, b.size(), m_contentMode);
        if (!target.isEmpty())
            painter->drawImage(target, m_backgroundImage);
    }
}

void QVBackgroundView::mouseDown(QGraphicsSceneMouseEvent* event)
{
    // Tested before the window drag, so that a control-click on a movable backdrop still acts as a
    // right click.
    if (event->modifiers() & Qt::ControlModifier) {
        rightMouseDown(event);
        return;
    }
    if (m_canMoveWindow) {
        event->ignore(); // unclaimed: the window drags
        return;
    }
    event->accept(); // dropped
}

void QVBackgroundGradientView::drawContents(QPainter* painter)
{
    const QRectF b = bounds();
    const double x = b.x(), y = b.y(), w = b.width(), h = b.height();
    const QPointF c = b.center();
    // Every band fills the whole view, so their darkening adds up and the corners come out darker
    // than the edges. In a view 100 wide, the left band fades from alpha 64 at x = 0 to nothing at
    // x = 70.
    auto band = [&](QPointF from, QPointF to) {
        QLinearGradient g(from, to);
        g.setColorAt(0, QColor(0, 0, 0, 64));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        g.setSpread(QGradient::PadSpread); // the start colour extends before the start
        painter->fillRect(b, g);
    };
    // Left, right, top, bottom; each reaches 0.2 of the size past the centre.
    band(QPointF(x, c.y()), QPointF(c.x() + 0.2 * w, c.y()));
    band(QPointF(x + w, c.y()), QPointF(c.x() - 0.2 * w, c.y()));
    band(QPointF(c.x(), y), QPointF(c.x(), c.y() + 0.2 * h));
    band(QPointF(c.x(), y + h), QPointF(c.x(), c.y() - 0.2 * h));
}
