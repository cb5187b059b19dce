/*
 * Animates drifting dots and joins close ones with lines around a centre, which is the mouse or,
 * once the mouse has been away for a while, a hidden wandering dot. Two repeating 50 ms timers
 * drive it: one moves the dots, the other rebuilds the strong and weak line paths and asks for a
 * repaint, in which drawContents() strokes them. initialize() must come first, as it sets the
 * parameters and creates the dots. The timers start on awakening or on entering a window, and stop
 * themselves at the tick after m_needsStopAnimation is raised.
 */
#include "toolkit/loading/QVLoadingAnimationView.h"

#include "foundation/QVSystemClock.h"
#include "services/QVRunNoAnimationBlock.h"
#include "ui/window/QVWindow.h"

#include <QCursor>
#include <QPainter>
#include <QRandomGenerator>

#include <chrono>
#include <cmath>

using namespace std::chrono_literals;

QVClock& QVLoadingAnimationView::defaultClock()
{
    return QVSystemClock::mainThreadClock();
}

QVLoadingAnimationView::QVLoadingAnimationView(const QRectF& frame, QVClock& clock, RandomSource random)
    : QVBasicView(frame), m_clock(clock), m_random(std::move(random))
{
    // Calling an empty std::function throws, so a missing source is replaced before any dot is
    // made.
    if (!m_random)
        m_random = [] { return QRandomGenerator::global()->generate(); };
}

void QVLoadingAnimationView::initialize()
{
    QVBasicView::initialize();
    m_dotsCount = 100;
    m_dotsRadius = 2.5;
    m_dotsAlpha = 1.0;
    m_dotsColor.reset();
    m_mouseRadiusRate = 0.5;
    m_strongRate = double(0.08f);
    m_weakRate = double(0.15f);
    m_autoDot.reset();
    m_canDrawLines = false;
    m_initialized = true;
    createDots();
}

void QVLoadingAnimationView::awakeFromNib()
{
    QVBasicView::awakeFromNib();
    m_needsStopAnimation = false;
    startAnimation();
}

void QVLoadingAnimationView::setFrame(const QRectF& frame)
{
    QVBasicView::setFrame(frame);
    // Before initialize() there are no parameters to build dots from; it creates them itself from
    // the bounds of that moment.
    if (!m_initialized)
        return;
    m_strongPath = QPainterPath();
    m_weakPath = QPainterPath();
    createDots();
    validateLinesDrawing();
    updateTrackingAreas();
}

void QVLoadingAnimationView::viewDidMoveToWindow()
{
    QVBasicView::viewDidMoveToWindow();
    if (!window()) {
        // Only the flag changes here. If the view enters a window again before the next tick, the
        // timers are still valid and simply carry on.
        m_needsStopAnimation = true;
        return;
    }
    // Cleared before the start, or the timers would invalidate themselves at their first tick.
    m_needsStopAnimation = false;
    startAnimation();
    updateTrackingAreas();
}

bool QVLoadingAnimationView::isTimerRunning() const
{
    return (m_dotsTimer && m_dotsTimer->isValid()) || (m_linesTimer && m_linesTimer->isValid());
}

void QVLoadingAnimationView::startAnimation()
{
    QPointer<QVLoadingAnimationView> self(this);
    // A running timer is left alone, so repeated starts cannot stack timers and speed the dots up.
    if (!m_dotsTimer || !m_dotsTimer->isValid())
        m_dotsTimer = std::make_unique<QVTimer>(m_clock, 50ms, true, [self] {
            if (self)
                self->onDotsTimer();
        });
    if (!m_linesTimer || !m_linesTimer->isValid())
        m_linesTimer = std::make_unique<QVTimer>(m_clock, 50ms, true, [self] {
            if (self)
                self->onLinesTimer();
        });
}

void QVLoadingAnimationView::onDotsTimer()
{
    if (m_needsStopAnimation) {
        m_dotsTimer->invalidate();
        return;
    }
    for (QVADot* d : m_dots)
        d->updatePosition();
    if (m_autoDot)
        m_autoDot->updatePosition();
}

void QVLoadingAnimationView::onLinesTimer()
{
    if (m_needsStopAnimation) {
        m_linesTimer->invalidate();
        return;
    }
    updateLines();
    update();
}

