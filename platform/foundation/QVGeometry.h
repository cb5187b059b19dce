#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Size and origin helpers for window code (Qt's top-left coordinates).

// The largest size of the given aspect (width / height) that fits into the
// bounds scaled by the two factors, each side rounded up to a whole number.
// Bounds 1000 x 800, factors 0.8 and 1: aspect 1.5 gives 800 x 534, aspect 0.5
// gives 400 x 800. Empty or negative bounds, and an aspect or factor that is
// zero, negative or not finite, give an empty size.
QSizeF NSSizeFitIntoSize(QSizeF bounds, double aspect, double widthFactor, double heightFactor);

// The origin that centres size in rect, each coordinate rounded up.
QPointF NSPointOriginForSizeWithinRect(QSizeF size, QRectF rect);

// The same origin without rounding: a frame resized to size keeps rect's centre.
QPointF NSPointOriginKeepingOldCenterForSize(QSizeF size, QRectF rect);
