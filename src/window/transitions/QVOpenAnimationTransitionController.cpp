/*
 * Animates the open screen into the single-photo or the gallery screen. The window takes its final
 * size at once; the open screen's views are lifted into the transition view, placed where they
 * showed before, and animated outwards to fill the new size. For mode 1 the end of the controls'
 * fade brings in the end screen. Otherwise thumbnail cells are loaded and sprung from the centre
 * to their gallery places, and the last cell's end brings it in. Title bar buttons and their
 * cached offsets pass from the preparation to the animation through members, so the preparation
 * must come first.
 */
#include "window/transitions/QVOpenAnimationTransitionController.h"

#include "core/QVApp.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "services/QVRunNoAnimationBlock.h"
#include "toolkit/theme/QVUIStyle.h"
#include "toolkit/views/QVViewExtensions.h"
#include "toolkit/views/QVViewVariants.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "ui/spring/QVViewSpringAnimation.h"
#include "window/open/QVBlurredMovableImageView.h"
#include "window/open/QVOpenSpringView.h"
#include "window/open/QVOpenViewController.h"
#include "window/topbar/QVVantorelTopBarView.h"
#include "window/transitions/QVTransitionCellView.h"
#include "window/transitions/QVTransitionWindow.h"

#include <memory>

namespace {

// A function-local static, built on first use and shared by every controller in the process; it is
// empty until setThumbnailLoader fills it.
QVOpenAnimationTransitionController::ThumbnailLoader& thumbnailLoader()
{
    static QVOpenAnimationTransitionController::ThumbnailLoader loader;
    return loader;
}

// Prefers the installed loader and falls back to the application's own. The completion may be
// called on any thread, so callers have to hop to the main thread themselves.
void loadThumbnail(const QString& path, std::function<void(const QImage&)> completion)
{
    if (const auto& loader = thumbnailLoader()) {
        loader(path, std::move(completion));
        return;
    }
    QVApp::loadImageAtPath(path, 0, [completion](const QString&, const QImage& image) { completion(image); });
}

// Moves a view into the transition view, keeping it as its own layer there.
void moveInto(QVLayerView* view, QVLayerView* container)
{
    // The open screen may leave views out, so a missing one is skipped here instead of at each
    // call.
    if (!view)
        return;
    view->removeFromSuperview();
    // From here on the frame is set by hand, so the view must not wait for constraints to place
    // it.
    view->setTranslatesAutoresizingMaskIntoConstraints(true);
    container->addSubview(view);
}

// The title bar's type does not promise the interface, hence the runtime cast. A null bar or one
// without the interface gives an empty dictionary, and the lookups then find nothing.
QVAnimatableViews titleBarViews(QVLayerView* titleBar)
{
    auto* animatable = dynamic_cast<QVExportContainerAnimatable*>(titleBar);
    return animatable ? animatable->animatableViews() : QVAnimatableViews();
}

} // namespace

void QVOpenAnimationTransitionController::setThumbnailLoader(ThumbnailLoader loader)
{
    // Takes effect for all controllers; an empty function brings back the application's loader.
    thumbnailLoader() = std::move(loader);
}

// The old window's area centred in the new one: 452 by 440 inside 800 by 600 starts at (174, 80).
// The origin turns negative when the new size is the smaller one.
QRectF QVOpenAnimationTransitionController::initialRect(const QSizeF& oldSize, const QSizeF& newSize)
{
    return QRectF(QPointF((newSize.width() - oldSize.width()) / 2, (newSize.height() - oldSize.height()) / 2), oldSize);
}

// The button's top-left corner, 11 in from the right and bottom edges: a button of 80 by 28 in a
// window of 800 by 600 goes to (709, 561).
QPointF QVOpenAnimationTransitionController::openButtonTarget(const QSizeF& size, const QSizeF& button)
{
    return QPointF(size.width() - button.width() - 11, size.height() - button.height() - 11);
}

QPointF QVOpenAnimationTransitionController::windowButtonsTarget(const QPointF& cachedTopLeft) { return cachedTopLeft; }

// Centres the button horizontally and keeps its old distance from the top: a width of 100 in a
// window 800 wide gives x = 350.
QPointF QVOpenAnimationTransitionController::titleButtonTarget(const QSizeF& size, const QSizeF& button,
                                                              double cachedTop)
{
    return QPointF(size.width() / 2 - button.width() / 2, cachedTop);
}

