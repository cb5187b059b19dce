/*
 * Plays the start-over animation from the gallery back to the open screen as a chain of steps. The
 * views are first embedded and measured in the transition view, then each step stores its
 * successor in a member slot and starts an animation carrying an identifier. When that animation
 * stops, animationDidStop finds the slot by the identifier and runs it. Two invisible boxes
 * centred in the transition view hold the sizes of the open screen and its drop area, and later
 * steps read their targets from them, so the preparation has to run first.
 */
#include "window/transitions/QVMultiAnimationTransitionController.h"

#include "services/QVRunNoAnimationBlock.h"
#include "toolkit/theme/QVUIStyle.h"
#include "toolkit/views/QVView.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "window/open/QVOpenView.h"
#include "window/open/QVOpenViewController.h"
#include "window/transitions/QVTransitionWindow.h"

namespace {

QVLayerView* viewFor(const QVAnimatableViews& views, const QString& key) { return views.value(key).data(); }

// Moves a view into another container keeping where it shows.
void reparentKeepingPlace(QVLayerView* view, QVLayerView* container)
{
    // Either one missing leaves the view where it is, so callers may pass on a lookup that found
    // nothing.
    if (!view || !container)
        return;
    // The place is worked out before the removal, because the old superview is needed to convert
    // the frame. A view without a superview has its frame taken as it stands.
    const QRectF shown = view->superview() ? container->mapRectFromItem(view->superview(), view->frame()) : view->frame();
    view->removeFromSuperview();
    view->setTranslatesAutoresizingMaskIntoConstraints(true);
    container->addSubview(view);
    QVRunNoAnimationBlock([&] { view->setFrame(shown); });
}

// A step whose animated view is missing goes on at once.
void runStored(std::function<void()>& slot)
{
    // The block leaves the slot before it runs, so it can fill slots again without destroying
    // itself while it is executing.
    std::function<void()> block = std::move(slot);
    // A moved-from std::function is in an unspecified state, so the slot is emptied explicitly for
    // the later tests of whether it holds anything.
    slot = nullptr;
    if (block)
        block();
}

} // namespace

QVLayerView* QVMultiAnimationTransitionController::openView() const
{
    QVScreenRef open = openVC();
    return open ? open->view() : nullptr;
}

// Nests the steps: the grid's fade calls the shrink, the shrink calls the end screen's step, and
// only that last step receives the caller's completion.
void QVMultiAnimationTransitionController::actualTransitionToMode(qint64 mode, Completion completion)
{
    if (mode != 0) {
        // Only start over animates; anything else must not leave the window waiting.
        if (completion)
            completion(false);
        return;
    }
    prepareGalleryForTransition();
    // The blocks outlive this call and sit in slots until an animation stops, so they reach the
    // controller through a weak pointer and do nothing once it is gone.
    QPointer<QVMultiAnimationTransitionController> weak(this);
    animateGalleryCollectionHideWithCompletion([weak, mode, completion] {
        if (!weak)
            return;
        weak->animateCollectionShrinkWithCompletion([weak, mode, completion] {
            if (weak)
                weak->animateEndVCWithMode(mode, completion);
        });
    });
}

// Places an empty box that only serves as a measure. Size and centre come from constraints, so the
// box's frame means something only after the next layout pass of the transition view.
QVView* QVMultiAnimationTransitionController::embedSampleView(QVView* view, const QSizeF& size)
{
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    this->view()->addSubview(view);
    QVSetFixedSize(view, size);
    QVCenterInSuperview(view);
    return view;
}

