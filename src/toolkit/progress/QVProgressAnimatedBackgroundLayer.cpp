/*
 * Draws the moving sawtooth as a wide pattern layer inside a strip that clips it. The constructor
 * builds a first pattern from the screen width, and layoutWithFrame places the strip and rebuilds
 * the pattern when it has become too narrow. While the timer runs, updateLineBar shifts only the
 * pattern's position, so a tick neither rebuilds the path nor touches the mask.
 */
#include "toolkit/progress/QVProgressAnimatedBackgroundLayer.h"

#include "services/QVRunNoAnimationBlock.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <chrono>
#include <cmath>

// The teeth, stroked with the white-to-black gradient they are seen through.
class QVProgressAnimatedBackgroundLayer::Sawtooth : public QVLayer {
public:
    using QVLayer::QVLayer;
    QPainterPath path;

protected:
    void drawContents(QPainter* painter) override
    {
        QLinearGradient gradient(0, 0, 0, kToothHeight);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, Qt::black);
        painter->save();
        painter->setPen(QPen(QBrush(gradient), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        painter->restore();
    }
};

QVProgressAnimatedBackgroundLayer::QVProgressAnimatedBackgroundLayer(QVClock& clock, QVLayerView* superview)
    : QVLayer(superview), m_clock(clock)
{
    setImplicitActionsEnabled(false);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double width = screen ? screen->geometry().width() : 0;
    setFrame(QRectF(0, 0, width, kToothHeight));
    m_sawtooth = new Sawtooth(this);
    m_sawtooth->setImplicitActionsEnabled(false);
    // With the anchor in the top-left corner, position is the pattern's left edge, which
    // updateLineBar moves and buildPattern preserves.
    m_sawtooth->setAnchorPoint(QPointF(0, 0));
    buildPattern(width);
    setMaskPath(QPainterPath());
}

void QVProgressAnimatedBackgroundLayer::buildPattern(double width)
{
    // floor(W / 13) + 1 teeth, each a vertical rise and a diagonal fall.
    auto* sawtooth = static_cast<Sawtooth*>(m_sawtooth);
    QPainterPath path;
    path.moveTo(0, kToothHeight);
    // A width of 1920 gives int(147.69) = 147, so i runs from 0 to 147 and draws 148 teeth, 1924
    // points in all; the extra tooth covers the remainder.
    for (int i = 0; i <= int(width / kToothWidth); ++i) {
        path.lineTo(kToothWidth * i, 0);
        path.lineTo(kToothWidth * i + kToothWidth, kToothHeight);
    }
    sawtooth->path = path;
    m_patternWidth = width;
    // Keeping the position lets a rebuild during a slide go on from the same offset.
    const QPointF position = m_sawtooth->position();
    m_sawtooth->setFrame(QRectF(position, QSizeF(kToothWidth * (int(width / kToothWidth) + 1), kToothHeight)));
    m_sawtooth->update();
}

void QVProgressAnimatedBackgroundLayer::layoutWithFrame(const QRectF& r)
{
    QVRunNoAnimationBlock([&] {
        // y may be negative: for r.y() = 1 and a height of 10 it is 1 - 11.5 = -10.5, and the mask
        // below then starts at 11.5 in the strip's own coordinates.
        const double y = r.y() + (r.height() - kToothHeight) * 0.5;
        setFrame(QRectF(0, y, r.width() + kExtraWidth, kToothHeight));
        // The pattern must cover the strip during its whole travel.
        if (m_patternWidth < r.width() + kExtraWidth + kWrapDistance)
            buildPattern(r.width() + kExtraWidth + kWrapDistance);
        QPainterPath mask;
        mask.addRect(QRectF(r.x(), r.y() - y, r.width(), r.height()));
        setMaskPath(mask);
    });
}

void QVProgressAnimatedBackgroundLayer::startAnimation()
{
    QPointer<QVProgressAnimatedBackgroundLayer> self(this);
    m_timer = std::make_unique<QVTimer>(m_clock, std::chrono::milliseconds(33), true, [self] {
        if (self)
            self->updateLineBar();
    });
}

void QVProgressAnimatedBackgroundLayer::stopAnimation()
{
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

void QVProgressAnimatedBackgroundLayer::updateLineBar()
{
    const QPointF p = m_sawtooth->position();
    // Steps of 13/30 reach -130 after about 300 ticks, and the tick after that goes back to 0,
    // where the teeth line up as before.
    const double x = std::abs(p.x()) >= kWrapDistance ? 0 : p.x() - kStep;
    QVRunNoAnimationBlock([&] { m_sawtooth->setPosition(QPointF(x, p.y())); });
}
