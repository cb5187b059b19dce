/*
 * Carries a mode change from the current screen to the end screen. The constructor picks a
 * transition controller and gives it both screens; animateTransition() lays that controller's view
 * over the window content and runs it, then finishTransition() swaps in the end view, or
 * cancelTransition() puts the start view back. The delegate methods answer the controller with
 * image sizes, paths and gallery cell rectangles, the latter measured on the real gallery screen.
 * When no controller exists for the change, the end screen is handed over at once.
 */
#include "window/transitions/QVExportAnimationHelper.h"

#include "core/QVApp.h"
#include "foundation/QVLog.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "services/QVRunNoAnimationBlock.h"
#include "toolkit/images/QVImageView.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "window/main/QVExportImageDatasource.h"
#include "window/transitions/QVGalleryTransitionMetrics.h"
#include "window/transitions/QVMultiAnimationTransitionController.h"

#include <QPointer>

namespace {

QVExportAnimationHelper::WindowProvider& windowProvider()
{
    // Stays empty until setWindowProvider() is called; the constructor tests for that and then
    // leaves m_window null.
    static QVExportAnimationHelper::WindowProvider provider;
    return provider;
}

QVGalleryTransitionMetrics* metricsOf(const QVScreenRef& vc) { return dynamic_cast<QVGalleryTransitionMetrics*>(vc.get()); }

QVScreenRef galleryOf(QVExportAnimationTransitionController* controller)
{
    if (!controller)
        return nullptr;
    for (const QVScreenRef& vc : {controller->startVC(), controller->endVC()})
        if (dynamic_cast<QVGalleryScreen*>(vc.get()))
            return vc;
    return nullptr;
}

// A rectangle of the gallery's grid in the asking controller's view.
QRectF fromGrid(const QVScreenRef& gallery, QVLayerView* to, const QRectF& rect)
{
    auto* animatable = dynamic_cast<QVExportContainerAnimatable*>(gallery.get());
    QVLayerView* grid =
        animatable ? animatable->animatableViews().value(kQVGalleryViewControllerCollectionViewKey).data() : nullptr;
    // Without a grid or target view the rectangle comes back unmapped, and a null one stays null
    // so that callers can still recognise it.
    if (!grid || !to || rect.isNull())
        return rect;
    return to->mapRectFromItem(grid, rect);
}

} // namespace

void QVExportAnimationHelper::setWindowProvider(WindowProvider provider) { windowProvider() = std::move(provider); }

QVTransitionCoordinatorFactory QVExportAnimationHelper::factory()
{
    return [](QVExportTransition transition, QVExportWindowControllable& wc, QVScreenRef endVC) {
        return std::make_shared<QVExportAnimationHelper>(transition, wc, std::move(endVC));
    };
}

QVExportAnimationHelper::QVExportAnimationHelper(QVExportTransition transition, QVExportWindowControllable& wc,
                                                 QVScreenRef endVC)
    : m_transition(transition), m_wc(&wc)
{
    m_transitionVC = QVExportAnimationTransitionController::transitionControllerWithTransition(transition);
    QVScreenRef end = endVC ? std::move(endVC) : wc.viewControllerForMode(transition.endMode);
    // A start mode with no controller, such as 3, lands here; the end screen is kept for
    // animateTransition() to hand over.
    if (!m_transitionVC) {
        m_endWithoutController = std::move(end);
        return;
    }
    m_transitionVC->setStartVC(wc.currentVC());
    m_transitionVC->setEndVC(std::move(end));
    m_transitionVC->setDelegate(this);
    if (const auto& provider = windowProvider())
        m_window = provider(wc);
    m_transitionVC->setWindow(m_window.get());
}

QVExportAnimationHelper::~QVExportAnimationHelper()
{
    *m_alive = false;
    if (!m_transitionVC)
        return;
    // The controller outlives this object until its deferred deletion, so its pointers to the
    // helper and to m_window, which dies here, are cleared first.
    m_transitionVC->setDelegate(nullptr);
    m_transitionVC->setWindow(nullptr);
    // The window controller drops us from inside the transition's own
    // completion: the controller finishes its clean-up and goes later.
    m_transitionVC.release()->deleteLater();
}

