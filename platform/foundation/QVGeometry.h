#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Size and origin helpers (Qt's top-left coordinates).

// Aspect fits: one function per rule, used by the engine and the windows alike.

// Scales size up or down, keeping its aspect, until it fills box in one
// dimension and fits it in the other; both sides are rounded up to whole
// numbers, ignoring the floating-point noise of a division that should have
// been exact. Layout uses it (gallery cells, the quick preview): 4000 x 3000
// into 396 x 264 gives 352 x 264, 1000 x 800 into 2000 x 2000 gives
// 2000 x 1600. An empty or non-finite size gives the zero size; an empty or
// non-finite box gives size itself.
QSizeF scaleToFitRoundingUp(QSizeF size, QSizeF box);

// Shrinks size, keeping its aspect, until it fits box, and never enlarges it;
// each side is rounded to the nearest whole pixel and is at least 1. Decoding
// and the image types' fit sizes use it: 3000 x 2000 into 2000 x 2000 gives
// 2000 x 1333, 1000 x 800 stays 1000 x 800. An empty size gives the zero size;
// a box with a side of zero or less gives size itself (no fit size, no limit).
QSize shrinkToFitRoundingToNearest(QSize size, QSize box);

// The origin that centres size in rect, each coordinate rounded up.
QPointF NSPointOriginForSizeWithinRect(QSizeF size, QRectF rect);

// The same origin without rounding: a frame resized to size keeps rect's centre.
QPointF NSPointOriginKeepingOldCenterForSize(QSizeF size, QRectF rect);