// Keeps the window's centre while its size changes. A frame at (100, 100) of 452 by 440 growing to
// 800 by 600 moves to (-74, 20), and the centre stays at (326, 320).
QPointF QVOpenAnimationTransitionController::centredOrigin(const QRectF& oldFrame, const QSizeF& newSize)
{
    return QPointF(oldFrame.x() - (newSize.width() - oldFrame.width()) / 2,
                   oldFrame.y() - (newSize.height() - oldFrame.height()) / 2);
}

// One path for each rectangle, up to the cap. Three rectangles and the paths a and b give a, b and
// an empty string; surplus paths are dropped. The result is never longer than the rectangles, so
// both can share an index.
QStringList QVOpenAnimationTransitionController::cellSlots(const QList<QRectF>& rects, const QStringList& paths)
{
    QStringList cellPaths;
    const qsizetype n = std::min<qsizetype>(kMaximumCells, rects.size());
    for (qsizetype i = 0; i < n; ++i)
        cellPaths << (i < paths.size() ? paths[i] : QString());
    return cellPaths;
}

QVLayerView* QVOpenAnimationTransitionController::openViewFor(const QString& key) const
{
    return animatableViewsOf(openVC()).value(key).data();
}

// Gives the window its final size without animation and returns the size it had before, from which
// the starting places are derived.
QSizeF QVOpenAnimationTransitionController::prepareWindowForMode(qint64 mode)
{
    QVTransitionWindow* w = window();
    // Without a window the old and new sizes are both the view's own, so the initial rectangle
    // starts at (0, 0) and nothing is displaced.
    if (!w)
        return view()->bounds().size();
    // Read before the mode changes, since the calls below replace the frame.
    const QRectF old = w->frame();
    w->setSizeMode(mode);
    if (mode == 1) {
        const std::optional<QSizeF> photo =
            delegate() ? delegate()->exportAnimationTransitionImageSize(this) : std::nullopt;
        // Without a photo size from the delegate the window keeps its frame, and only its mode has
        // changed.
        if (photo) {
            w->updateWindowShapeWithCurrentModeAndPreferredSize(*photo, false);
            w->setPosition(centredOrigin(old, w->frame().size()));
            w->setTopConstrolsVisible(false);
        }
    } else {
        w->updateWindowShapeWithCurrentModeAndAnimated(false);
    }
    return old.size();
}

// Lifts the open screen's moving views into the transition view and places them within r, the old
// window's area, so that nothing appears to jump when the window grows.
void QVOpenAnimationTransitionController::prepareOpenViewForTransitionWithInitialRect(const QRectF& r)
{
    QVLayerView* background = openViewFor(kQVOpenViewControllerBackgroundViewKey);
    auto* blurred = qobject_cast<QVBlurredMovableImageView*>(openViewFor(kQVOpenViewControllerBlurredBackgroundViewKey));
    auto* spring = qobject_cast<QVOpenSpringView*>(openViewFor(kQVOpenViewControllerSpringViewKey));
    QVLayerView* openButton = openViewFor(kQVOpenViewControllerExportButtonKey);
    QVLayerView* controls = openViewFor(kQVOpenViewControllerControlsViewKey);
    // The frames are read before the moves below, while they still describe the places inside the
    // open screen.
    const QRectF springFrame = spring ? spring->frame() : QRectF();
    const QRectF buttonFrame = openButton ? openButton->frame() : QRectF();
    const QRectF controlsFrame = controls ? controls->frame() : QRectF();

    // Keeps the button above the other lifted views whatever order they are added in.
    if (openButton)
        openButton->setZPosition(100);
    for (QVLayerView* v : {background, static_cast<QVLayerView*>(blurred), openButton, controls})
        moveInto(v, view());

    QVRunNoAnimationBlock([&] {
        if (background) {
            background->setFrame(r);
            background->setLayerCornerRadius(6);
        }
        if (blurred) {
            // The blurred image starts on the drop area: with r at (174, 80) and the drop area at
            // (20, 20) it begins at (194, 100).
            blurred->setFrame(QRectF(r.topLeft() + springFrame.topLeft(), springFrame.size()));
            blurred->setLayerCornerRadius(6);
            blurred->setMasksToBounds(true);
            // The scale that follows should grow the image around its middle, so the anchor is
            // centred first.
            blurred->centerAnchorPoint();
            // Carries over the enlargement the drop area shows at this moment; a factor of 1
            // leaves the image as it is when there is no drop area.
            const double pop = spring ? spring->popScale() : 1.0;
            QMatrix4x4 t = blurred->layerTransform();
            t.scale(float(pop), float(pop), 1.0f);
            blurred->setLayerTransform(t);
            blurred->layoutSubtreeIfNeeded();
        }
        if (openButton) {
            // With the anchor in the top-left corner, the button's position is its origin, which
            // is the point openButtonTarget computes.
            openButton->setAnchorPoint(QPointF(0, 0));
            openButton->setFrame(buttonFrame.translated(r.topLeft()));
        }
        if (controls)
            controls->setFrame(controlsFrame.translated(r.topLeft()));
    });
}

