#pragma once

#include "toolkit/views/QVView.h"

class QVImageView;

// The boost pill's icon: the "boosted" image in the theme colour while the
// amount differs from the default, in dark grey otherwise. Main thread only.
class QVBoostedIconView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;
    static QColor unboostedColor() { return QColor(30, 30, 30); }

    void initialize() override;
    void setupLayoutConstraints() override;
    bool boosted() const { return m_boosted; }
    void setBoosted(bool boosted);
    void updateIcon(bool boosted);
    QColor iconColor() const { return m_color; }
    QVImageView* icon();

private:
    bool m_boosted = false;
    QColor m_color;
    QVImageView* m_icon = nullptr;
};