// Any real change discards all dots and scatters new ones, which also hides the lines for a
// moment. Changing several parameters through the setters therefore rebuilds once for each.
template <class T>
void QVLoadingAnimationView::storeAndRebuild(T& field, const T& value)
{
    if (value == field)
        return;
    field = value;
    createDots();
}

void QVLoadingAnimationView::setDotsCount(quint64 count) { storeAndRebuild(m_dotsCount, count); }
void QVLoadingAnimationView::setDotsRadius(double radius) { storeAndRebuild(m_dotsRadius, radius); }
void QVLoadingAnimationView::setDotsAlpha(double alpha) { storeAndRebuild(m_dotsAlpha, alpha); }
void QVLoadingAnimationView::setDotsColor(std::optional<QColor> color) { storeAndRebuild(m_dotsColor, color); }

QColor QVLoadingAnimationView::color() const
{
    return m_dotsColor.value_or(QColor(Qt::white));
}

QPointF QVLoadingAnimationView::randomPointInView() const
{
    // Coordinates are whole numbers below the extent: a width of 300 gives 0 to 299. A zero or
    // negative extent counts as 1, which yields 0.
    const auto extent = [](double v) { return v > 0 ? quint32(v) : 1u; };
    const quint32 w = extent(bounds().width()), h = extent(bounds().height());
    return QPointF(m_random() % w, m_random() % h);
}

void QVLoadingAnimationView::createDots()
{
    m_strongPath = QPainterPath();
    m_weakPath = QPainterPath();
    // The view owns its dots through this list, so they are deleted before the pointers are
    // cleared.
    qDeleteAll(m_dots);
    m_dots.clear();
    for (quint64 i = 0; i < m_dotsCount; ++i) {
        QVADot* d = QVADot::dotWithSpeedRate(1, m_dotsRadius, m_random);
        d->setColor(color());
        QVRunNoAnimationBlock([&] {
            d->setPosition(randomPointInView());
            d->setAlphaValue(double(float(m_dotsAlpha)));
        });
        // With the default range of 0 by 0, the first step would pull the dot into the corner.
        d->setRangeSize(bounds().size());
        addSubview(d);
        m_dots.append(d);
    }
    validateLinesDrawing();
}

// Holds the lines back for 400 ms after the dots are replaced, and drops the hidden dot so that
// the centre falls back to the mouse.
void QVLoadingAnimationView::validateLinesDrawing()
{
    m_canDrawLines = false;
    QPointer<QVLoadingAnimationView> self(this);
    m_linesSwitchOn.schedule(400ms, [self] {
        if (self)
            self->m_canDrawLines = true;
    });
    destroyAutoAnimationDot();
}

QPointF QVLoadingAnimationView::mouseLocationInView() const
{
    // A supplied locator replaces the real cursor; when it has no answer, the origin is used.
    if (m_mouseLocation)
        return m_mouseLocation(*this).value_or(QPointF(0, 0));
    QVWindow* w = window();
    if (!w || !w->graphicsView())
        return QPointF(0, 0);
    // The cursor goes from screen to viewport to scene to view coordinates, which is why a
    // graphics view is required.
    const QPoint inView = w->graphicsView()->viewport()->mapFromGlobal(QCursor::pos());
    return mapFromScene(w->graphicsView()->mapToScene(inView));
}

void QVLoadingAnimationView::updateLines()
{
    m_strongPath = QPainterPath();
    m_weakPath = QPainterPath();
    // Line widths scale with the dots' alpha, so fainter dots get thinner lines: 0.4 and 0.2 at
    // full alpha, half that at 0.5.
    m_strongWidth = m_dotsAlpha * double(0.4f);
    m_weakWidth = m_dotsAlpha * double(0.2f);
    const QPointF centre = m_autoDot ? m_autoDot->position() : mouseLocationInView();
    const double w = bounds().width(), h = bounds().height();
    // The area is centred on the point and sized as a share of the view. At a rate of 0.5 in a
    // view of 400 by 300 with the centre at (200, 150), it starts at (100, 75) and measures 200 by
    // 150.
    const QRectF area(centre.x() - m_mouseRadiusRate * w / 2, centre.y() - m_mouseRadiusRate * h / 2,
                      m_mouseRadiusRate * w, m_mouseRadiusRate * h);
    QList<QPointF> near;
    for (const QVADot* d : m_dots) {
        const QPointF p = d->position();
        // Point-in-rectangle with the maximum edges outside.
        if (p.x() >= area.left() && p.x() < area.right() && p.y() >= area.top() && p.y() < area.bottom())
            near.append(p);
    }
    // Both limits are fractions of the width. At the default rates a view 400 wide has limits of
    // about 32 and 60: dots 20 apart get a strong line, 45 apart a weak one, and 70 apart none.
    const double strong = w * m_strongRate, weak = w * m_weakRate;
    // Both loops run over the same list, so the work grows with the square of the number of dots
    // in the area: 25 dots mean 625 distances.
    for (const QPointF& a : near) {
        for (const QPointF& b : near) {
            const double d = std::hypot(a.x() - b.x(), a.y() - b.y());
            if (d >= weak)
                continue;
            QPainterPath& path = d < strong ? m_strongPath : m_weakPath;
            path.moveTo(a);
            path.lineTo(b);
        }
    }
}

