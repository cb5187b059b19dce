/*
 * Keeps one image, asks for a repaint whenever it is replaced, and picks thumbnail or dashed frame
 * at paint time.
 */
#include "window/transitions/QVTransitionCellView.h"

#include <QPainter>

void QVTransitionCellView::setOriginalImage(const QImage& image)
{
    m_image = image;
    update();
}

void QVTransitionCellView::drawContents(QPainter* painter)
{
    QVView::drawContents(painter);
    const QRectF inner = bounds().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (m_image.isNull()) {
        QPen pen(Qt::white, 1, Qt::DashLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(inner.adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    // In a 108x58 cell the inner area is 100x50, so a 400x100 image scales to 100x25 and is drawn
    // at (4, 16.5).
    QSizeF fitted = m_image.size().toSizeF();
    fitted.scale(inner.size(), Qt::KeepAspectRatio);
    const QRectF target(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}
