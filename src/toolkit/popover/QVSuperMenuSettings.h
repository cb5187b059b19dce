#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <QSizeF>

// Four numbers the popover records keep together (shadow: x, y, blur, alpha;
// offsets from the view: left, top, right, bottom).
struct QVFourValues {
    double first = 0, second = 0, third = 0, fourth = 0;
    bool operator==(const QVFourValues&) const = default;
};

// The look of a popover: its arrow, shape, colours, shadow, insets and where
// it sits against the view it points at.
struct QVSuperMenuSettings {
    QSizeF arrowSize{0, 0};
    double cornerRadius = 0;
    QColor borderColor;
    double borderWidth = 0;
    QColor color;
    QVFourValues shadowSettings;
    bool backgroundBlur = false;
    QMarginsF contentEdgeInsets;
    QVFourValues offsetsFromPositionView;
    double topMargin = 0;
    double bottomMargin = 0;
    QPointF popoverOffset;

    // A dark rounded popover with a small arrow, a soft shadow and a blurred back.
    static QVSuperMenuSettings defaultSettings();
};
