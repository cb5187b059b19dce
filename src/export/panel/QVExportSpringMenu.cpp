/*
 * Draws a pill that opens into a list and carries its window along. The spring menu base drives
 * the size; each step comes in through onDidAnimateToFrame, which places the bands for that size
 * and then fits the window. The will-begin and did-finish hooks bracket the motion: they set the
 * flags that tell layoutBands where the list stands, cross-fade the two titles, and save and
 * restore the window's frame and resizability. Clicks on the pill and on a row meet in
 * switchAndHandleMenu, which reports to the delegate.
 */
#include "export/panel/QVExportSpringMenu.h"

#include "toolkit/spring/QVViewSpringHelpers.h"
#include "toolkit/views/QVViewExtensions.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"
#include "foundation/QVLog.h"
#include "ui/window/QVWindow.h"

#include <QGuiApplication>

#include <cmath>

namespace {
QVLabel* makeTitle(const QColor& color, double alpha)
{
    auto* label = QVMakeView<QVLabel>();
    label->setTitleColor(color);
    label->setBackgroundColor(Qt::transparent);
    if (auto font = QVLocalizationFontFactory::localizedFont("SF UI Display Heavy", 15))
        label->setFont(*font);
    label->setSpacing(1);
    label->setAlphaValue(alpha);
    return label;
}

bool rightToLeft() { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }

// A press shrinks the collapsed title with scale springs (the scale keys, not
// the transform); at rest it carries neither.
bool isAtRest(const QVLayerView* label)
{
    // The exact comparison with 1.0 works because putAtRest writes exactly 1.0. While this is
    // false, layoutBands leaves the collapsed title's frame alone.
    return label->layerTransform().isIdentity() && label->modelValue("transform.scale.x").toDouble() == 1.0 &&
           label->modelValue("transform.scale.y").toDouble() == 1.0;
}

void putAtRest(QVLayerView* label)
{
    label->removeAllAnimations();
    label->setAnchorPoint(QPointF(0, 0));
    label->setLayerTransform(QMatrix4x4());
    label->setLayerValue("transform.scale.x", 1.0);
    label->setLayerValue("transform.scale.y", 1.0);
}
} // namespace

void QVExportSpringMenu::initialize()
{
    QVSpringMenu::initialize();
    setMouseMoveTrackEnabled(true);
    m_previewWindowFrame = QRectF();
}

void QVExportSpringMenu::addSubviews()
{
    QVSpringMenu::addSubviews();
    contentView()->setTranslatesAutoresizingMaskIntoConstraints(true);
    // The content view starts invisible and its frame is set by layoutBands; onWillBeginExpanding
    // fades it in.
    contentView()->setAlphaValue(0);
    m_collapsedLabel = makeTitle(Qt::black, 1);
    // The label carries the toolkit's size offset; centring keeps the title in the middle of the pill.
    m_collapsedLabel->setAlignment(QVLabel::AlignmentCenter);
    addSubview(m_collapsedLabel);
    m_expandedLabel = makeTitle(QColor::fromRgbF(0.41, 0.41, 0.41), 0);
    m_expandedLabel->setAlignment(rightToLeft() ? QVLabel::AlignmentRight : QVLabel::AlignmentLeft);
    addSubview(m_expandedLabel);
    m_menuContentView = QVMakeView<QVExportMenuContentView>();
    m_menuContentView->setBackgroundColor(Qt::transparent);
    m_menuContentView->setDelegate(this);
    contentView()->addSubview(m_menuContentView);
}

