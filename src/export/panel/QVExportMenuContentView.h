#pragma once

#include "export/panel/QVExportMenuItemView.h"
#include "toolkit/views/QVViewVariants.h"
#include "ui/events/QVWeakDelegate.h"

class QVExportMenuContentView;

class QVExportMenuContentViewDelegate : public virtual QVWeakReferenceable {
public:
    virtual void exportMenuContentViewDidSelectExportMenuItem(QVExportMenuContentView*, const QVExportMenuItem&) {}
};

// The destination list: 250 pt wide, one 44 pt row per item. Hover and a
// held press move the highlight; a release on a row chooses it.
class QVExportMenuContentView : public QVRoundedView {
    Q_OBJECT
public:
    using QVRoundedView::QVRoundedView;

    static constexpr double kWidth = 250;
    static constexpr double kRowHeight = 44;
    static constexpr double titleTextOffset() { return QVExportMenuItemView::titleTextOffset(); }

    // Rebuilds the rows unless the list is the same.
    void setItems(const QList<QVExportMenuItem>& items);
    const QList<QVExportMenuItem>& items() const { return m_items; }
    const QList<QVExportMenuItemView*>& itemViews() const { return m_itemViews; }
    QVExportMenuItemView* highlightedItemView() const { return m_highlighted; }

    QVExportMenuContentViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QVExportMenuContentViewDelegate* d) { m_delegate.reset(d); }

    QSizeF intrinsicContentSize() const override { return QSizeF(kWidth, kRowHeight * m_items.size()); }
    void layout() override;
    bool mouseDownCanMoveWindow() const override { return false; }

    // The row under a point in scene coordinates.
    QVExportMenuItemView* itemViewAtScenePoint(const QPointF& point) const;
    void highlightRowAt(const QPointF& scenePoint);
    void unhighlightAll();

    void mouseMoved(QGraphicsSceneHoverEvent* event) override;
    void mouseExited(QGraphicsSceneHoverEvent* event) override;
    void mouseDown(QGraphicsSceneMouseEvent* event) override;
    void mouseDragged(QGraphicsSceneMouseEvent* event) override;
    void mouseUp(QGraphicsSceneMouseEvent* event) override;

private:
    QList<QVExportMenuItem> m_items;
    bool m_hasItems = false;
    QList<QVExportMenuItemView*> m_itemViews;
    QVExportMenuItemView* m_highlighted = nullptr;
    QVWeakDelegate<QVExportMenuContentViewDelegate> m_delegate;
};
