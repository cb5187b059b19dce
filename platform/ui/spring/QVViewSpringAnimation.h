#pragma once

#include "ui/spring/QVSpringEngine.h"
#include "ui/spring/QVSpringParams.h"
#include "ui/view/QVLayerView.h"

#include <functional>
#include <optional>

// Springs of a view's layer from spring records, and the small layer helpers
// the spring controls share. Main thread only.

using QVSpringCompletion = std::function<void(bool finished)>;

// Moves the anchor point (unit coordinates) and the position so that the frame stays put.
void QVSetAnchorPointWithoutMoving(QVLayerView* view, const QPointF& anchor);
void QVCenterAnchorPoint(QVLayerView* view);
// Exactly (0.5, 0.5).
bool QVIsAnchorPointCentered(const QVLayerView* view);
void QVCenterAnchorPointIfNeeded(QVLayerView* view);
// No anchor: centre it (when it is not already); else move it to the point.
void QVAdjustAnchorPoint(QVLayerView* view, const std::optional<QPointF>& anchor);

// Size spring under "size", about the record's anchor; it starts from the zero
// size when originalSize is zero, else from the current size.
void QVAnimateSpringSize(QVLayerView* view, const std::shared_ptr<QVSpringSizeParams>& params,
                         QVSpringCompletion completion = {});
// Scale spring about the record's anchor. A size-scale record resizes the layer
// instead (QVAnimateSpringSizeScale) and answers that key; any other scale
// record springs the x/y scale under "bounce" and answers "bounce".
QString QVAnimateSpringScale(QVLayerView* view, const std::shared_ptr<QVSpringScaleParams>& params,
                             QVSpringCompletion completion = {});
// From the current frame size to targetSize, under "size_scale_<UUID>"; answers
// the key. Leaves the anchor point alone.
QString QVAnimateSpringSizeScale(QVLayerView* view, const std::shared_ptr<QVSpringSizeScaleParams>& params,
                                 QVSpringCompletion completion = {});
// Position ("position") and size ("size") springs to the record's frame. The
// position target honours the layer's anchor point, so the frame lands on the
// record's frame whatever the anchor. The completion runs once, on a later turn
// of the main thread, after both springs ended: with the flag of the one that
// ended last and the record's frame.
void QVAnimateSpringFrame(QVLayerView* view, const std::shared_ptr<QVSpringFrameParams>& params,
                          std::function<void(bool finished, const QRectF& frame)> completion = {});
// Under "position"; answers "position".
QString QVAnimateSpringPosition(QVLayerView* view, const std::shared_ptr<QVSpringPositionParams>& params,
                                QVSpringCompletion completion = {});
// Under "corners_sync", no completion.
void QVAnimateSpringCornerRadius(QVLayerView* view, const std::shared_ptr<QVSpringCornerRadiusParams>& params);

// A new engine spring with the record's bounciness and speed.
std::shared_ptr<QVSpringAnimation> QVSpringAnimationForProperty(QVSpringProperty property,
                                                                const QVSpringParams& params,
                                                                const QVariant& from, const QVariant& to);
// With unique, the key becomes "<key>_<UUID>". Answers the key used.
QString QVAddLayerAnimation(QVLayerView* view, const std::shared_ptr<QVSpringAnimation>& animation,
                            const QString& key, bool unique);
QStringList QVSpringAnimationKeys(const QVLayerView* view);
void QVRemoveSpringAnimationForKey(QVLayerView* view, const QString& key);

// The first view of the subtree below view (depth first, each subview before
// its own subviews) that is a T, or nullptr.
template <class T>
T* QVFindFirstChildWithType(QVLayerView* view)
{
    if (!view)
        return nullptr;
    for (QVLayerView* child : view->subviews()) {
        if (auto* match = qobject_cast<T*>(child))
            return match;
        if (T* deeper = QVFindFirstChildWithType<T>(child))
            return deeper;
    }
    return nullptr;
}

// A standard (0.3 s, ease in-ease out, kept at its end) basic animation of
// "position" to the point, under "position_<UUID>"; a duration above 0
// replaces the 0.3 s. The model position is left as it is. Answers the key.
QString QVAnimatePosition(QVLayerView* view, const QPointF& position, double duration = 0);
