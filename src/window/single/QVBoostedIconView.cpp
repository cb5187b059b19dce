/*
 * Draws the "boosted" image tinted by state, centred at half the view's size; setBoosted()
 * re-tints it only when the state changes.
 */
#include "window/single/QVBoostedIconView.h"

#include "toolkit/images/QVImageNamed.h"
#include "toolkit/images/QVTintedImage.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/theme/QVUIStyle.h"
#include "window/single/QVSSliderView.h"

void QVBoostedIconView::initialize()
{
    QVView::initialize();
    addSubview(icon());
    // Called directly: m_boosted already is false, so setBoosted(false) would return before any
    // image was set.
    updateIcon(false);
}

QVImageView* QVBoostedIconView::icon()
{
    if (!m_icon) {
        m_icon = QVMakeView<QVImageView>();
        m_icon->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_icon->setUserInteractionEnabled(false);
        m_icon->setContentMode(QVImageView::ContentModeAspectFit);
    }
    return m_icon;
}

void QVBoostedIconView::setupLayoutConstraints()
{
    QVView::setupLayoutConstraints();
    using A = QVLayoutAttribute;
    const auto eq = QVLayoutRelation::Equal;
    // m_icon is read directly, so initialize() has to have made it. In a 44 × 44 pill the image
    // gets 22 × 22.
    QVLayoutConstraint::activateConstraints(
        {QVLayoutConstraint::constraintWithItem(m_icon, A::CenterX, eq, this, A::CenterX, 1, 0),
         QVLayoutConstraint::constraintWithItem(m_icon, A::CenterY, eq, this, A::CenterY, 1, 0),
         QVLayoutConstraint::constraintWithItem(m_icon, A::Width, eq, this, A::Width, 0.5, 0),
         QVLayoutConstraint::constraintWithItem(m_icon, A::Height, eq, this, A::Height, 0.5, 0)});
}

void QVBoostedIconView::setBoosted(bool boosted)
{
    if (boosted == m_boosted)
        return;
    m_boosted = boosted;
    updateIcon(boosted);
}

// Reads the theme colour at each call and leaves m_boosted alone, so the icon can be re-tinted in
// its present state.
void QVBoostedIconView::updateIcon(bool boosted)
{
    m_color = boosted ? QVUIStyle::themeColor() : unboostedColor();
    icon()->setImage(QVTintedImage(QVImageNamed(QStringLiteral("boosted")), m_color));
}
