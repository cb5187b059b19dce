#pragma once

#include "toolkit/images/QVImageView.h"

// A small turning icon in the accent colour, one turn every 2 s, clockwise on
// screen, from the moment it is made until stopAnimating(). Main thread only.
class QVLoadingSpinnerView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;

    void initialize() override;
    void addSubviews() override;
    // The icon sits centred at 0.6 of the view's width and height.
    void setupLayoutConstraints() override;

    QVImageView* spinnerIcon();
    bool isAnimating() const { return m_animating; }
    // Restarts the turn from the beginning.
    void startAnimating();
    // Leaves the icon at rest, unrotated.
    void stopAnimating();

    static constexpr double kTurnDuration = 2.0;

private:
    void addTurn();
    QVImageView* m_icon = nullptr;
    bool m_animating = false;
};
