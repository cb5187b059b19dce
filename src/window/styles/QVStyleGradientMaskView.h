#pragma once

#include "toolkit/views/QVView.h"

// Fades its content out over 20 points at the left and right ends.
class QVStyleGradientMaskView : public QVView {
    Q_OBJECT
public:
    static constexpr double kFadeWidth = 20;
    using QVView::QVView;
    void initialize() override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
