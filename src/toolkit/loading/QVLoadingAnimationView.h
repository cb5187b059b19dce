#pragma once

#include "foundation/QVClock.h"
#include "foundation/QVDelayedCall.h"
#include "foundation/QVTimer.h"
#include "toolkit/loading/QVADot.h"
#include "toolkit/views/QVBasicView.h"
#include "ui/events/QVTrackingArea.h"

#include <QPainterPath>

#include <functional>
#include <memory>
#include <optional>

// The loading backdrop: a field of drifting dots, with lines between the dots
// near the pointer, or near an invisible wandering dot once the pointer has
// been outside the view for a second. Dots step and lines are rebuilt every
// 0.05 s while the view is in a window; lines stay hidden for 0.4 s after
// every rebuild of the dots. Main thread only.
class QVLoadingAnimationView : public QVBasicView {
    Q_OBJECT
public:
    using RandomSource = std::function<quint32()>;
    // The pointer in view coordinates, when known.
    using MouseLocation = std::function<std::optional<QPointF>(const QVLoadingAnimationView&)>;

    explicit QVLoadingAnimationView(const QRectF& frame = QRectF(), QVClock& clock = defaultClock(),
                                    RandomSource random = {});
    static QVClock& defaultClock();
    void setMouseLocationProvider(MouseLocation provider) { m_mouseLocation = std::move(provider); }

    void initialize() override;
    void awakeFromNib() override;
    void setFrame(const QRectF& frame) override;
    void viewDidMoveToWindow() override;
    void mouseEntered(QGraphicsSceneHoverEvent*) override { stopAutoAnimation(); }
    void mouseExited(QGraphicsSceneHoverEvent*) override { startAutoAnimation(); }

    quint64 dotsCount() const { return m_dotsCount; }
    void setDotsCount(quint64 count);
    double dotsRadius() const { return m_dotsRadius; }
    void setDotsRadius(double radius);
    double dotsAlpha() const { return m_dotsAlpha; }
    void setDotsAlpha(double alpha);
    std::optional<QColor> dotsColor() const { return m_dotsColor; }
    void setDotsColor(std::optional<QColor> color);
    double mouseRadiusRate() const { return m_mouseRadiusRate; }
    void setMouseRadiusRate(double rate) { m_mouseRadiusRate = rate; }
    double strongDotConnectionDinstanceRate() const { return m_strongRate; }
    void setStrongDotConnectionDinstanceRate(double rate) { m_strongRate = rate; }
    double weakDotConnectionDinstanceRate() const { return m_weakRate; }
    void setWeakDotConnectionDinstanceRate(double rate) { m_weakRate = rate; }
    // dotsColor, or white.
    QColor color() const;

    const QList<QVADot*>& dots() const { return m_dots; }
    QVADot* autoAnimationDot() const { return m_autoDot.get(); }
    bool canDrawLines() const { return m_canDrawLines; }
    bool needsStopAnimation() const { return m_needsStopAnimation; }
    bool isTimerRunning() const;
    const QPainterPath& strongLinesPath() const { return m_strongPath; }
    const QPainterPath& weakLinesPath() const { return m_weakPath; }
    double strongLineWidth() const { return m_strongWidth; }
    double weakLineWidth() const { return m_weakWidth; }

    void startAnimation();
    void createDots();
    void validateLinesDrawing();
    void updateLines();
    void updateTrackingAreas();
    void startAutoAnimation();
    void stopAutoAnimation();

    // A new view over the receiver's bounds with the same parameters; its dots
    // are rebuilt with them.
    std::unique_ptr<QVLoadingAnimationView> copy() const;

protected:
    void drawContents(QPainter* painter) override;

private:
    // Dot properties rebuild every dot when they change.
    template <class T>
    void storeAndRebuild(T& field, const T& value);
    void createAutoAnimationDot();
    void destroyAutoAnimationDot();
    QPointF randomPointInView() const;
    QPointF mouseLocationInView() const;
    void onDotsTimer();
    void onLinesTimer();

    QVClock& m_clock;
    RandomSource m_random;
    MouseLocation m_mouseLocation;
    quint64 m_dotsCount = 100;
    double m_dotsRadius = 2.5;
    double m_dotsAlpha = 1.0;
    std::optional<QColor> m_dotsColor;
    double m_mouseRadiusRate = 0.5;
    double m_strongRate = double(0.08f);
    double m_weakRate = double(0.15f);
    QList<QVADot*> m_dots;
    QPainterPath m_strongPath, m_weakPath;
    double m_strongWidth = 0, m_weakWidth = 0;
    // Never in a tree: ours alone.
    std::unique_ptr<QVADot> m_autoDot;
    bool m_needsStopAnimation = false;
    bool m_canDrawLines = false;
    bool m_initialized = false;
    std::unique_ptr<QVTimer> m_dotsTimer, m_linesTimer;
    QVDelayedCall m_linesSwitchOn{m_clock};
    QVDelayedCall m_autoDotCreation{m_clock};
    QVTrackingAreas m_areas{this};
    QVTrackingAreaRef m_area;
};
