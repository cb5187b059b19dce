/*
 * Fills a settings record with the stock popover look, field by field.
 */
#include "toolkit/popover/QVSuperMenuSettings.h"

QVSuperMenuSettings QVSuperMenuSettings::defaultSettings()
{
    QVSuperMenuSettings s;
    s.arrowSize = QSizeF(16, 8);
    s.cornerRadius = 6;
    s.borderColor = QColor(255, 255, 255, 40);
    // With zero width the popover background strokes no outline, so the border colour shows once a
    // width is set.
    s.borderWidth = 0;
    s.color = QColor(38, 38, 40, 240);
    s.shadowSettings = {0, 2, 8, 0.35};
    s.backgroundBlur = true;
    s.contentEdgeInsets = QMarginsF(8, 8, 8, 8);
    s.offsetsFromPositionView = {0, 0, 0, 0};
    s.topMargin = 10;
    s.bottomMargin = 10;
    s.popoverOffset = QPointF(0, 0);
    return s;
}
