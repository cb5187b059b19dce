#pragma once

#include "ui/layout/QVLayoutConstraint.h"

#include <QMarginsF>

// Container helpers for views laid out by constraints.

// Adds view to container (when it is not there yet), turns its frame
// translation off and pins its four edges to the container's, so that it
// covers the whole of it. Answers the four constraints (left, top, right, bottom).
QList<QVLayoutConstraintRef> QVEmbedInContainer(QVLayerView* view, QVLayerView* container);
// Pins the edges to the superview with insets; the view must have a superview.
QList<QVLayoutConstraintRef> QVPinEdgesToSuperview(QVLayerView* view, const QMarginsF& insets = {});
QList<QVLayoutConstraintRef> QVCenterInSuperview(QVLayerView* view);
// Width and height constraints held by the view itself; a negative value skips that axis.
QList<QVLayoutConstraintRef> QVSetFixedSize(QVLayerView* view, const QSizeF& size);