void QVLoadingAnimationView::drawContents(QPainter* painter)
{
    QVBasicView::drawContents(painter);
    // The lines timer keeps rebuilding the paths meanwhile, so they are current when drawing is
    // allowed again.
    if (!m_canDrawLines)
        return;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(color(), m_strongWidth));
    painter->drawPath(m_strongPath);
    painter->setPen(QPen(color(), m_weakWidth));
    painter->drawPath(m_weakPath);
    painter->restore();
}

void QVLoadingAnimationView::updateTrackingAreas()
{
    // The previous area goes first, so that only one covering the present bounds remains.
    m_areas.remove(m_area);
    m_area = m_areas.add(bounds(), QVTrackingMouseEnteredAndExited | QVTrackingActiveAlways);
    // Entering and leaving are reported only when the pointer crosses the edge, so where it is now
    // has to be checked by hand.
    const QPointF p = mouseLocationInView();
    const QRectF b = bounds();
    if (p.x() >= b.left() && p.x() < b.right() && p.y() >= b.top() && p.y() < b.bottom())
        stopAutoAnimation();
    else
        startAutoAnimation();
}

void QVLoadingAnimationView::startAutoAnimation()
{
    QPointer<QVLoadingAnimationView> self(this);
    // The delay keeps a brief trip outside the view from moving the centre away from the mouse.
    m_autoDotCreation.schedule(1s, [self] {
        if (self)
            self->createAutoAnimationDot();
    });
}

void QVLoadingAnimationView::stopAutoAnimation()
{
    // A creation still pending must be cancelled too, or the hidden dot would appear after the
    // pointer has come back.
    m_autoDotCreation.cancel();
    destroyAutoAnimationDot();
}

void QVLoadingAnimationView::createAutoAnimationDot()
{
    // The rate of 25 makes this dot far quicker than the visible ones: 2.5 to 10 points per step
    // on each axis against 0.1 to 0.4. At 20 steps a second that is up to 200 points a second.
    destroyAutoAnimationDot();
    // Never shown: it only centres the lines.
    m_autoDot.reset(QVADot::dotWithSpeedRate(25, m_random));
    QVRunNoAnimationBlock([&] { m_autoDot->setPosition(randomPointInView()); });
    m_autoDot->setRangeSize(bounds().size());
    m_autoDot->updatePosition();
}

void QVLoadingAnimationView::destroyAutoAnimationDot()
{
    m_autoDot.reset();
}

std::unique_ptr<QVLoadingAnimationView> QVLoadingAnimationView::copy() const
{
    auto view = std::make_unique<QVLoadingAnimationView>(bounds(), m_clock, m_random);
    // initialize() resets the parameters to their defaults, so it has to run before they are
    // copied. The fields are then written directly, because each setter would rebuild the dots.
    // The copy shares this view's clock, and its timers start only when it is awakened or enters a
    // window.
    view->initialize();
    view->m_dotsCount = m_dotsCount;
    view->m_dotsRadius = m_dotsRadius;
    view->m_dotsAlpha = m_dotsAlpha;
    view->m_dotsColor = m_dotsColor;
    view->m_mouseRadiusRate = m_mouseRadiusRate;
    view->m_strongRate = m_strongRate;
    view->m_weakRate = m_weakRate;
    // The copy's dots follow its parameters at once rather than at its next rebuild.
    view->createDots();
    return view;
}