QVScreenRef QVExportAnimationHelper::endVC() const
{
    return m_transitionVC ? m_transitionVC->endVC() : m_endWithoutController;
}

bool QVExportAnimationHelper::isAnimating() const
{
    return m_animating || (m_transitionVC && m_transitionVC->isAnimating());
}

void QVExportAnimationHelper::animateTransition(Completion completion)
{
    if (!m_transitionVC) {
        // No animation exists for this change: the window presents the end screen now.
        if (completion)
            completion(endVC());
        return;
    }
    m_transitionVC->willBeginTransitionToMode(m_transition.endMode);
    QVLayerView* container = m_wc->contentContainer();
    QVLayerView* transitionView = m_transitionVC->view();
    if (container && transitionView->superview() != container) {
        transitionView->removeFromSuperview();
        // From mode 2 to mode 0 the current screen stays in the container during the transition;
        // in other changes it is taken out first.
        if (!(m_transition == QVExportTransitionMake(2, 0)))
            if (QVScreenRef current = m_wc->currentVC(); current && current->isViewLoaded())
                current->view()->removeFromSuperview();
        QVRunNoAnimationBlock([&] { transitionView->setFrame(container->bounds()); });
        QVEmbedInContainer(transitionView, container);
        // Layout is forced now so that makeTransition() starts from settled geometry, not from a
        // pending pass.
        transitionView->setNeedsLayout(true);
        transitionView->layoutSubtreeIfNeeded();
    }
    // Set before makeTransition(), because a completion that ran at once would clear the flag and
    // a later assignment would leave it stuck on.
    m_animating = true;
    QVLogDebug("transition %lld -> %lld started", qlonglong(m_transition.startMode), qlonglong(m_transition.endMode));
    // The token expires when the helper is destroyed, so a late callback can tell before it
    // touches a member.
    std::weak_ptr<bool> alive = m_alive;
    m_transitionVC->makeTransition(m_transition, [this, alive, completion](bool finished) {
        if (alive.expired())
            return;
        QVLogDebug("transition %lld -> %lld ended%s", qlonglong(m_transition.startMode),
                   qlonglong(m_transition.endMode), finished ? "" : " unfinished");
        // The flag is cleared before the completion, which may drop this helper; nothing after
        // that call uses a member.
        m_animating = false;
        if (completion)
            completion(endVC());
    });
}

void QVExportAnimationHelper::finishTransition()
{
    if (!m_transitionVC)
        return;
    m_transitionVC->view()->removeFromSuperview();
    if (QVScreenRef end = endVC(); end && m_wc->contentContainer()) {
        QVEmbedInContainer(end->view(), m_wc->contentContainer());
        // Measuring the gallery cells leaves the gallery's alpha at 0, so the end view has to be
        // made opaque again.
        end->view()->setAlphaValue(1);
    }
    m_transitionVC->didFinishTransitionToMode(m_transition.endMode);
}

void QVExportAnimationHelper::cancelTransition(std::function<void()> completion)
{
    if (!m_transitionVC) {
        if (completion)
            completion();
        return;
    }
    m_animating = true;
    std::weak_ptr<bool> alive = m_alive;
    m_transitionVC->cancelTransition([this, alive, completion](bool) {
        // Unlike in animateTransition(), the caller's completion runs even if the helper has gone;
        // only the clean-up is skipped.
        if (!alive.expired()) {
            m_animating = false;
            m_transitionVC->view()->removeFromSuperview();
            // animateTransition() may have removed the start view, so it is embedded again and
            // made opaque.
            if (QVScreenRef start = m_transitionVC->startVC(); start && m_wc->contentContainer()) {
                QVEmbedInContainer(start->view(), m_wc->contentContainer());
                start->view()->setAlphaValue(1);
            }
        }
        if (completion)
            completion();
    });
}

std::optional<QSizeF> QVExportAnimationHelper::exportAnimationTransitionImageSize(QVExportAnimationTransitionController*)
{
    const QSizeF size = m_wc->firstImageSize();
    if (size.isEmpty())
        return std::nullopt;
    return size;
}

