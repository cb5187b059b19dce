#pragma once

#include "toolkit/buttons/QVSpringButton.h"

// Ready-made controls the batch preset screens build their actions from.
class QVCommonUISamples {
public:
    // A pill-shaped spring button placed by constraints, with the title, the
    // font's name and point size, the colours, and target/action.
    static QVRoundedSpringButton* roundedSpringButtonWithTitle(const QString& title, const QFont& font,
                                                               const QColor& textColor, const QColor& bgColor,
                                                               QObject* target, const QByteArray& action)
    {
        return QVRoundedSpringButton::roundedSpringButtonWithTitle(title, font, textColor, bgColor, target, action);
    }
};