void QVMultiAnimationTransitionController::prepareGalleryForTransition()
{
    if (QVTransitionWindow* w = window()) {
        w->setTopConstrolsVisible(false);
        w->setHasShadow(false);
    }
    QVScreenRef gallery = multiVC();
    QVLayerView* galleryView = gallery ? gallery->view() : nullptr;
    if (galleryView)
        QVEmbedInContainer(galleryView, view());
    // The gallery takes its final size here; the Done button's place converted below depends on
    // it.
    view()->layoutSubtreeIfNeeded();

    const QVAnimatableViews galleryViews = animatableViewsOf(gallery);
    // The Done button keeps its place while its own container fades.
    if (QVLayerView* done = viewFor(galleryViews, kQVGalleryViewControllerExportDoneButtonKey))
        reparentKeepingPlace(done, galleryView);

    // The open screen is measured at its own size before it is shown.
    QVLayerView* open = openView();
    // A screen that has not been laid out yet has an empty frame, and its subviews' frames would
    // be useless as targets. One that already has a size keeps it.
    if (open && open->frame().isEmpty()) {
        QVRunNoAnimationBlock([&] { open->setFrame(QRectF(0, 0, 452, 440)); });
        open->layoutSubtreeIfNeeded();
    }
    const QVAnimatableViews openViews = animatableViewsOf(openVC());
    QVLayerView* spring = viewFor(openViews, kQVOpenViewControllerSpringViewKey);
    // The controls box is the open screen's whole content: the window ends on it.
    m_sampleControlsView = embedSampleView(QVMakeView<QVView>(), open ? open->frame().size() : QSizeF(0, 0));
    m_sampleSpringView = embedSampleView(QVMakeView<QVView>(), spring ? spring->frame().size() : QSizeF(0, 0));
    // Resolves the constraints of both boxes, whose frames the shrink step reads directly.
    view()->layoutSubtreeIfNeeded();
}

void QVMultiAnimationTransitionController::animateGalleryCollectionHideWithCompletion(std::function<void()> completion)
{
    const QVAnimatableViews galleryViews = animatableViewsOf(multiVC());
    QVLayerView* grid = viewFor(galleryViews, kQVGalleryViewControllerCollectionViewKey);
    // Stored before the animation is added, so that a stop finds the block in its slot.
    m_collectionFadeOutCompletion = std::move(completion);
    if (grid)
        QVAddStandardAnimation(grid, QStringLiteral("opacity"), 0.0, kQVCollectionFadeAnimationKey,
                               animationDelegate(), kQVCollectionFadeAnimationKey);
    // Fades alongside the grid without a delegate, so its end is not awaited.
    if (QVLayerView* finish = viewFor(galleryViews, kQVGalleryViewControllerExportFinishViewKey))
        QVAddStandardAnimation(finish, QStringLiteral("opacity"), 0.0, QStringLiteral("finishViewFade"));
    if (!grid)
        runStored(m_collectionFadeOutCompletion);
}

