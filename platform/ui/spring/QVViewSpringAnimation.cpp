/*
 * Turns parameter records into springs and hands them to the spring engine. The size and scale
 * calls set the anchor point first, because it decides which point of the layer stays in place
 * while it grows. The calls that return a key give the caller what it needs to remove the
 * animation later. A null view or record ends a spring call at once, without running its
 * completion. The last function uses a basic animation of the view instead of a spring.
 */
#include "ui/spring/QVViewSpringAnimation.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "services/QVRunNoAnimationBlock.h"
#include "services/QVServiceAdditions.h"

void QVSetAnchorPointWithoutMoving(QVLayerView* view, const QPointF& anchor)
{
    if (!view)
        return;
    // The view keeps its frame when the anchor moves; no implicit animation may run.
    QVRunNoAnimationBlock([&] { view->setAnchorPoint(anchor); });
}

void QVCenterAnchorPoint(QVLayerView* view)
{
    QVSetAnchorPointWithoutMoving(view, QPointF(0.5, 0.5));
}

bool QVIsAnchorPointCentered(const QVLayerView* view)
{
    // QPointF's == is fuzzy; the anchor must be exactly centred.
    return view && view->anchorPoint().x() == 0.5 && view->anchorPoint().y() == 0.5;
}

// Skips the write when the anchor is already exactly centred.
void QVCenterAnchorPointIfNeeded(QVLayerView* view)
{
    if (view && !QVIsAnchorPointCentered(view))
        QVCenterAnchorPoint(view);
}

// Without an anchor the point goes back to the centre, so one set by an earlier call does not
// carry over.
void QVAdjustAnchorPoint(QVLayerView* view, const std::optional<QPointF>& anchor)
{
    if (anchor)
        QVSetAnchorPointWithoutMoving(view, *anchor);
    else
        QVCenterAnchorPointIfNeeded(view);
}

// An invalid from makes the engine start at the view's current value. The record is read here, so
// changing it afterwards does not affect the spring.
std::shared_ptr<QVSpringAnimation> QVSpringAnimationForProperty(QVSpringProperty property,
                                                                const QVSpringParams& params,
                                                                const QVariant& from, const QVariant& to)
{
    auto animation = QVSpringAnimation::animationWithProperty(property);
    animation->setFromValue(from);
    animation->setToValue(to);
    animation->setSpringBounciness(params.bounciness());
    animation->setSpringSpeed(params.speed());
    return animation;
}

QString QVAddLayerAnimation(QVLayerView* view, const std::shared_ptr<QVSpringAnimation>& animation,
                            const QString& key, bool unique)
{
    // The suffix only keeps the keys apart. The engine still replaces a running spring that drives
    // the same property, whatever its key. The key is returned even when the engine refuses the
    // spring.
    const QString used = unique ? QStringLiteral("%1_%2").arg(key, QVUUIDString()) : key;
    QVSpringEngine::addAnimation(view, animation, used);
    return used;
}

QStringList QVSpringAnimationKeys(const QVLayerView* view)
{
    return QVSpringEngine::animationKeys(view);
}

void QVRemoveSpringAnimationForKey(QVLayerView* view, const QString& key)
{
    QVSpringEngine::removeAnimationForKey(view, key);
}

namespace {
void setCompletion(QVSpringAnimation& animation, QVSpringCompletion completion)
{
    if (completion)
        animation.setCompletionBlock(std::move(completion));
}
} // namespace

void QVAnimateSpringSize(QVLayerView* view, const std::shared_ptr<QVSpringSizeParams>& params,
                         QVSpringCompletion completion)
{
    if (!view || !params)
        return;
    QVAdjustAnchorPoint(view, params->anchor());
    // Only an original size of zero is used as a start: the layer jumps to 0 × 0 and grows from
    // there. With any other original size, such as 50 × 20, the spring starts from the size the
    // view has now.
    const QVariant from = params->originalSize() == QSizeF(0, 0) ? QVariant(QSizeF(0, 0)) : QVariant();
    auto spring = QVSpringAnimationForProperty(QVSpringProperty::Size, *params, from, params->targetSize());
    setCompletion(*spring, std::move(completion));
    // The frame spring uses this key for its size part as well, so either call replaces the
    // other's size spring.
    QVAddLayerAnimation(view, spring, QStringLiteral("size"), false);
}