std::optional<QList<QRectF>>
QVExportAnimationHelper::exportAnimationTransitionCalculateGalleryCellRects(QVExportAnimationTransitionController* controller)
{
    QVScreenRef gallery = galleryOf(controller);
    QVGalleryTransitionMetrics* metrics = metricsOf(gallery);
    if (!metrics)
        return std::nullopt;
    // Thumbnail processing and loading are held off for the trial layout and turned back on
    // afterwards, so measuring does not set off that work.
    metrics->setShouldStartProcessingThumbsOnLayout(false);
    metrics->setDisableLoading(true);
    auto* screen = dynamic_cast<QVGalleryScreen*>(gallery.get());
    if (auto* datasource = dynamic_cast<QVGalleryControllerDatasource*>(m_wc))
        if (auto* delegate = dynamic_cast<QVGalleryControllerDelegate*>(m_wc)) {
            screen->setDatasource(datasource);
            screen->setDelegate(delegate);
        }
    QVLayerView* galleryView = gallery->view();
    QVRunNoAnimationBlock([&] { galleryView->setAlphaValue(0); });
    QVEmbedInContainer(galleryView, controller->view());
    galleryView->setNeedsLayout(true);
    controller->view()->layoutSubtreeIfNeeded();
    metrics->setDisableLoading(false);
    metrics->setShouldStartProcessingThumbsOnLayout(true);
    // The cells spring inside a container that starts under the title bar.
    QList<QRectF> rects;
    // At most 16 cells are reported. A cell mapped to y = 50 comes out at 14; null rectangles skip
    // both the mapping and the shift.
    for (const QRectF& r : metrics->cellRects().mid(0, 16))
        rects << (r.isNull() ? r : fromGrid(gallery, controller->view(), r).translated(0, -36));
    galleryView->removeFromSuperview();
    return rects;
}

std::optional<QRectF>
QVExportAnimationHelper::exportAnimationTransitionCalculateGalleryFirstCellRect(QVExportAnimationTransitionController* controller)
{
    QVScreenRef gallery = galleryOf(controller);
    QVGalleryTransitionMetrics* metrics = metricsOf(gallery);
    // A null rectangle, not nullopt, is the answer here, so callers must test the rectangle itself
    // as well.
    if (!metrics)
        return QRectF();
    // Top-left coordinates throughout: the grid's own rectangle, mapped into the transition view.
    const QRectF rect = controller->currentTransition().endMode == 1 ? metrics->lonelyCachedCellRect()
                                                                    : metrics->cellRectForItemAtIndexPath(0, false);
    return fromGrid(gallery, controller->view(), rect);
}

QVLayerView* QVExportAnimationHelper::exportAnimationTransitionCreateGalleryFirstCellPrototype(
    QVExportAnimationTransitionController*)
{
    auto* cell = QVMakeView<QVImageView>(QRectF(0, 0, 100, 100));
    cell->setContentMode(QVImageView::ContentModeAspectFit);
    const QStringList paths = m_wc->tempAnimationPaths();
    if (!paths.isEmpty()) {
        // The load may finish after the prototype is deleted, so the callback checks a weak
        // pointer, and the image is set on the main thread.
        QPointer<QVImageView> weak(cell);
        QVApp::loadImageAtPath(paths.first(), 0, [weak](const QString&, const QImage& image) {
            QVDispatchOnMainThread([weak, image] {
                if (weak)
                    weak->setImage(image);
            });
        });
    }
    return cell;
}

QStringList QVExportAnimationHelper::exportAnimationTransitionGalleryPaths(QVExportAnimationTransitionController*)
{
    // Photos dropped straight into the gallery are all still pending: they fill cells too.
    QStringList paths;
    if (QVExportImageDatasource* storage = m_wc->exportPathStorage()) {
        // With paths a, b and pending b, c the result is a, b, c: stored paths come first, and no
        // pending path is added twice.
        paths = storage->paths();
        for (const QString& pending : storage->pathsWithoutValidation())
            if (!paths.contains(pending))
                paths << pending;
    }
    if (paths.isEmpty())
        paths = m_wc->tempAnimationPaths();
    return paths;
}
