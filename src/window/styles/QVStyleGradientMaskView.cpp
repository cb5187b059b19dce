/*
 * Fades the view at both ends with a graphics effect, so the fade covers the subviews as well as
 * the view's own drawing. The effect takes the drawn content as a pixmap, scales its alpha by a
 * horizontal gradient and paints the result in its place.
 */
#include "window/styles/QVStyleGradientMaskView.h"

#include <QGraphicsEffect>
#include <QPainter>

namespace {

// Multiplies what the view and its subviews draw by the edge gradient.
class EdgeFade : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap content = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (content.isNull())
            return;
        QImage faded = content.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const double w = faded.width() / faded.devicePixelRatio();
        // The fade as a share of the width: 20 / 100 = 0.2 for a width of 100. At 30 it is 15 / 30
        // = 0.5, so the two fades meet in the middle and never cross.
        const double f = std::min(QVStyleGradientMaskView::kFadeWidth, w / 2) / std::max(1.0, w);
        QPainter p(&faded);
        // Keeps the content's colours and takes only the gradient's alpha, so black means keep and
        // transparent means erase.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient g(0, 0, w, 0);
        g.setColorAt(0, Qt::transparent);
        g.setColorAt(f, Qt::black);
        g.setColorAt(1 - f, Qt::black);
        g.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(0, 0, w, faded.height()), g);
        p.end();
        painter->drawImage(offset, faded);
    }
};

} // namespace

void QVStyleGradientMaskView::initialize()
{
    QVView::initialize();
    setMasksToBounds(true);
    // The view takes ownership of the effect.
    setGraphicsEffect(new EdgeFade);
}

void QVStyleGradientMaskView::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    QVView::paint(painter, option, widget);
}
