#pragma once

#include "ui/animation/QVAnimationClock.h"
#include "ui/spring/QVSpringEngine.h"
#include "ui/view/QVLayerView.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

#include <memory>

// Synthetic presses for controls that run their own mouse loop: the view gets
// the calls the scene would make while it holds the mouse grab.
inline std::unique_ptr<QGraphicsSceneMouseEvent> makeMouseEvent(QEvent::Type type, const QPointF& scenePos)
{
    auto e = std::make_unique<QGraphicsSceneMouseEvent>(type);
    e->setScenePos(scenePos);
    e->setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    e->setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    return e;
}

inline void pressAt(QVLayerView& v, QPointF p) { v.mouseDown(makeMouseEvent(QEvent::GraphicsSceneMousePress, p).get()); }
inline void dragTo(QVLayerView& v, QPointF p) { v.mouseDragged(makeMouseEvent(QEvent::GraphicsSceneMouseMove, p).get()); }
inline void releaseAt(QVLayerView& v, QPointF p) { v.mouseUp(makeMouseEvent(QEvent::GraphicsSceneMouseRelease, p).get()); }

// A press as the scene delivers it, so the scene grabs the mouse for the view
// that takes it.
inline void sendInScene(QGraphicsScene& scene, QEvent::Type type, QPointF p)
{
    auto e = makeMouseEvent(type, p);
    e->setButtonDownScenePos(Qt::LeftButton, p);
    e->setScreenPos(p.toPoint());
    QCoreApplication::sendEvent(&scene, e.get());
}

inline void pressInScene(QGraphicsScene& scene, QPointF p) { sendInScene(scene, QEvent::GraphicsSceneMousePress, p); }

// Two clicks as the scene delivers them: the second press comes as a double click.
inline void doubleClickInScene(QGraphicsScene& scene, QPointF p)
{
    for (QEvent::Type press : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseDoubleClick}) {
        sendInScene(scene, press, p);
        sendInScene(scene, QEvent::GraphicsSceneMouseRelease, p);
    }
}

// Advances the manual clock until no spring runs on any of the views (bounded).
inline void settleSprings(QVManualAnimationClock& clock, std::initializer_list<const QVLayerView*> views,
                          double limit = 5.0)
{
    for (double t = 0; t < limit; t += 1.0 / 60) {
        bool any = false;
        for (const QVLayerView* v : views)
            any = any || !QVSpringEngine::animationKeys(v).isEmpty();
        if (!any)
            return;
        clock.advance(1.0 / 60);
    }
}