void QVExportSpringMenu::setCollapsedTitle(const QString& title)
{
    m_collapsedLabel->setTitle(title);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void QVExportSpringMenu::setItems(const QList<QVExportMenuItem>& items)
{
    m_menuContentView->setItems(items);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void QVExportSpringMenu::setDelegate(QVExportSpringMenuDelegate* delegate)
{
    // Kept twice: here with its full type for the item report, and in the base class for the
    // callbacks it defines itself.
    m_delegate.reset(delegate);
    QVSpringMenu::setDelegate(delegate);
}

QPointF QVExportSpringMenu::menuAnchor() const
{
    // The bottom trailing corner stays put: the list opens upwards.
    return rightToLeft() ? QPointF(0, 1) : QPointF(1, 1);
}

QSizeF QVExportSpringMenu::contentSizeForState(bool expanded) const
{
    // A list of 260 by 176 opens to 260 by 220, the extra 44 being the bottom band. A title 60
    // wide gives a collapsed pill of 112 by 44.
    if (expanded) {
        const QSizeF list = m_menuContentView->intrinsicContentSize();
        return QSizeF(list.width(), list.height() + collapsedHeight);
    }
    return QSizeF(m_collapsedLabel->intrinsicContentSize().width() + 2 * titleOffset, collapsedHeight);
}

void QVExportSpringMenu::layout()
{
    QVSpringMenu::layout();
    layoutBands(bounds().size());
}

void QVExportSpringMenu::layoutBands(const QSizeF& size)
{
    const double w = size.width();
    const double h = size.height();
    const QSizeF collapsed = m_collapsedLabel->intrinsicContentSize();
    if (isAtRest(m_collapsedLabel))
        m_collapsedLabel->setFrame(QRectF(titleOffset, h - collapsedHeight, collapsed.width(), collapsedHeight));
    const double expandedX = rightToLeft() ? 0 : menuTextOffset;
    m_expandedLabel->setFrame(QRectF(expandedX, h - collapsedHeight, std::max(0.0, w - menuTextOffset), collapsedHeight));

    // A spring step below 44 would give a negative height, so it is cut to 0.
    const double contentHeight = std::max(0.0, std::ceil(h - collapsedHeight));
    contentView()->setFrame(QRectF(0, 0, w, contentHeight));
    const QSizeF list = m_menuContentView->intrinsicContentSize();
    double x = m_pinned ? w - contentOffset : 0;
    // At rest the list stands at 0 when open, or 10 short of the right edge when pinned. While
    // sliding, x follows the open share of the height: from a start of 290, a list of 200 with 100
    // showing stands at 145. The same formula serves both directions, since the share rises on
    // opening and falls on closing. An empty list is left out to avoid dividing by zero.
    if (m_sliding && list.height() > 0) {
        // The list slides in with the size spring's own motion.
        const double progress = contentHeight / list.height();
        x = m_contentInitialX * (1.0 - progress);
    }
    // The list's bottom edge stays on the band below: with 100 of 200 showing, y is -100 and the
    // lower half is visible.
    m_menuContentView->setFrame(QRectF(x, contentHeight - list.height(), list.width(), list.height()));
    if (contentHeight != 0) {
        const double r = cornerRadius();
        m_menuContentView->setRoundParams(
            {QVRectCorner::TopLeft | QVRectCorner::TopRight, QVSMakeCornerRadii(r, r, 0, 0)});
    }
}

bool QVExportSpringMenu::canMoveWindows()
{
    // A prefix test, because Qt has more than one Wayland platform name, such as "wayland-egl".
    return !QGuiApplication::platformName().startsWith("wayland");
}

void QVExportSpringMenu::onWillBeginExpanding()
{
    QVSpringMenu::onWillBeginExpanding();
    // Taken before the first step can grow the window; this is the frame that the close returns
    // to.
    if (QVWindow* w = window())
        m_previewWindowFrame = w->frame();
    QVAppear(m_collapsedLabel, false, true, 0.25);
    QVAppear(m_expandedLabel, true, true, 0.25);
    m_contentInitialX = m_menuContentView->frame().x();
    m_pinned = false;
    m_sliding = true;
    QVAppear(contentView(), true, true, 0.25);
}

void QVExportSpringMenu::onDidAnimateToFrame(const QRectF& r)
{
    // Uses the size of this step rather than bounds(), so the bands and the window follow the same
    // value.
    layoutBands(r.size());
    QVSpringMenu::onDidAnimateToFrame(r);
    growWindowIfNeeded(std::max(0.0, std::ceil(r.height() - collapsedHeight)));
}

void QVExportSpringMenu::growWindowIfNeeded(double contentHeight)
{
    QVWindow* w = window();
    if (!w || !canMoveWindows())
        return;
    const double needed = collapsedHeight + contentHeight + 22;
    const QRectF frame = w->frame();
    // Frames are top-left: growing upwards keeps the bottom edge.
    if (needed > frame.height()) {
        // Content of 200 needs 44 + 200 + 22 = 266. A window 244 high with its bottom at 600 moves
        // its top from 356 to 334. QRectF::bottom() is exactly y plus height, so the bottom edge
        // does not drift.
        w->setFrame(QRectF(frame.x(), frame.bottom() - needed, frame.width(), needed));
    } else if (m_previewWindowFrame.width() > 0 && m_previewWindowFrame.height() > 0 &&
               frame.size() != m_previewWindowFrame.size() && frame.height() > m_previewWindowFrame.height() &&
               frame.height() > needed) {
        // Shrinks with the closing pill, never below the frame it had before.
        const double height = std::max(needed, m_previewWindowFrame.height());
        // With a former height of 200, content of 180 gives 246, and content of 100 needs only 166
        // but stops at 200.
        w->setFrame(QRectF(m_previewWindowFrame.x(), m_previewWindowFrame.bottom() - height, frame.width(), height));
    }
}

void QVExportSpringMenu::onDidFinishExpanding()
{
    m_sliding = false;
    m_pinned = false;
    // The press scaled the collapsed title; it starts the next press from rest.
    putAtRest(m_collapsedLabel);
    // Constraint owners must now lay the pill out at its open size.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    const QList<QVExportMenuItemView*>& rows = m_menuContentView->itemViews();
    const QRectF first = rows.isEmpty() ? QRectF() : rows.first()->mapRectToScene(rows.first()->bounds());
    QVLogDebug("destination menu open: %lld row(s), first row centre at (%.0f, %.0f) of the window",
               qlonglong(rows.size()), first.center().x(), first.center().y());
}

void QVExportSpringMenu::onWillBeginCollapsing()
{
    QVSpringMenu::onWillBeginCollapsing();
    if (QVWindow* w = window()) {
        // Saved here and put back in onDidFinishCollapsing, so a window that was already fixed in
        // size stays so.
        m_savedResizable = w->isResizable();
        w->setResizable(false);
    }
    QVAppear(m_collapsedLabel, true, true, 0.25);
    QVAppear(m_expandedLabel, false, true, 0.25);
    m_contentInitialX = bounds().width() - contentOffset;
    m_sliding = true;
    QVAppear(contentView(), false, true, 0.25);
}

void QVExportSpringMenu::onDidFinishCollapsing()
{
    m_sliding = false;
    m_pinned = true;
    if (QVWindow* w = window()) {
        w->setResizable(m_savedResizable);
        if (canMoveWindows() && !m_previewWindowFrame.isEmpty())
            w->setFrame(m_previewWindowFrame);
    }
    // An empty frame switches off the shrinking branch of growWindowIfNeeded until the next
    // opening.
    m_previewWindowFrame = QRectF();
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void QVExportSpringMenu::actualClickAnimation(const std::shared_ptr<QVSpringSizeScaleParams>& params)
{
    QVSpringMenu::actualClickAnimation(params);
    if (!isExpanded())
        QVAnimateProportionallySizeScaleAndCentering(m_collapsedLabel, params);
}

// Clicking the closed pill opens it, so the callback sees expanded and reports nothing. Clicking
// the open pill closes it and reports QVExportTypeNone; clicking a row closes it and reports that
// row's type. The menu may be destroyed while the spring runs, hence the QPointer.
void QVExportSpringMenu::switchAndHandleMenu(quint64 type)
{
    QPointer<QVExportSpringMenu> self(this);
    switchExpanded([self, type](bool expanded) {
        if (!self || expanded)
            return;
        if (auto* d = self->delegate())
            d->exportSpringMenuDidClickItemWithType(self, type);
    });
}

void QVExportSpringMenu::exportMenuContentViewDidSelectExportMenuItem(QVExportMenuContentView*,
                                                                       const QVExportMenuItem& item)
{
    switchAndHandleMenu(item.type);
}

void QVExportSpringMenu::mouseMoved(QGraphicsSceneHoverEvent* event)
{
    QVSpringMenu::mouseMoved(event);
    // Over the bottom band the list is told that the pointer has left, since that band lies
    // outside the content view's frame.
    if (contentView()->frame().contains(mapFromScene(event->scenePos())))
        m_menuContentView->mouseMoved(event);
    else
        m_menuContentView->mouseExited(event);
}

void QVExportSpringMenu::mouseExited(QGraphicsSceneHoverEvent* event)
{
    QVSpringMenu::mouseExited(event);
    if (isExpanded())
        m_menuContentView->mouseExited(event);
}
