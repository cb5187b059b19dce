#pragma once

#include "services/QVSCornerRadii.h"

#include <QPainterPath>
#include <QRectF>

// Bits of a corner mask; 15 rounds all four.
namespace QVRectCorner {
constexpr quint64 TopLeft = 1;
constexpr quint64 TopRight = 2;
constexpr quint64 BottomRight = 4;
constexpr quint64 BottomLeft = 8;
constexpr quint64 All = 15;
} // namespace QVRectCorner

// A closed path around rect whose corners named by the mask are rounded with
// their radii and whose other corners are square. Radii are clamped so that
// neighbouring corners never overlap (a pill of any height stays a pill);
// negative or NaN radii count as 0.
QPainterPath QVRoundedRectPath(const QRectF& rect, const QVSCornerRadii& radii, quint64 corners = QVRectCorner::All);