// Does for the title bar's window buttons and title button what the method above does for the open
// views, and remembers them and their offsets for the animation. Without a title bar or its
// container nothing is moved.
void QVOpenAnimationTransitionController::prepareTopBarForTransitionWithInitialRect(const QRectF& r)
{
    QVLayerView* titleBar = openViewFor(kQVOpenViewControllerTitleBarKey);
    QVLayerView* container = openViewFor(kQVOpenViewControllerTitleBarContainerKey);
    QVLayerView* spring = openViewFor(kQVOpenViewControllerSpringViewKey);
    const QVAnimatableViews bar = titleBarViews(titleBar);
    QVLayerView* buttons = bar.value(QVVantorelTopBarView::kWindowButtonsKey).data();
    QVLayerView* title = bar.value(QVVantorelTopBarView::kTitleButtonKey).data();
    if (!titleBar || !container)
        return;
    // The bar's place in the old window: the drop area's origin, the
    // container's within it, then the bar's within the container.
    const QPointF base = r.topLeft() + (spring ? spring->frame().topLeft() : QPointF()) + container->frame().topLeft()
                         + titleBar->frame().topLeft();
    // Still relative to the title bar; the cached offsets below rely on these values and not on
    // the frames after the move.
    const QRectF buttonsFrame = buttons ? buttons->frame() : QRectF();
    const QRectF titleFrame = title ? title->frame() : QRectF();
    moveInto(buttons, view());
    moveInto(title, view());
    QVRunNoAnimationBlock([&] {
        if (buttons)
            buttons->setFrame(QRectF(base + buttonsFrame.topLeft(), buttonsFrame.size()));
        if (title)
            title->setFrame(QRectF(base + titleFrame.topLeft(), titleFrame.size()));
    });
    // Once lifted, the buttons are reached through these members, both to animate them and to stop
    // them at the end.
    m_windowButtons = buttons;
    m_titleButton = title;
    // Offsets from the bar's corner, reused as offsets from the window's corner: buttons 12 from
    // the bar's left edge end 12 from the window's left edge.
    m_cachedTitleBarButtonsTopLeft = buttonsFrame.topLeft();
    m_cachedVantorelButtonTop = titleFrame.y();
}

void QVOpenAnimationTransitionController::animateOpenViewBackgroundColor(const QColor& color)
{
    QVAddStandardAnimation(openViewFor(kQVOpenViewControllerBackgroundViewKey), QStringLiteral("backgroundColor"), color,
                           QStringLiteral("overlayColor"));
}

