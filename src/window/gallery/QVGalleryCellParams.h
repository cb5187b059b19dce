#pragma once

#include <QColor>

// The border look of a gallery cell for a selection style: 2 the orange
// accent, 1 white, anything else no colour.
class QVGalleryCellParams {
public:
    explicit QVGalleryCellParams(quint64 selectionStyle);
    double borderWidth() const { return 4; }
    QColor borderColor() const { return m_borderColor; }

private:
    QColor m_borderColor;
};