// Shrinks the background into the drop area's box and moves the export button to the Open button's
// place while the open controls fade in. The background's size animation alone decides when the
// step is over.
void QVMultiAnimationTransitionController::animateCollectionShrinkWithCompletion(std::function<void()> completion)
{
    const QVAnimatableViews galleryViews = animatableViewsOf(multiVC());
    const QVAnimatableViews openViews = animatableViewsOf(openVC());
    QVLayerView* exportButton = viewFor(galleryViews, kQVGalleryViewControllerExportPhotosButtonKey);
    // The Done button makes the journey when the gallery names no export button;
    // animateEndVCWithMode makes the same choice, so the same view is faded out there.
    if (!exportButton)
        exportButton = viewFor(galleryViews, kQVGalleryViewControllerExportDoneButtonKey);
    QVLayerView* background = viewFor(galleryViews, kQVGalleryViewControllerBackgroundViewKey);
    QVLayerView* openButton = viewFor(openViews, kQVOpenViewControllerExportButtonKey);
    QVLayerView* controls = viewFor(openViews, kQVOpenViewControllerControlsViewKey);

    // The Open button stays hidden while the gallery's button travels to its place; the last step
    // fades it in.
    QVRunNoAnimationBlock([&] {
        if (openButton)
            openButton->setAlphaValue(0);
        if (background)
            background->setLayerCornerRadius(6);
    });

    const QRectF springBox = m_sampleSpringView ? m_sampleSpringView->frame() : QRectF();
    m_gallerySizeCompletion = std::move(completion);
    if (background) {
        // The box is measured in the transition view, but a position counts in the superview's
        // coordinates, so the origin is converted first.
        const QPointF origin = background->superview()
                                   ? background->superview()->mapFromItem(view(), springBox.topLeft())
                                   : springBox.topLeft();
        // Position is the anchor's place: the box's origin plus the anchor's share of its size.
        const QPointF anchor = background->anchorPoint();
        // With an origin of (100, 50), a box of 200 by 100 and an anchor of (0.5, 0.5), the
        // position is (200, 100), the middle of the box.
        const QPointF position(origin.x() + anchor.x() * springBox.width(), origin.y() + anchor.y() * springBox.height());
        // Of the three background animations this one has the identifier and the delegate;
        // position and colour run beside it unwatched.
        QVAddStandardAnimation(background, QStringLiteral("bounds.size"), springBox.size(), QStringLiteral("bgSize"),
                               animationDelegate(), kQVGallerySizeAnimationKey);
        QVAddStandardAnimation(background, QStringLiteral("position"), position, QStringLiteral("bgPosition"));
        QVAddStandardAnimation(background, QStringLiteral("backgroundColor"), QVUIStyle::themeBGColor(),
                               QStringLiteral("bgColor"));
    }
    if (exportButton && openButton && m_sampleControlsView) {
        // The box has the open screen's size, so the Open button's frame origin is shifted by the
        // box's origin. A box at (174, 80) and a button at (360, 400) give (534, 480) in the
        // transition view.
        const QPointF target = m_sampleControlsView->frame().topLeft() + openButton->frame().topLeft();
        const QPointF inParent =
            exportButton->superview() ? exportButton->superview()->mapFromItem(view(), target) : target;
        const QPointF anchor = exportButton->anchorPoint();
        // The button keeps its own size; only its top-left corner is brought to the target.
        const QSizeF size = exportButton->frame().size();
        QVAddStandardAnimation(exportButton, QStringLiteral("position"),
                               QPointF(inParent.x() + anchor.x() * size.width(), inParent.y() + anchor.y() * size.height()),
                               QStringLiteral("exportButtonPosition"));
    }
    if (controls && m_sampleControlsView) {
        // The box has the open screen's size: the controls keep their own frame in it.
        const QRectF own = controls->frame();
        controls->removeFromSuperview();
        controls->setTranslatesAutoresizingMaskIntoConstraints(true);
        m_sampleControlsView->addSubview(controls);
        QVRunNoAnimationBlock([&] {
            controls->setFrame(own);
            controls->setAlphaValue(0);
        });
        QVAddStandardAnimation(controls, QStringLiteral("opacity"), 1.0, QStringLiteral("openControlsFadeIn"));
    }
    // Without a background no watched animation was added, so nothing else would start the next
    // step.
    if (!background)
        runStored(m_gallerySizeCompletion);
}

