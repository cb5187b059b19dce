/*
 * Views that add one step to QVView's layout pass: a hook, a rounded clip or a hiding rule. Each
 * runs the base layout first and then its own step, so that step is repeated at every pass, even
 * when the frame is unchanged.
 */
#include "toolkit/views/QVViewVariants.h"

void QVFrameChangingView::layout()
{
    QVView::layout();
    onViewFrameChanged();
    m_loadedFromNibFirstTime = false;
}

void QVRoundedView::setRoundParams(const QVRoundParams& params)
{
    m_roundParams = params;
    setNeedsLayout(true);
    // Masking is switched on here and stays on, even for parameters without rounding.
    setMasksToBounds(true);
}

void QVRoundedView::layout()
{
    QVView::layout();
    // A mask set to "no rounding" later keeps the mask built before.
    if (m_roundParams.corners != 0 && !QVSCornerRadiiIsEqual(m_roundParams.radii, QVSMakeCornerRadii(0, 0, 0, 0)))
        setMaskPath(shapeLayerWithRoundedCornersParams(m_roundParams, bounds()));
}

QPainterPath QVRoundedView::shapeLayerWithRoundedCornersParams(const QVRoundParams& params, const QRectF& rect)
{
    return QVRoundedRectPath(rect, params.radii, params.corners);
}

void QVAutohideView::layout()
{
    QVView::layout();
    // The answer is applied both ways: false shows the view again, even if other code had hidden
    // it.
    if (m_validation)
        setHidden(m_validation(frame()));
}
