/*
 * Derives secondary springs from the record that drives a parent view. Each helper checks its
 * input, works out a target from the record and hands a fresh record to the spring functions, so
 * the caller's record is not modified. The two scaling helpers adjust the anchor point first and
 * then start a position and a scale spring side by side.
 */
#include "toolkit/spring/QVViewSpringHelpers.h"

#include <algorithm>
#include <cmath>

void QVAnimateProportionallyCornersWithSizeScale(QVView* view, const std::shared_ptr<QVSpringSizeScaleParams>& params)
{
    if (!view || !params || view->cornerRadius() == 0 || !std::isfinite(view->cornerRadius()))
        return;
    const QSizeF original = params->originalSize();
    const QSizeF target = params->targetSize();
    const double from = std::min(original.width(), original.height());
    // Written as a negation so that NaN is turned away along with zero and negative sides, before
    // the division below.
    if (!(from > 0))
        return;
    auto corners = std::make_shared<QVSpringCornerRadiusParams>(params->bounciness(), params->speed());
    // From 44 × 44 to 300 × 88 a radius of 22 becomes round(88 / 44 × 22) = 44.
    corners->setCornerRadius(std::round(std::min(target.width(), target.height()) / from * view->cornerRadius()));
    QVAnimateSpringCornerRadius(view, corners);
}

namespace {
// Scale (transform) spring about a fixed anchor; the anchor moves before the
// position spring starts, so the position target is in the same terms.
void springScale(QVLayerView* view, const QVSpringScaleParams& params, std::optional<QPointF> anchor)
{
    auto scale = QVSpringScaleParams::paramsWithScale(params.scale(), params.speed(), params.bounciness());
    scale->setAnchor(anchor);
    QVAnimateSpringScale(view, scale);
}
} // namespace

void QVAnimateProportionallySizeScale(QVLayerView* view, const std::shared_ptr<QVSpringScaleParams>& params)
{
    if (!view || !params || view->frame().size() == QSizeF(0, 0))
        return;
    QVAdjustAnchorPoint(view, QPointF(0, 0));
    const QPointF origin = view->frame().topLeft();
    // An origin of (10, 4) at scale 0.5 springs to (5, 2), its place in a parent scaled about the
    // parent's own origin.
    QVAnimateSpringPosition(view, QVSpringPositionParams::paramsWithPosition(
                                      origin * params->scale(), params->speed(), params->bounciness()));
    springScale(view, *params, QPointF(0, 0));
}

void QVAnimateProportionallySizeScaleAndCentering(QVLayerView* view,
                                                   const std::shared_ptr<QVSpringSizeScaleParams>& params)
{
    if (!view || !params)
        return;
    QVAdjustAnchorPoint(view, std::nullopt);
    const QSizeF target = params->targetSize();
    // A target of 200 × 40 sends the centre to (100, 20).
    QVAnimateSpringPosition(view, QVSpringPositionParams::paramsWithPosition(
                                      QPointF(target.width() * 0.5, target.height() * 0.5), params->speed(),
                                      params->bounciness()));
    springScale(view, *params, std::nullopt);
}