// Starts all the outward animations together. The completion is stored, and animationDidStop uses
// it only when the end mode is 1.
void QVOpenAnimationTransitionController::animateOpenViewWithNewSize(const QSizeF& size, Completion completion)
{
    const double w = size.width(), h = size.height();
    const qint64 endMode = currentTransition().endMode;
    QVLayerView* background = openViewFor(kQVOpenViewControllerBackgroundViewKey);
    auto* blurred = qobject_cast<QVBlurredMovableImageView*>(openViewFor(kQVOpenViewControllerBlurredBackgroundViewKey));
    QVLayerView* controls = openViewFor(kQVOpenViewControllerControlsViewKey);
    QVLayerView* openButton = openViewFor(kQVOpenViewControllerExportButtonKey);
    auto* openScreen = dynamic_cast<QVOpenViewController*>(openVC().get());
    const bool blurShown = openScreen && openScreen->needToShowBlurredImageDuringAnimation();

    if (background) {
        // The initial rectangle is centred in the new window, so growing around the middle fills
        // it exactly: (174, 80) with 452 by 440 has its centre at (400, 300), half of 800 by 600.
        QVRunNoAnimationBlock([&] { background->centerAnchorPoint(); });
        QVAddStandardAnimation(background, QStringLiteral("bounds.size"), QSizeF(w, h), QStringLiteral("overlaySize"));
    }
    if (blurred) {
        QVAddStandardAnimation(blurred, QStringLiteral("bounds.size"), QSizeF(w, h), QStringLiteral("blurredSize"));
        QVLayerView* image = blurred->imageLayer();
        QVAddStandardAnimation(image, QStringLiteral("bounds.size"), QSizeF(w, h), QStringLiteral("blurredContentsSize"));
        // The image layer's position counts inside the blurred view, so half of the new size keeps
        // it centred as that view grows.
        QVAddStandardAnimation(image, QStringLiteral("position"), QPointF(w / 2, h / 2),
                               QStringLiteral("blurredContentsPosition"));
        // Matrices do not blend: the enlargement shrinks back as a scale.
        const double scale = blurred->imageScale();
        // The resting transform becomes the identity first; the animation then plays from the old
        // scale, read above, down to 1, and nothing has to be reset when it ends.
        QVRunNoAnimationBlock([&] { image->setLayerTransform(QMatrix4x4()); });
        auto unscale = QVBasicAnimation::standardAnimationWithKeyPath(QStringLiteral("transform.scale"));
        unscale->setFromValue(scale);
        unscale->setToValue(1.0);
        unscale->setDuration(0.3);
        image->addAnimation(unscale, QStringLiteral("blurredContentsTransform"));
        // Towards the gallery the image fades from 1 to 0. Towards another mode it fades from 0 to
        // 1, and only if the open screen asks for it; otherwise its opacity is left alone.
        if (endMode == 2 || blurShown) {
            const double from = endMode == 2 ? 1.0 : 0.0;
            QVRunNoAnimationBlock([&] { image->setAlphaValue(from); });
            QVAddStandardAnimation(image, QStringLiteral("opacity"), 1.0 - from, QStringLiteral("blurredContentsOpacity"));
        }
    }
    // Stored before the controls' fade is added, because the end of that fade is what calls it.
    m_openAnimationFinishedHandler = std::move(completion);
    if (controls)
        QVAddStandardAnimation(controls, QStringLiteral("opacity"), 0.0, QStringLiteral("controlsOpacity"),
                               animationDelegate(), kQVOpenViewExpandAnimationKey);
    // The window's buttons get their targets from the new size, and each one that is missing is
    // simply left out.
    if (openButton)
        QVAnimatePosition(openButton, openButtonTarget(size, openButton->frame().size()), 0.3);
    if (m_windowButtons)
        QVAnimatePosition(m_windowButtons, windowButtonsTarget(m_cachedTitleBarButtonsTopLeft), 0.3);
    if (m_titleButton)
        QVAnimatePosition(m_titleButton, titleButtonTarget(size, m_titleButton->frame().size(), m_cachedVantorelButtonTop),
                          0.3);
    if (!controls && endMode == 1 && m_openAnimationFinishedHandler) {
        // Nothing to watch: go on at once.
        Completion handler = std::move(m_openAnimationFinishedHandler);
        m_openAnimationFinishedHandler = nullptr;
        handler(true);
    }
}

// Only the controls' fade towards mode 1 matters here; towards the gallery the cells decide when
// to go on. Whether the fade ran to its end makes no difference.
void QVOpenAnimationTransitionController::animationDidStop(QVBasicAnimation& animation, bool)
{
    if (currentTransition().endMode != 1 || animation.value(kQVAnimationIdKey).toString() != kQVOpenViewExpandAnimationKey)
        return;
    if (!m_openAnimationFinishedHandler)
        return;
    // The handler leaves the member before it is called, so a second stop cannot run the end steps
    // again.
    Completion handler = std::move(m_openAnimationFinishedHandler);
    m_openAnimationFinishedHandler = nullptr;
    handler(true);
}

