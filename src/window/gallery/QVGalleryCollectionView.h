#pragma once

#include "toolkit/views/QVView.h"
#include "window/gallery/QVGalleryFlowLayout.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class QVGalleryCollectionView;
class QVGallerySlide;

using QVItemSet = QSet<qint64>;

// The grid's data source and delegate (section 0 only; items are indexes).
class QVGalleryCollectionViewDataSource {
public:
    virtual ~QVGalleryCollectionViewDataSource() = default;
    virtual qint64 numberOfItemsInSection(QVGalleryCollectionView* view) = 0;
    // Made with makeItemWithIdentifier(); the grid keeps and reuses it.
    virtual QVGallerySlide* itemForRepresentedObjectAtIndexPath(QVGalleryCollectionView* view, qint64 item) = 0;
    virtual void didEndDisplayingItem(QVGalleryCollectionView*, QVGallerySlide*, qint64) {}
    virtual void didSelectItemsAtIndexPaths(QVGalleryCollectionView*, const QVItemSet&) {}
    // Answers the items that may really be deselected.
    virtual QVItemSet shouldDeselectItemsAtIndexPaths(QVGalleryCollectionView*, const QVItemSet& items) { return items; }
    virtual void didDeselectItemsAtIndexPaths(QVGalleryCollectionView*, const QVItemSet&) {}
    // A right click; the selection has been brought to the clicked item.
    virtual void menuRequested(QVGalleryCollectionView*, const QPointF& /*screenPos*/) {}
};

// The gallery grid: only the items whose slots meet the visible rectangle
// exist; an item that scrolls away is told to the data source and its slide
// goes back to a pool for the next vended item. Scrolls vertically (wheel and
// scroller knob). While not enabled it takes no mouse at all.
// Main thread only.
class QVGalleryCollectionView : public QVView {
    Q_OBJECT
public:
    static constexpr qint64 kMaxCellRects = 16;

    using QVView::QVView;
    ~QVGalleryCollectionView() override;
    void initialize() override;

    void setDataSource(QVGalleryCollectionViewDataSource* source) { m_dataSource = source; }
    QVGalleryFlowLayout* collectionViewLayout() const { return m_layout.get(); }
    void setCollectionViewLayout(std::unique_ptr<QVGalleryFlowLayout> layout);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isScrollingEnabled() const { return m_scrollingEnabled; }
    void setScrollingEnabled(bool enabled) { m_scrollingEnabled = enabled; }
    bool hasVerticalScroller() const { return m_hasScroller; }
    void setHasVerticalScroller(bool has) { m_hasScroller = has, update(); }

    // A reused slide (prepared for reuse) or a new one with a new cell.
    QVGallerySlide* makeItemWithIdentifier(const QString& identifier, qint64 item);

    qint64 numberOfItems() const { return m_count; }
    void reloadData();
    void reloadItemsAtIndexPaths(const QVItemSet& items);
    void insertItemsAtIndexPaths(const QVItemSet& items);
    void deleteItemsAtIndexPaths(const QVItemSet& items);
    // Runs the changes, then the completion with finished = true.
    void performBatchUpdates(const std::function<void()>& updates, const std::function<void(bool)>& completion);

    // Visible items by index, and the slide of one (null when off screen).
    QList<QVGallerySlide*> visibleItems() const;
    QVGallerySlide* itemAtIndexPath(qint64 item) const;
    std::optional<qint64> indexPathForItem(const QVGallerySlide* slide) const;
    std::optional<qint64> indexPathForItemAtPoint(const QPointF& pointInView) const;

    QVItemSet selectionIndexPaths() const { return m_selection; }
    // Without telling the data source, as the platform's setter does.
    void setSelectionIndexPaths(const QVItemSet& items);
    void selectItemsAtIndexPaths(const QVItemSet& items);
    void deselectAll();
    bool allowsMultipleSelection() const { return true; }

    // The modifiers of the click being handled (empty outside one).
    Qt::KeyboardModifiers currentEventModifiers() const { return m_currentModifiers; }
    // What a press on an item does: selection by the modifiers, then the slide's own press.
    void clickItem(qint64 item, Qt::KeyboardModifiers modifiers, int clickCount = 1);

    // Geometry for the screen transitions, in this view's coordinates.
    QList<QRectF> cellRects() const;
    QRectF cellRectForItem(const QVGallerySlide* slide, bool reverseCoordinateSpace = false) const;
    QRectF cellRectForItemAtIndexPath(qint64 item, bool reverseCoordinateSpace) const;

    double contentOffset() const { return m_offset; }
    void scrollToOffset(double offset);
    // Brings the items into view, to the nearer of the top or bottom edge.
    void scrollToItems(const QVItemSet& items);
    double maximumOffset() const;

    QVLayerView* hitTest(const QPointF& pointInSuperview) override;
    void setFrame(const QRectF& frame) override;
    // Lays the visible items out again (after a layout invalidation).
    void tile();

protected:
    bool acceptsMouseEvents() const override { return m_enabled && QVView::acceptsMouseEvents(); }
    void mouseDown(QGraphicsSceneMouseEvent* event) override;
    void mouseUp(QGraphicsSceneMouseEvent* event) override;
    void mouseDragged(QGraphicsSceneMouseEvent* event) override;
    void rightMouseDown(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    void endDisplaying(qint64 item, QVGallerySlide* slide);
    void applySelectionToSlides();
    void removeAllVisible();
    QRectF knobRect() const;

    QVGalleryCollectionViewDataSource* m_dataSource = nullptr;
    std::unique_ptr<QVGalleryFlowLayout> m_layout;
    QVLayerView* m_documentView = nullptr;
    QHash<qint64, QVGallerySlide*> m_visible;
    QList<QVGallerySlide*> m_reusePool;
    QList<QVGallerySlide*> m_allSlides;
    QVItemSet m_selection;
    qint64 m_count = 0;
    double m_offset = 0;
    bool m_enabled = true;
    bool m_scrollingEnabled = true;
    bool m_hasScroller = true;
    bool m_tiling = false;
    bool m_draggingKnob = false;
    double m_knobGrab = 0;
    Qt::KeyboardModifiers m_currentModifiers;
};