// Puts the real open view into the box, cross-fades the two buttons and leaves the window's change
// of size to the block that runs when the Open button has faded in.
void QVMultiAnimationTransitionController::animateEndVCWithMode(qint64 mode, Completion completion)
{
    const QVAnimatableViews galleryViews = animatableViewsOf(multiVC());
    const QVAnimatableViews openViews = animatableViewsOf(openVC());
    QVLayerView* open = openView();
    QVLayerView* controls = viewFor(openViews, kQVOpenViewControllerControlsViewKey);
    QVLayerView* openBackground = viewFor(openViews, kQVOpenViewControllerBackgroundViewKey);
    QVLayerView* openButton = viewFor(openViews, kQVOpenViewControllerExportButtonKey);
    auto* openScreen = dynamic_cast<QVOpenViewController*>(openVC().get());
    QVLayerView* backdrop = openScreen && openScreen->mainView() ? openScreen->mainView()->backdropView() : nullptr;

    // The controls return from the box to the open view. Both have the same size, so the frame
    // read before the move is still right after it.
    if (controls && open) {
        const QRectF place = controls->frame();
        controls->removeFromSuperview();
        // The Open button is passed as the sibling to order against only if it is a direct child
        // of the open view; otherwise null is passed.
        open->addSubview(controls, false, openButton && openButton->superview() == open ? openButton : nullptr);
        QVRunNoAnimationBlock([&] { controls->setFrame(place); });
    }
    // The open screen's own backgrounds stay transparent while the shrunken gallery background
    // stands in for them; the final block makes them opaque again.
    QVRunNoAnimationBlock([&] {
        if (openBackground)
            openBackground->setAlphaValue(0);
        if (backdrop)
            backdrop->setAlphaValue(0);
    });
    if (open && m_sampleControlsView) {
        QVEmbedInContainer(open, m_sampleControlsView);
        view()->layoutSubtreeIfNeeded();
    }

    // Taken after the layout above and captured by value, so the final block does not depend on
    // the box still being there.
    QRectF screenRect;
    if (QVTransitionWindow* w = window(); w && m_sampleControlsView)
        screenRect = w->convertRectToScreen(m_sampleControlsView->mapRectToScene(m_sampleControlsView->bounds()));

    QPointer<QVMultiAnimationTransitionController> weak(this);
    QPointer<QVLayerView> weakBackground(openBackground), weakBackdrop(backdrop);
    // The order matters: the window changes its size, the caller's completion runs, and only then
    // do the backgrounds return and the shadow switched off in the preparation come back.
    m_openButtonFadeInCompletion = [weak, mode, completion, screenRect, weakBackground, weakBackdrop] {
        if (weak && weak->window())
            weak->window()->changeSizeMode(mode, screenRect.topLeft(), false);
        if (completion)
            completion(true);
        QVRunNoAnimationBlock([&] {
            if (weakBackground)
                weakBackground->setAlphaValue(1);
            if (weakBackdrop)
                weakBackdrop->setAlphaValue(1);
        });
        // Tested again because the caller's completion has run in between and the controller may
        // have gone with it.
        if (weak && weak->window())
            weak->window()->setHasShadow(true);
    };
    if (openButton) {
        QVRunNoAnimationBlock([&] { openButton->setAlphaValue(0); });
        QVAddStandardAnimation(openButton, QStringLiteral("opacity"), 1.0, QStringLiteral("openButtonFadeIn"),
                               animationDelegate(), kQVOpenButtonFadeInAnimationKey);
    }
    QVLayerView* exportButton = viewFor(galleryViews, kQVGalleryViewControllerExportPhotosButtonKey);
    if (!exportButton)
        exportButton = viewFor(galleryViews, kQVGalleryViewControllerExportDoneButtonKey);
    // Fades from 1 to 0 while the Open button goes from 0 to 1 at the same place, so one button
    // seems to turn into the other.
    if (exportButton) {
        QVRunNoAnimationBlock([&] { exportButton->setAlphaValue(1); });
        QVAddStandardAnimation(exportButton, QStringLiteral("opacity"), 0.0, QStringLiteral("galleryExportFadeOut"));
    }
    if (!openButton)
        runStored(m_openButtonFadeInCompletion);
}

// The finished flag is ignored: an animation that stops early moves the chain on just like one
// that ran to its end.
void QVMultiAnimationTransitionController::animationDidStop(QVBasicAnimation& animation, bool)
{
    const QString id = animation.value(kQVAnimationIdKey).toString();
    std::function<void()>* slot = nullptr;
    if (id == kQVCollectionFadeAnimationKey)
        slot = &m_collectionFadeOutCompletion;
    else if (id == kQVGallerySizeAnimationKey)
        slot = &m_gallerySizeCompletion;
    else if (id == kQVOpenButtonFadeInAnimationKey)
        slot = &m_openButtonFadeInCompletion;
    // An unknown or missing identifier selects no slot, and an empty slot means the step has
    // already gone on.
    if (!slot || !*slot)
        return;
    std::function<void()> block = std::move(*slot);
    *slot = nullptr;
    block();
}

// The base drops the animations first; then the transition view and the gallery's view leave their
// parents.
void QVMultiAnimationTransitionController::actualFinishTransitionWithMode(qint64 mode)
{
    QVExportAnimationTransitionController::actualFinishTransitionWithMode(mode);
    view()->removeFromSuperview();
    // The gallery's view is asked for only when it is already loaded.
    if (QVScreenRef gallery = multiVC(); gallery && gallery->isViewLoaded())
        gallery->view()->removeFromSuperview();
    QVRunNoAnimationBlock([&] {
        for (const QPointer<QVLayerView>& v : animatableViewsOf(openVC()))
            if (v)
                v->setAlphaValue(1);
    });
}