QString QVAnimateSpringScale(QVLayerView* view, const std::shared_ptr<QVSpringScaleParams>& params,
                             QVSpringCompletion completion)
{
    if (!view || !params)
        return {};
    // Must come before the branch below, because QVAnimateSpringSizeScale does not touch the
    // anchor itself.
    QVAdjustAnchorPoint(view, params->anchor());
    // A record of the derived class asks for a resize, which drives the size and leaves the
    // layer's scale factors alone.
    if (auto sizeScale = std::dynamic_pointer_cast<QVSpringSizeScaleParams>(params))
        return QVAnimateSpringSizeScale(view, sizeScale, std::move(completion));
    const QVariant from = QVSpringEngine::currentValue(view, QVSpringProperty::Scale);
    // The end value is absolute: a scale of 1.1 ends at factor 1.1 whatever the current factor is,
    // so repeating the call does not enlarge the layer further.
    auto spring = QVSpringAnimationForProperty(QVSpringProperty::Scale, *params, from,
                                               QSizeF(params->scale(), params->scale()));
    setCompletion(*spring, std::move(completion));
    return QVAddLayerAnimation(view, spring, QStringLiteral("bounce"), false);
}

QString QVAnimateSpringSizeScale(QVLayerView* view, const std::shared_ptr<QVSpringSizeScaleParams>& params,
                                 QVSpringCompletion completion)
{
    if (!view || !params)
        return {};
    // Starts at the present size, but the target comes from the record's original size: 101 × 50
    // at scale 1.1 ends at 111 × 55. Calling again with the same record therefore aims at the same
    // size. An original size left at zero shrinks the layer to nothing.
    auto spring = QVSpringAnimationForProperty(QVSpringProperty::Size, *params, view->frame().size(),
                                               params->targetSize());
    setCompletion(*spring, std::move(completion));
    return QVAddLayerAnimation(view, spring, QStringLiteral("size_scale"), true);
}

void QVAnimateSpringFrame(QVLayerView* view, const std::shared_ptr<QVSpringFrameParams>& params,
                          std::function<void(bool, const QRectF&)> completion)
{
    if (!view || !params)
        return;
    const QRectF frame = params->frame();
    const QPointF anchor = view->anchorPoint();
    // Converts the frame to the position of the anchor point. A frame at (10, 20) of 200 × 100
    // with a centred anchor gives (110, 70).
    const QPointF position = frame.topLeft() + QPointF(anchor.x() * frame.width(), anchor.y() * frame.height());
    auto positionSpring = QVSpringAnimationForProperty(QVSpringProperty::Position, *params, {}, position);
    auto sizeSpring = QVSpringAnimationForProperty(QVSpringProperty::Size, *params, {}, frame.size());
    if (completion) {
        // Joins the two springs into one completion call. Both hold the same record through the
        // shared pointer, although the lambda itself is copied into each.
        struct Shared {
            int pending = 2;
            bool finished = false;
        };
        auto shared = std::make_shared<Shared>();
        auto leave = [shared, completion, frame](bool finished) {
            // Each report overwrites the one before, so the caller gets the result of the spring
            // that ends last.
            shared->finished = finished;
            // A refused or replaced spring reports too, so the count still reaches zero.
            if (--shared->pending == 0)
                QVDispatchAsyncMain([completion, shared, frame] { completion(shared->finished, frame); });
        };
        positionSpring->setCompletionBlock(leave);
        sizeSpring->setCompletionBlock(leave);
    }
    QVAddLayerAnimation(view, positionSpring, QStringLiteral("position"), false);
    QVAddLayerAnimation(view, sizeSpring, QStringLiteral("size"), false);
}

QString QVAnimateSpringPosition(QVLayerView* view, const std::shared_ptr<QVSpringPositionParams>& params,
                                QVSpringCompletion completion)
{
    if (!view || !params)
        return {};
    // Starts from the current position and shares its key with the position part of the frame
    // spring, so a later call of either kind replaces the earlier one.
    auto spring = QVSpringAnimationForProperty(QVSpringProperty::Position, *params, {}, params->position());
    setCompletion(*spring, std::move(completion));
    return QVAddLayerAnimation(view, spring, QStringLiteral("position"), false);
}

void QVAnimateSpringCornerRadius(QVLayerView* view, const std::shared_ptr<QVSpringCornerRadiusParams>& params)
{
    if (!view || !params)
        return;
    // With no start value the radius moves on from where it is, keeping the velocity of a radius
    // spring that it replaces.
    auto spring = QVSpringAnimationForProperty(QVSpringProperty::CornerRadius, *params, {}, params->cornerRadius());
    QVAddLayerAnimation(view, spring, QStringLiteral("corners_sync"), false);
}

QString QVAnimatePosition(QVLayerView* view, const QPointF& position, double duration)
{
    if (!view)
        return {};
    auto animation = QVBasicAnimation::standardAnimationWithKeyPath(QStringLiteral("position"));
    // Zero or a negative duration keeps the one that the standard animation comes with.
    if (duration > 0)
        animation->setDuration(duration);
    animation->setToValue(position);
    // A new UUID gives each call its own key. This is not a spring, so
    // QVRemoveSpringAnimationForKey does nothing with the key.
    const QString key = QStringLiteral("position_%1").arg(QVUUIDString());
    view->addAnimation(animation, key);
    return key;
}
