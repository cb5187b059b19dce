#pragma once

#include "toolkit/buttons/QVTitledButton.h"
#include "ui/events/QVTrackingArea.h"
#include "ui/events/QVTrackingLoop.h"
#include "ui/spring/QVSpringParams.h"

#include <QMetaObject>

#include <functional>

class QVWindow;

// A titled button that springs: it grows when the pointer enters, shrinks
// while pressed, springs back on release, and sends its action once the
// release spring has ended, only when released over itself.
//
// Looks and their records:      hover enabled    hover disabled
//   rest                        initialParams    initialParams
//   hover                       hoverParams      clickParams
//   pressed                     clickParams      clickParams
//   released                    hoverParams      initialParams
//
// A press keeps its own flag: until the release spring has ended the button
// takes no new press, and the owner's userInteractionEnabled is never touched
// by it (it still decides whether the action is sent). Main thread only.
class QVSpringButton : public QVTitledButton {
    Q_OBJECT
public:
    using QVTitledButton::QVTitledButton;
    ~QVSpringButton() override;

    void initialize() override;

    bool hoverEnabled() const { return m_hoverEnabled; }
    void setHoverEnabled(bool enabled) { m_hoverEnabled = enabled; }
    bool tracksHovering() const { return m_tracksHovering; }
    bool isHovering() const { return m_hovering; }
    void setHovering(bool hovering);
    QPointF anchor() const { return m_anchor; }
    // Handed to all three records.
    void setAnchor(const QPointF& anchor);

    // Lazily made when never set: hover (1.1, speed 10, bounciness 10), click
    // the same at scale 1.0, initial a copy of hover at scale 1.0.
    std::shared_ptr<QVSpringSizeScaleParams> hoverParams();
    void setHoverParams(std::shared_ptr<QVSpringSizeScaleParams> p) { m_hoverParams = std::move(p); }
    std::shared_ptr<QVSpringSizeScaleParams> clickParams();
    void setClickParams(std::shared_ptr<QVSpringSizeScaleParams> p) { m_clickParams = std::move(p); }
    std::shared_ptr<QVSpringSizeScaleParams> initialParams();
    void setInitialParams(std::shared_ptr<QVSpringSizeScaleParams> p) { m_initialParams = std::move(p); }

    QString currentHoverAnimationKey() const { return m_hoverKey; }
    QString currentClickAnimationKey() const { return m_clickKey; }
    bool isPressInProgress() const { return m_pressInProgress; }
    QVTrackingAreaRef currentTrackingArea() const { return m_trackingArea; }

    void updateHover(bool hovering);
    void animateToHover(bool hovering);
    void performClickAnimation(bool pressed, std::function<void()> completion = {});
    // On a later turn of the main thread, when interaction is still enabled.
    void sendActionToTarget();

    void onViewFrameChanged() override;
    void mouseEntered(QGraphicsSceneHoverEvent* event) override;
    void mouseExited(QGraphicsSceneHoverEvent* event) override;
    void mouseDown(QGraphicsSceneMouseEvent* event) override;
    void mouseDragged(QGraphicsSceneMouseEvent* event) override;
    void mouseUp(QGraphicsSceneMouseEvent* event) override;
    // A press whose release can no longer come ends as a release outside, so
    // the button springs back and takes the next press.
    void ungrabMouseEvent(QEvent* event) override;
    void viewWillMoveToWindow(QVWindow* window) override;
    void viewDidMoveToWindow() override;

    void handleWindowDidResignKey();
    void handleWindowDidBecomeKey();

private:
    // The four springs of a look; answers the button's own spring key.
    QString applyParams(const std::shared_ptr<QVSpringSizeScaleParams>& params, std::function<void()> ended);
    bool cancelAnimationInNeededForKey(QString& key);
    bool cancelHoverAnimationInNeeded() { return cancelAnimationInNeededForKey(m_hoverKey); }
    bool cancelClickAnimationInNeeded() { return cancelAnimationInNeededForKey(m_clickKey); }
    void addTrackingArea();
    void removeObserversForWindow();

    bool m_hoverEnabled = true;
    bool m_tracksHovering = true;
    bool m_hovering = false;
    bool m_pressInProgress = false;
    QPointF m_anchor{0, 0};
    std::shared_ptr<QVSpringSizeScaleParams> m_hoverParams, m_clickParams, m_initialParams;
    QString m_hoverKey, m_clickKey;
    QVTrackingAreas m_areas{this};
    QVTrackingAreaRef m_trackingArea;
    QVTrackingLoop m_loop;
    QList<QMetaObject::Connection> m_windowConnections;
};

// The pill-shaped spring button most screens use.
class QVRoundedSpringButton : public QVSpringButton {
    Q_OBJECT
public:
    using QVSpringButton::QVSpringButton;
    void initialize() override;

    // A new button placed by constraints, with the font's name and point size.
    static QVRoundedSpringButton* roundedSpringButtonWithTitle(const QString& title, const QFont& font,
                                                               const QColor& textColor, const QColor& bgColor,
                                                               QObject* target, const QByteArray& action);
};
