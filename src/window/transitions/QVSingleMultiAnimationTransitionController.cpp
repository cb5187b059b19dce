/*
 * Moves between single image and gallery by animating the four edge constraints and the alpha of
 * the single-image screen, which lies above the gallery. A transition builds and fills the
 * containers and asks the delegate for the first cell's rectangle; the animation turns that
 * rectangle into insets, jumps to its starting state, lays out and starts a group. Cancelling
 * single to gallery runs the opposite animation on the views and rectangle already in place.
 * Overlapping animations share a counter, and a completion is called only when it returns to zero.
 */
#include "window/transitions/QVSingleMultiAnimationTransitionController.h"

#include "services/QVRunNoAnimationBlock.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "window/transitions/QVConstraintAnimationGroup.h"

#include <QGuiApplication>

QVSingleMultiAnimationTransitionController::~QVSingleMultiAnimationTransitionController() = default;

bool QVSingleMultiAnimationTransitionController::isRightToLeft() const
{
    // An explicit false counts as a choice and overrides the application. The direction must not
    // change once configureViews has made the constraints, since their edges are picked only then.
    return m_rightToLeft ? *m_rightToLeft : QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

// A cell at (20, 30) sized 100x80 in a 400x300 view gives top 30, leading 20, bottom 190 and
// trailing 280; right to left gives leading 280 and trailing 20.
QVCellInsets QVSingleMultiAnimationTransitionController::edgeInsetsForCellRect(const QRectF& cell, const QSizeF& size,
                                                                              bool rightToLeft)
{
    // Top-left coordinates: the cell's top is its distance from the top edge.
    const double left = cell.x();
    const double right = size.width() - (cell.x() + cell.width());
    QVCellInsets insets{cell.y(), left, size.height() - (cell.y() + cell.height()), right};
    if (rightToLeft)
        std::swap(insets.leading, insets.trailing);
    return insets;
}

QVCellInsets QVSingleMultiAnimationTransitionController::edgeInsetsForCellRect() const
{
    return edgeInsetsForCellRect(m_cellRect, const_cast<QVSingleMultiAnimationTransitionController*>(this)->view()->bounds().size(),
                                 isRightToLeft());
}

// Mode 2 is the gallery. The start screen's constraints are saved here so that setSingleFullView
// can put them back later; they are dropped once mode 1 has been reached.
void QVSingleMultiAnimationTransitionController::willBeginTransitionToMode(qint64 mode)
{
    QVExportAnimationTransitionController::willBeginTransitionToMode(mode);
    if (mode == 2 && startVC())
        m_startVCRetainedConstraints = startVC()->view()->constraints();
}

void QVSingleMultiAnimationTransitionController::didFinishTransitionToMode(qint64 mode)
{
    QVExportAnimationTransitionController::didFinishTransitionToMode(mode);
    if (mode == 1)
        m_startVCRetainedConstraints.clear();
}

// Each container is made only while its pointer is null, so later transitions reuse the same views
// and constraints.
void QVSingleMultiAnimationTransitionController::configureViews()
{
    QVLayerView* root = view();
    const QRectF frame = root->bounds();
    if (!m_multiViewContainer) {
        m_multiViewContainer = new QVLayerView;
        m_multiViewContainer->setFrame(frame);
        QVEmbedInContainer(m_multiViewContainer, root);
    }
    if (!m_singleViewContainer) {
        m_singleViewContainer = new QVLayerView;
        m_singleViewContainer->setFrame(frame);
        m_singleViewContainer->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(m_singleViewContainer, true, m_multiViewContainer);
        using A = QVLayoutAttribute;
        const QVLayoutRelation eq = QVLayoutRelation::Equal;
        QVLayerView* single = m_singleViewContainer;
        // Our solver has no writing direction: leading is the right edge when mirrored.
        if (!isRightToLeft()) {
            m_leading = QVLayoutConstraint::constraintWithItem(single, A::Left, eq, root, A::Left, 1, 0);
            // The root's edge comes first so that a positive constant moves the edge inwards:
            // trailing 280 in a 400-wide root puts the right edge at 120.
            m_trailing = QVLayoutConstraint::constraintWithItem(root, A::Right, eq, single, A::Right, 1, 0);
        } else {
            m_leading = QVLayoutConstraint::constraintWithItem(root, A::Right, eq, single, A::Right, 1, 0);
            m_trailing = QVLayoutConstraint::constraintWithItem(single, A::Left, eq, root, A::Left, 1, 0);
        }
        m_top = QVLayoutConstraint::constraintWithItem(single, A::Top, eq, root, A::Top, 1, 0);
        m_bottom = QVLayoutConstraint::constraintWithItem(root, A::Bottom, eq, single, A::Bottom, 1, 0);
        root->addConstraints({m_leading, m_trailing, m_top, m_bottom});
    }
}

void QVSingleMultiAnimationTransitionController::setMultiView(QVLayerView* v)
{
    if (m_multiView && m_multiView != v)
        m_multiView->removeFromSuperview();
    m_multiView = v;
    if (!v || !m_multiViewContainer)
        return;
    QVEmbedInContainer(v, m_multiViewContainer);
    // Lays the gallery out before prepareForTransition asks the delegate for the first cell's
    // rectangle.
    if (currentTransition().endMode == 2)
        view()->layoutSubtreeIfNeeded();
}

void QVSingleMultiAnimationTransitionController::setSingleSmallView(QVLayerView* v)
{
    if (m_singleSmallView && m_singleSmallView != v)
        m_singleSmallView->removeFromSuperview();
    m_singleSmallView = v;
    if (!v || !m_singleViewContainer)
        return;
    v->removeFromSuperview();
    // The full screen is named as the sibling to go below only if it already sits in this
    // container. setSingleFullView adds on top, so either order of calls leaves the small picture
    // underneath.
    m_singleViewContainer->addSubview(v, false, m_singleFullView && m_singleFullView->superview() == m_singleViewContainer
                                                    ? m_singleFullView.data()
                                                    : nullptr);
    QVEmbedInContainer(v, m_singleViewContainer);
}

void QVSingleMultiAnimationTransitionController::setSingleFullView(QVLayerView* v)
{
    if (m_singleFullView && m_singleFullView != v)
        m_singleFullView->removeFromSuperview();
    m_singleFullView = v;
    if (!v || !m_singleViewContainer)
        return;
    v->removeFromSuperview();
    m_singleViewContainer->addSubview(v, true, nullptr);
    QVEmbedInContainer(v, m_singleViewContainer);
    // Restores the saved constraints only on a view that has none, so they are not added twice.
    if (v->constraints().isEmpty() && !m_startVCRetainedConstraints.isEmpty())
        v->addConstraints(m_startVCRetainedConstraints);
}

void QVSingleMultiAnimationTransitionController::prepareForTransition()
{
    // The containers must exist first: without them the setters below only store the view and do
    // not embed it.
    configureViews();
    if (delegate())
        if (QVLayerView* prototype = delegate()->exportAnimationTransitionCreateGalleryFirstCellPrototype(this))
            setSingleSmallView(prototype);
    if (QVScreenRef single = singleVC())
        setSingleFullView(single->view());
    if (QVScreenRef gallery = multiVC())
        setMultiView(gallery->view());
    // Without a rectangle from the delegate the previous one stays. If none was ever set, the
    // empty default shrinks the screen to nothing in the top-left corner.
    if (delegate())
        if (const std::optional<QRectF> rect = delegate()->exportAnimationTransitionCalculateGalleryFirstCellRect(this))
            m_cellRect = *rect;
}

void QVSingleMultiAnimationTransitionController::setConstants(const QVCellInsets& insets)
{
    if (!m_leading)
        return;
    m_leading->setConstant(insets.leading);
    m_trailing->setConstant(insets.trailing);
    m_top->setConstant(insets.top);
    m_bottom->setConstant(insets.bottom);
}

void QVSingleMultiAnimationTransitionController::animateTransition(double fullAlpha, const QVCellInsets& insets,
                                                                    std::function<void()> completion)
{
    // Counted before the stop: the old completion takes 2 down to 1 and stays silent, and the new
    // one reaches 0 and reports. Counting afterwards would let the stopped animation report as if
    // it were the last.
    ++m_animCount;
    // A group already running ends here; its completion finds this one counted.
    if (auto running = std::move(m_runningGroup))
        running->stop();
    auto group = QVConstraintAnimationGroup::make(kDuration);
    group->setLayoutRoot(view());
    group->animateAlpha(m_singleFullView, fullAlpha);
    group->animateConstant(m_leading, insets.leading);
    group->animateConstant(m_trailing, insets.trailing);
    group->animateConstant(m_bottom, insets.bottom);
    group->animateConstant(m_top, insets.top);
    m_runningGroup = group;
    QPointer<QVSingleMultiAnimationTransitionController> weak(this);
    group->start([weak, completion] {
        if (!weak)
            return;
        if (--weak->m_animCount == 0) {
            // Cleared before the completion runs, because that may start another animation and
            // store its group here.
            weak->m_runningGroup.reset();
            if (completion)
                completion();
        }
    });
}

void QVSingleMultiAnimationTransitionController::startAnimationFromSingletoMultiModeWithCompletionHandler(
    std::function<void()> completion)
{
    const QVCellInsets insets = edgeInsetsForCellRect();
    setConstants({});
    QVRunNoAnimationBlock([&] {
        if (m_singleFullView)
            m_singleFullView->setAlphaValue(1);
    });
    // Applies the zero insets now, so that the shrinking begins from the whole view.
    view()->layoutSubtreeIfNeeded();
    animateTransition(0, insets, std::move(completion));
}

void QVSingleMultiAnimationTransitionController::animateFromMultiToSingleModeWithCompletionHandler(
    std::function<void()> completion)
{
    // Growth starts from the cell's frame at alpha 0 even when cancelling, however far the
    // shrinking had got.
    const QVCellInsets insets = edgeInsetsForCellRect();
    setConstants(insets);
    QVRunNoAnimationBlock([&] {
        if (m_singleFullView)
            m_singleFullView->setAlphaValue(0);
    });
    view()->layoutSubtreeIfNeeded();
    animateTransition(1, {}, std::move(completion));
}

void QVSingleMultiAnimationTransitionController::actualTransitionToMode(qint64 mode, Completion completion)
{
    prepareForTransition();
    auto done = [completion] {
        if (completion)
            completion(true);
    };
    if (mode == 1)
        animateFromMultiToSingleModeWithCompletionHandler(done);
    else
        startAnimationFromSingletoMultiModeWithCompletionHandler(done);
}

// Only 1 to 2 is animated back; other transitions report true at once, with nothing moved.
void QVSingleMultiAnimationTransitionController::actualCancel(QVExportTransition transition, Completion completion)
{
    if (transition == QVExportTransitionMake(1, 2)) {
        cancelAnimationFromSingletoMultiModeWithCompletionHandler([completion] {
            if (completion)
                completion(true);
        });
        return;
    }
    if (completion)
        completion(true);
}