// Loads the thumbnails, makes one cell for each rectangle in the middle of the view and hands the
// cells over after a short delay. A slow or failed load cannot hold this up longer than the bound.
void QVOpenAnimationTransitionController::createCells(const QList<QRectF>& rects,
                                                      std::function<void(QList<QVTransitionCellView*>)> completion)
{
    // The cell rectangles count from a top-left origin below the title bar, hence a flipped
    // container that is inset at the top.
    m_cellsContainer = QVMakeView<QVFlippedView>();
    view()->addSubview(m_cellsContainer);
    QVPinEdgesToSuperview(m_cellsContainer, QMarginsF(0, 36, 0, 0));
    view()->layoutSubtreeIfNeeded();
    const QPointF centre(view()->frame().width() / 2, view()->frame().height() / 2);

    const QStringList paths = delegate() ? delegate()->exportAnimationTransitionGalleryPaths(this) : QStringList();
    const QStringList cellPaths = cellSlots(rects, paths);

    // Thumbnails arrive on any thread; the cells are made once all came or the bound passed.
    struct Wait {
        // One entry for each cell, null until its thumbnail arrives, so order of arrival does not
        // affect which cell gets which image.
        QList<QImage> images;
        int pending = 0;
        bool done = false;
        std::function<void()> finish;
    };
    // Shared by the load callbacks and the timer, and kept alive by whichever of them is still
    // outstanding.
    auto wait = std::make_shared<Wait>();
    wait->images.resize(cellPaths.size());
    QPointer<QVOpenAnimationTransitionController> weak(this);
    // The wait holds its finish: a strong reference back would keep both (and
    // the thumbnails) alive for good. Whoever calls finish holds the wait.
    wait->finish = [weak, weakWait = std::weak_ptr<Wait>(wait), cellPaths, rects, centre, completion] {
        // Locking keeps the wait alive while the block runs, even if the caller lets go of it.
        const std::shared_ptr<Wait> wait = weakWait.lock();
        if (!wait || wait->done)
            return;
        // Set before anything else, so that a late image or the timer finds the work done and no
        // second set of cells is made.
        wait->done = true;
        if (!weak)
            return;
        // The images may have come before the bound, and then the timer has nothing left to do.
        weak->m_thumbnailBound.cancel();
        QList<QVTransitionCellView*> cells;
        for (qsizetype j = 0; j < cellPaths.size(); ++j) {
            auto* cell = QVMakeView<QVTransitionCellView>();
            weak->m_cellsContainer->addSubview(cell);
            // Each cell starts at its final size around the centre: 120 by 90 around (400, 300)
            // begins at (340, 255). The spring then mostly has to move it.
            const QSizeF size = rects[j].size();
            QVRunNoAnimationBlock([&] {
                cell->setFrame(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size));
            });
            // A cell whose image is missing, failed or late is still made, so its place in the
            // gallery is filled.
            if (!wait->images[j].isNull())
                cell->setOriginalImage(wait->images[j]);
            cells << cell;
        }
        // Cells may be deleted during the delay; weak pointers let the block pass on only those
        // that remain.
        QList<QPointer<QVTransitionCellView>> held(cells.begin(), cells.end());
        weak->m_cellsDelay.start(0.1, weak, [held, completion] {
            QList<QVTransitionCellView*> alive;
            for (const auto& c : held)
                if (c)
                    alive << c;
            completion(alive);
        });
    };
    for (qsizetype i = 0; i < cellPaths.size(); ++i) {
        // A slot without a path gets a cell but no load, so it must not be counted as pending.
        if (cellPaths[i].isEmpty())
            continue;
        // Counted before the load starts, so that a loader answering at once finds its own request
        // in the count.
        ++wait->pending;
        loadThumbnail(cellPaths[i], [wait, i](const QImage& image) {
            // The images, the count and the flag have no lock; they are touched on the main thread
            // alone.
            QVDispatchOnMainThread([wait, i, image] {
                // The bound has passed and the cells exist already, so this image is dropped.
                if (wait->done)
                    return;
                wait->images[i] = image;
                if (--wait->pending == 0)
                    wait->finish();
            });
        });
    }
    // No path to load means no callback would ever come, so the cells are made straight away.
    if (wait->pending == 0)
        wait->finish();
    else
        m_thumbnailBound.start(kThumbnailWaitBound, this, [wait] { wait->finish(); });
}

// Springs each cell from the centre to its rectangle; cells and rectangles are paired by index, up
// to the shorter list.
void QVOpenAnimationTransitionController::animateCells(const QList<QVTransitionCellView*>& cells,
                                                       const QList<QRectF>& rects, Completion completion)
{
    const qsizetype n = std::min(cells.size(), rects.size());
    // Without a last cell nobody would report the end, so it is reported here.
    if (n == 0) {
        if (completion)
            completion(true);
        return;
    }
    for (qsizetype j = 0; j < n; ++j) {
        auto params = QVSpringFrameParams::defaultParams();
        params->setFrame(rects[j]);
        // Only the last cell in the list carries the completion; the others are not waited for. It
        // reports true even if its spring was cut short.
        if (j == n - 1)
            QVAnimateSpringFrame(cells[j], params, [completion](bool, const QRectF&) {
                if (completion)
                    completion(true);
            });
        else
            QVAnimateSpringFrame(cells[j], params);
    }
}

