#pragma once

#include "ui/view/QVLayerView.h"

#include <functional>

// Group helpers for any view.

// Removes every subview; answers them, in order. They are not deleted: they
// belong to the caller afterwards, who deletes those nobody else holds.
QList<QVLayerView*> QVRemoveAllSubviews(QVLayerView* view);
// Removes each view that has a superview; answers those removed, in order.
// The removed views belong to the caller afterwards.
QList<QVLayerView*> QVRemoveFromSuperviews(const QList<QVLayerView*>& views);

// Fades the views to alpha 1 (appear) or 0. Answers the views whose alpha
// differed from the target. Animated: one ease-in-ease-out group of the
// duration, the completion at its end (also when nothing changed). Not
// animated: every view gets the target at once, then the completion.
QList<QVLayerView*> QVAppear(bool appear, bool animated, double duration, const QList<QVLayerView*>& views,
                             std::function<void()> completion = {});
void QVAppear(QVLayerView* view, bool appear, bool animated, double duration, std::function<void()> completion = {});

// The point (window coordinates) lies in the view's bounds; the maximum edges are outside.
bool QVIsMouseLocationWithinView(const QVLayerView* view, const QPointF& windowLocation);

// Black at alpha 0.5, blur radius 10, offset 4 points up.
void QVAddDefaultShadow(QVLayerView* view);
