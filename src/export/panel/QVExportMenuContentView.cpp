/*
 * Shows a list of destinations as stacked rows and turns pointer events into a choice. Hover,
 * press and drag all go through highlightRowAt, which keeps at most one row lit; a release reports
 * the lit row's item to the delegate. The list handles the mouse itself and finds rows by their
 * frames.
 */
#include "export/panel/QVExportMenuContentView.h"

namespace {
bool sameItems(const QList<QVExportMenuItem>& a, const QList<QVExportMenuItem>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].title != b[i].title || a[i].imageName != b[i].imageName)
            return false;
    return true;
}
} // namespace

void QVExportMenuContentView::setItems(const QList<QVExportMenuItem>& items)
{
    // The flag tells a list never set from one set to empty, so a first call with no items still
    // goes through.
    if (m_hasItems && sameItems(items, m_items))
        return;
    m_hasItems = true;
    m_items = items;
    // Cleared before the rows go, so it can't point at a deleted one.
    m_highlighted = nullptr;
    for (QVExportMenuItemView* row : std::as_const(m_itemViews)) {
        row->removeFromSuperview();
        row->deleteLater();
    }
    m_itemViews.clear();
    for (const QVExportMenuItem& item : items) {
        auto* row = QVMakeView<QVExportMenuItemView>();
        row->setItem(item);
        addSubview(row);
        m_itemViews.append(row);
    }
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void QVExportMenuContentView::layout()
{
    QVRoundedView::layout();
    // Row i starts at 44 * i: the third row covers 88 to 132.
    for (qsizetype i = 0; i < m_itemViews.size(); ++i)
        m_itemViews[i]->setFrame(QRectF(0, kRowHeight * double(i), bounds().width(), kRowHeight));
}

QVExportMenuItemView* QVExportMenuContentView::itemViewAtScenePoint(const QPointF& point) const
{
    // Row frames are in the list's coordinates, hence the mapping. QRectF::contains counts edges
    // as inside, so a point at exactly y = 44 goes to the upper row.
    for (QVExportMenuItemView* row : m_itemViews)
        if (row->frame().contains(mapFromScene(point)))
            return row;
    return nullptr;
}

void QVExportMenuContentView::highlightRowAt(const QPointF& scenePoint)
{
    QVExportMenuItemView* row = itemViewAtScenePoint(scenePoint);
    if (row == m_highlighted)
        return;
    unhighlightAll();
    if (row)
        row->setHighlighted(true);
    m_highlighted = row;
}

void QVExportMenuContentView::unhighlightAll()
{
    for (QVExportMenuItemView* row : std::as_const(m_itemViews))
        row->setHighlighted(false);
    m_highlighted = nullptr;
}

void QVExportMenuContentView::mouseMoved(QGraphicsSceneHoverEvent* event)
{
    highlightRowAt(event->scenePos());
}

void QVExportMenuContentView::mouseExited(QGraphicsSceneHoverEvent*)
{
    unhighlightAll();
}

void QVExportMenuContentView::mouseDown(QGraphicsSceneMouseEvent* event)
{
    // Taking the press keeps the drag and the release on the list.
    highlightRowAt(event->scenePos());
    event->accept();
}

void QVExportMenuContentView::mouseDragged(QGraphicsSceneMouseEvent* event)
{
    highlightRowAt(event->scenePos());
}

void QVExportMenuContentView::mouseUp(QGraphicsSceneMouseEvent* event)
{
    highlightRowAt(event->scenePos());
    QVExportMenuItemView* row = m_highlighted;
    // A release off the rows chooses nothing.
    if (!row)
        return;
    row->setHighlighted(false);
    m_highlighted = nullptr;
    // Copied, because the delegate may call setItems, which drops this row.
    const QVExportMenuItem item = row->item();
    if (auto* d = delegate())
        d->exportMenuContentViewDidSelectExportMenuItem(this, item);
}