void QVOpenAnimationTransitionController::prepareEndVCWithMode(qint64 mode)
{
    if (QVScreenRef end = endVC()) {
        QVLayerView* endView = end->view();
        // Made transparent before it is embedded, so that it does not show for a moment ahead of
        // its fade.
        QVRunNoAnimationBlock([&] { endView->setAlphaValue(0); });
        QVEmbedInContainer(endView, view());
        view()->layoutSubtreeIfNeeded();
    }
    if (QVTransitionWindow* w = window()) {
        w->setTitleBarVisible(true);
        // The import button belongs to every mode except 0; animateEndVCWithMode reads the
        // window's views after this call.
        w->setShowImportMoreButton(mode != 0);
    }
}

// Fades in the end screen, already embedded and transparent, and then reports to the caller. It
// relies on prepareEndVCWithMode having run.
void QVOpenAnimationTransitionController::animateEndVCWithMode(qint64 mode, Completion completion)
{
    QList<QVLayerView*> views;
    // The import button fades in along with the end screen, except in mode 1, where it is left as
    // it is.
    if (mode != 1 && window())
        if (QVLayerView* import = window()->animatableViews().value(QVVantorelTopBarView::kImportButtonKey).data()) {
            QVRunNoAnimationBlock([&] { import->setAlphaValue(0); });
            views << import;
        }
    if (QVScreenRef end = endVC())
        views << end->view();
    QVAppear(true, true, 0.3, views, [completion] {
        if (completion)
            completion(true);
    });
}

// Sets the order of the whole transition: window, content size, starting places, then the
// animations. Each part reads geometry left by the one before.
void QVOpenAnimationTransitionController::actualTransitionToMode(qint64 mode, Completion completion)
{
    const QSizeF oldSize = prepareWindowForMode(mode);
    // Read after the window was prepared, so this is the final size, while oldSize is the one the
    // user saw last.
    const QSizeF newSize = window() ? window()->frame().size() : view()->bounds().size();
    // The content follows the window's new size before anything is placed.
    QVRunNoAnimationBlock([&] { view()->setFrameSize(newSize); });
    const QRectF initial = initialRect(oldSize, newSize);
    prepareOpenViewForTransitionWithInitialRect(initial);
    prepareTopBarForTransitionWithInitialRect(initial);

    QPointer<QVOpenAnimationTransitionController> weak(this);
    // The common ending of three routes: the controls' fade for mode 1, a gallery without cells,
    // and the last cell's spring. The flag they pass is not used.
    auto endSteps = [weak, mode, completion](bool) {
        if (!weak)
            return;
        weak->prepareEndVCWithMode(mode);
        weak->animateEndVCWithMode(mode, completion);
    };
    if (mode == 1) {
        animateOpenViewBackgroundColor(Qt::black);
        animateOpenViewWithNewSize(newSize, endSteps);
        return;
    }
    // Both a missing delegate and an empty answer leave this without a value, and the cells are
    // then skipped.
    const std::optional<QList<QRectF>> rects =
        delegate() ? delegate()->exportAnimationTransitionCalculateGalleryCellRects(this) : std::nullopt;
    animateOpenViewBackgroundColor(QVUIStyle::themeBGColor());
    // No handler is passed, as the expansion runs beside the cells and does not decide when the
    // end screen comes.
    animateOpenViewWithNewSize(newSize, {});
    if (!rects || rects->isEmpty()) {
        // Nothing to spring into: the end screen comes at once.
        endSteps(true);
        return;
    }
    // Cut to the same cap as in cellSlots, so cells, paths and rectangles have equal counts.
    const QList<QRectF> cellRects = rects->mid(0, kMaximumCells);
    createCells(cellRects, [weak, cellRects, endSteps](QList<QVTransitionCellView*> cells) {
        if (weak)
            weak->animateCells(cells, cellRects, endSteps);
    });
}

// The base clears the animations of the views the screens name. The two title bar buttons come
// from the bar's own dictionary, so they are cleared here before the transition view is detached.
void QVOpenAnimationTransitionController::actualFinishTransitionWithMode(qint64 mode)
{
    QVExportAnimationTransitionController::actualFinishTransitionWithMode(mode);
    if (m_windowButtons)
        m_windowButtons->removeAllAnimations();
    if (m_titleButton)
        m_titleButton->removeAllAnimations();
    view()->removeFromSuperview();
}
