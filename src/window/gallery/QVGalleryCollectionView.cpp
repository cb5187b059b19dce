/*
 * Shows a vertically scrolling grid that keeps slides only for the items in view. A new layout or
 * frame, a changed offset, a reload, an insertion or a deletion ends in tile(), which asks the
 * layout for the slots in view, retires slides that left and has the data source vend the missing
 * ones. The selection is held by index, apart from the slides, so it survives scrolling. Cells sit
 * in document coordinates and the document view is shifted up by the offset, so a point in the
 * view needs the offset added before it is compared with a cell.
 */
#include "window/gallery/QVGalleryCollectionView.h"

#include "window/gallery/QVGallerySlide.h"
#include "window/gallery/QVPreviewCollectionViewCell.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>

#include <algorithm>

namespace {
constexpr double kScrollerWidth = 4;
constexpr double kScrollerCornerRadius = 5;
constexpr double kWheelStep = 0.5; // points per wheel unit (120 units a notch)
} // namespace

QVGalleryCollectionView::~QVGalleryCollectionView() = default;

void QVGalleryCollectionView::initialize()
{
    QVView::initialize();
    // Cells partly scrolled out must not draw outside the grid.
    setMasksToBounds(true);
    m_documentView = new QVLayerView(this);
    auto* knob = QVMakeView<QVView>();
    // tile() finds the knob by this name among the direct children, so both strings must stay
    // equal.
    knob->setObjectName(QStringLiteral("scrollerKnob"));
    knob->setBackgroundColor(QColor(57, 62, 68));
    knob->setCornerRadius(kScrollerCornerRadius);
    // Presses pass through the knob to the grid, which tests knobRect() and runs the drag itself.
    knob->setUserInteractionEnabled(false);
    knob->setZValue(1e6);
    addSubview(knob);
    knob->setHidden(true);
    m_enabled = true;
}

// The grid owns the layout, so pointers taken earlier from collectionViewLayout() die here.
void QVGalleryCollectionView::setCollectionViewLayout(std::unique_ptr<QVGalleryFlowLayout> layout)
{
    m_layout = std::move(layout);
    tile();
}

void QVGalleryCollectionView::setFrame(const QRectF& frame)
{
    QVView::setFrame(frame);
    tile();
}

// Takes the last retired slide, or builds a new cell when the pool is empty. The slide is not yet
// in m_visible: tile() enters it once the data source returns it. The identifier is ignored, so
// all slides share one pool.
QVGallerySlide* QVGalleryCollectionView::makeItemWithIdentifier(const QString& identifier, qint64 item)
{
    Q_UNUSED(identifier);
    QVGallerySlide* slide = nullptr;
    if (!m_reusePool.isEmpty()) {
        slide = m_reusePool.takeLast();
        slide->cell()->prepareForReuse();
    } else {
        auto* cell = QVMakeView<QVPreviewCollectionViewCell>();
        m_documentView->addSubview(cell);
        slide = new QVGallerySlide(cell, this);
        m_allSlides.append(slide);
    }
    slide->setRepresentedItem(item);
    slide->cell()->setHidden(false);
    return slide;
}

// Callers take the slide out of m_visible first, so that no slide is both on screen and free for
// reuse.
void QVGalleryCollectionView::endDisplaying(qint64 item, QVGallerySlide* slide)
{
    // The data source reads what the cell showed before it is cleared.
    if (m_dataSource)
        m_dataSource->didEndDisplayingItem(this, slide, item);
    slide->setSelected(false);
    slide->setHighlightState(0);
    slide->cell()->prepareForReuse();
    slide->cell()->setHidden(true);
    slide->setRepresentedItem(-1);
    m_reusePool.append(slide);
}

void QVGalleryCollectionView::removeAllVisible()
{
    // The map is emptied before the callbacks run, so a data source that queries the grid from
    // them meets no retired slide.
    const auto visible = m_visible;
    m_visible.clear();
    for (auto it = visible.begin(); it != visible.end(); ++it)
        endDisplaying(it.key(), it.value());
}

// Retires even the slides whose items stay, so each cell in view is vended afresh. Selected
// indexes past the new count go without a callback: with 5 items left, {2, 7} becomes {2}.
void QVGalleryCollectionView::reloadData()
{
    removeAllVisible();
    m_count = m_dataSource ? std::max<qint64>(0, m_dataSource->numberOfItemsInSection(this)) : 0;
    QVItemSet kept;
    for (qint64 i : std::as_const(m_selection))
        if (i < m_count)
            kept.insert(i);
    m_selection = kept;
    if (m_layout)
        m_layout->invalidateLayout();
    tile();
}

// Only items on screen have a slide to retire; tile() then finds them missing and asks the data
// source again. The others are vended anew when they scroll in.
void QVGalleryCollectionView::reloadItemsAtIndexPaths(const QVItemSet& items)
{
    for (qint64 i : items) {
        if (QVGallerySlide* slide = m_visible.take(i))
            endDisplaying(i, slide);
    }
    tile();
}

// The indexes are those the new items have after the insertion, and the data source must already
// count them. Existing slides are renumbered, not rebuilt.
void QVGalleryCollectionView::insertItemsAtIndexPaths(const QVItemSet& items)
{
    QList<qint64> sorted(items.begin(), items.end());
    std::sort(sorted.begin(), sorted.end());
    // Needs ascending order, since each inserted index at or below the running one pushes it up.
    // With {1, 3} inserted, old 0 stays 0, old 1 becomes 2, and old 2 becomes 3 and then 4.
    auto remap = [&sorted](qint64 old) {
        qint64 n = old;
        for (qint64 inserted : sorted)
            if (inserted <= n)
                ++n;
        return n;
    };
    QHash<qint64, QVGallerySlide*> moved;
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it) {
        moved.insert(remap(it.key()), it.value());
        it.value()->setRepresentedItem(remap(it.key()));
    }
    m_visible = moved;
    QVItemSet selection;
    for (qint64 i : std::as_const(m_selection))
        selection.insert(remap(i));
    m_selection = selection;
    m_count = m_dataSource ? m_dataSource->numberOfItemsInSection(this) : m_count + sorted.size();
    if (m_layout)
        m_layout->invalidateLayout();
    tile();
}

// The indexes are those from before the deletion, and the data source must already have dropped
// the items, because its count is read again below.
void QVGalleryCollectionView::deleteItemsAtIndexPaths(const QVItemSet& items)
{
    // With {1, 3} deleted, old 4 has two deleted items before it and becomes 2.
    auto remap = [&items](qint64 old) {
        qint64 before = 0;
        for (qint64 deleted : items)
            if (deleted < old)
                ++before;
        return old - before;
    };
    // Old and new indexes overlap, so renumbered slides are gathered in a separate map instead of
    // being moved within the old one.
    QHash<qint64, QVGallerySlide*> kept;
    const auto visible = m_visible;
    m_visible.clear();
    for (auto it = visible.begin(); it != visible.end(); ++it) {
        if (items.contains(it.key())) {
            endDisplaying(it.key(), it.value());
        } else {
            kept.insert(remap(it.key()), it.value());
            it.value()->setRepresentedItem(remap(it.key()));
        }
    }
    m_visible = kept;
    QVItemSet selection;
    for (qint64 i : std::as_const(m_selection))
        if (!items.contains(i))
            selection.insert(remap(i));
    m_selection = selection;
    m_count = m_dataSource ? m_dataSource->numberOfItemsInSection(this) : std::max<qint64>(0, m_count - items.size());
    if (m_layout)
        m_layout->invalidateLayout();
    tile();
}

// Each change tiles on its own as it is made, so the indexes of a later change refer to the grid
// as the earlier one left it. The completion runs before this returns.
void QVGalleryCollectionView::performBatchUpdates(const std::function<void()>& updates,
                                                  const std::function<void(bool)>& completion)
{
    if (updates)
        updates();
    if (completion)
        completion(true);
}

// Never below 0, which also keeps the bounds given to std::clamp in order when the content is
// shorter than the view.
double QVGalleryCollectionView::maximumOffset() const
{
    if (!m_layout)
        return 0;
    return std::max(0.0, m_layout->collectionViewContentSize().height() - bounds().height());
}

void QVGalleryCollectionView::scrollToOffset(double offset)
{
    const double clamped = std::clamp(offset, 0.0, maximumOffset());
    // An unchanged offset does no layout; call tile() directly when one is needed anyway.
    if (clamped == m_offset)
        return;
    m_offset = clamped;
    tile();
}

// Works on the span from the topmost to the bottommost slot and stays put when all of it is in
// view. With offset 500 and height 400, a span from 1000 to 1100 scrolls to 700 plus the inset. A
// span that overflows both edges is aligned at its top.
void QVGalleryCollectionView::scrollToItems(const QVItemSet& items)
{
    if (items.isEmpty() || !m_layout)
        return;
    double top = 1e300, bottom = -1e300;
    for (qint64 i : items) {
        const QRectF slot = m_layout->slotFrameForItem(i);
        top = std::min(top, slot.top());
        bottom = std::max(bottom, slot.bottom());
    }
    const double height = bounds().height();
    if (top >= m_offset && bottom <= m_offset + height)
        return;
    // The nearer edge: items above come in at the top, items below at the bottom.
    if (top < m_offset)
        scrollToOffset(top - QVGalleryFlowLayout::kInset);
    else
        scrollToOffset(bottom + QVGalleryFlowLayout::kInset - height);
}

void QVGalleryCollectionView::tile()
{
    // Data source callbacks below can lead back here; a nested pass would change m_visible under
    // the loops, so it is turned away.
    if (m_tiling || !m_layout || !m_documentView)
        return;
    m_tiling = true;
    const QSizeF size = bounds().size();
    m_layout->setItemCount(m_count);
    m_layout->setCollectionWidth(size.width());
    m_layout->prepareLayout();
    // The content may have shrunk: an offset of 1800 with a new maximum of 1200 has to drop to
    // 1200 before the visible rectangle is taken.
    m_offset = std::clamp(m_offset, 0.0, maximumOffset());
    const QRectF visibleRect(0, m_offset, size.width(), size.height());
    const QList<QVGalleryFlowLayout::Attributes> attributes =
        size.isEmpty() ? QList<QVGalleryFlowLayout::Attributes>() : m_layout->layoutAttributesForElementsInRect(visibleRect);
    QSet<qint64> shown;
    for (const auto& a : attributes)
        shown.insert(a.item);
    const auto visible = m_visible;
    // Retiring comes before vending, so slides that scroll out serve the items scrolling in during
    // the same pass.
    for (auto it = visible.begin(); it != visible.end(); ++it) {
        if (!shown.contains(it.key())) {
            m_visible.remove(it.key());
            endDisplaying(it.key(), it.value());
        }
    }
    for (const auto& a : attributes) {
        QVGallerySlide* slide = m_visible.value(a.item);
        if (!slide && m_dataSource) {
            slide = m_dataSource->itemForRepresentedObjectAtIndexPath(this, a.item);
            // An item without a slide stays blank and is asked for again on the next pass.
            if (!slide)
                continue;
            m_visible.insert(a.item, slide);
        }
        if (!slide)
            continue;
        // Repeated for slides that stayed, as their frame or selection may have changed.
        slide->setRepresentedItem(a.item);
        slide->setSelected(m_selection.contains(a.item));
        slide->cell()->setFrame(a.frame);
        slide->cell()->setZValue(double(a.zIndex));
    }
    // Moving this one view scrolls all cells together.
    m_documentView->setFrame(QRectF(0, -m_offset, size.width(), std::max(size.height(), m_layout->collectionViewContentSize().height())));
    if (auto* knob = findChild<QVView*>(QStringLiteral("scrollerKnob"), Qt::FindDirectChildrenOnly)) {
        const QRectF k = knobRect();
        knob->setHidden(!m_hasScroller || k.isEmpty());
        if (!k.isEmpty())
            knob->setFrame(k);
    }
    m_tiling = false;
}

// The knob's share of the height equals the visible share of the content, with a minimum of 20. At
// height 600 and content 2400 it is 150 tall, and offset 900 of 1800 puts it at 450 * 0.5 = 225.
// Content that fits returns an empty rectangle, which also avoids dividing by a zero maximum
// offset.
QRectF QVGalleryCollectionView::knobRect() const
{
    const double content = m_layout ? m_layout->collectionViewContentSize().height() : 0;
    const double height = bounds().height();
    if (content <= height || height <= 0)
        return QRectF();
    const double knobHeight = std::max(20.0, height * height / content);
    const double y = (height - knobHeight) * (m_offset / maximumOffset());
    return QRectF(bounds().width() - kScrollerWidth - 2, y, kScrollerWidth, knobHeight);
}

QList<QVGallerySlide*> QVGalleryCollectionView::visibleItems() const
{
    // The hash has no order, so the keys are sorted to give the slides in item order.
    QList<qint64> keys = m_visible.keys();
    std::sort(keys.begin(), keys.end());
    QList<QVGallerySlide*> items;
    for (qint64 k : keys)
        items.append(m_visible.value(k));
    return items;
}

QVGallerySlide* QVGalleryCollectionView::itemAtIndexPath(qint64 item) const
{
    return m_visible.value(item);
}

// Searches the slides on screen only; a pooled slide gives nullopt.
std::optional<qint64> QVGalleryCollectionView::indexPathForItem(const QVGallerySlide* slide) const
{
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it)
        if (it.value() == slide)
            return it.key();
    return std::nullopt;
}

std::optional<qint64> QVGalleryCollectionView::indexPathForItemAtPoint(const QPointF& pointInView) const
{
    // At offset 300 a point at y 50 is compared with the cells at y 350.
    const QPointF document(pointInView.x(), pointInView.y() + m_offset);
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it)
        if (it.value()->cell()->frame().contains(document))
            return it.key();
    return std::nullopt;
}

void QVGalleryCollectionView::applySelectionToSlides()
{
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it)
        it.value()->setSelected(m_selection.contains(it.key()));
}

// Drops indexes outside 0 to count - 1. Slides on screen are updated now, the rest get their state
// when tile() vends them.
void QVGalleryCollectionView::setSelectionIndexPaths(const QVItemSet& items)
{
    QVItemSet valid;
    for (qint64 i : items)
        if (i >= 0 && i < m_count)
            valid.insert(i);
    m_selection = valid;
    applySelectionToSlides();
}

void QVGalleryCollectionView::selectItemsAtIndexPaths(const QVItemSet& items)
{
    setSelectionIndexPaths(m_selection | items);
}

// Unlike a click, this does not ask the data source for permission; it reports the old selection
// once it is cleared.
void QVGalleryCollectionView::deselectAll()
{
    const QVItemSet was = m_selection;
    m_selection.clear();
    applySelectionToSlides();
    if (!was.isEmpty() && m_dataSource)
        m_dataSource->didDeselectItemsAtIndexPaths(this, was);
}

// With Control or Shift the item is toggled; Shift selects no range. A plain click leaves the item
// as the whole selection, apart from items the data source refuses to deselect.
void QVGalleryCollectionView::clickItem(qint64 item, Qt::KeyboardModifiers modifiers, int clickCount)
{
    if (item < 0 || item >= m_count)
        return;
    // Held for the callbacks made below, which read it through currentEventModifiers(), and
    // cleared at the end.
    m_currentModifiers = modifiers;
    const bool extending = modifiers & (Qt::ControlModifier | Qt::ShiftModifier);
    auto deselect = [this](const QVItemSet& wanted) {
        const QVItemSet allowed = m_dataSource ? m_dataSource->shouldDeselectItemsAtIndexPaths(this, wanted) : wanted;
        if (allowed.isEmpty())
            return;
        // The selection and the slides change before the data source is told, so its callback
        // reads the new state.
        m_selection -= allowed;
        applySelectionToSlides();
        if (m_dataSource)
            m_dataSource->didDeselectItemsAtIndexPaths(this, allowed);
    };
    auto select = [this](qint64 i) {
        m_selection.insert(i);
        applySelectionToSlides();
        if (m_dataSource)
            m_dataSource->didSelectItemsAtIndexPaths(this, {i});
    };
    // The second press of a plain double click leaves the selection alone as long as the item is
    // still selected.
    if (extending) {
        if (m_selection.contains(item))
            deselect({item});
        else
            select(item);
    } else if (clickCount < 2 || !m_selection.contains(item)) {
        // With {2, 5} selected, a plain click on 5 deselects only 2 and sends no select callback
        // for 5.
        QVItemSet others = m_selection;
        others.remove(item);
        if (!others.isEmpty())
            deselect(others);
        if (!m_selection.contains(item))
            select(item);
    }
    // Looked up after the callbacks, which may have changed what is on screen; an item out of view
    // has no slide to press.
    if (QVGallerySlide* slide = m_visible.value(item))
        slide->mouseDown(clickCount);
    m_currentModifiers = {};
}

void QVGalleryCollectionView::mouseDown(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    const QRectF knob = knobRect();
    // The knob is tested before the cells, and 4 extra points on each side make its 4 point width
    // a 12 point target.
    if (!knob.isEmpty() && knob.adjusted(-4, 0, 4, 0).contains(event->pos())) {
        m_draggingKnob = true;
        // Remembers where the knob was gripped, so that it does not jump to the pointer when the
        // drag starts.
        m_knobGrab = event->pos().y() - knob.top();
        return;
    }
    if (const auto item = indexPathForItemAtPoint(event->pos()))
        clickItem(*item, event->modifiers(), 1);
    else if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) && !m_selection.isEmpty()) {
        // A plain press between the cells clears the selection, except for what the data source
        // keeps.
        const QVItemSet allowed = m_dataSource ? m_dataSource->shouldDeselectItemsAtIndexPaths(this, m_selection) : m_selection;
        m_selection -= allowed;
        applySelectionToSlides();
        if (m_dataSource && !allowed.isEmpty())
            m_dataSource->didDeselectItemsAtIndexPaths(this, allowed);
    }
}

void QVGalleryCollectionView::mouseDragged(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    if (!m_draggingKnob)
        return;
    const QRectF knob = knobRect();
    const double travel = bounds().height() - knob.height();
    // Reverses the sum in knobRect(): with travel 450, maximum 1800 and a grip at 30, a pointer at
    // y 255 gives 225 / 450 * 1800 = 900.
    if (travel > 0)
        scrollToOffset((event->pos().y() - m_knobGrab) / travel * maximumOffset());
}

void QVGalleryCollectionView::mouseUp(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    m_draggingKnob = false;
}

void QVGalleryCollectionView::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // Qt delivers the second press here instead of as an ordinary press, so the button and the
    // enabled state are checked on the spot.
    if (!acceptsMouseEvents() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (const auto item = indexPathForItemAtPoint(event->pos()))
        clickItem(*item, event->modifiers(), 2);
}

void QVGalleryCollectionView::rightMouseDown(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    // An item outside the selection becomes the selection first, whatever keys are held; one
    // inside it keeps the whole selection for the menu.
    if (const auto item = indexPathForItemAtPoint(event->pos()); item && !m_selection.contains(*item))
        clickItem(*item, Qt::NoModifier, 1);
    if (m_dataSource)
        m_dataSource->menuRequested(this, event->screenPos());
}

void QVGalleryCollectionView::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    if (!m_enabled || !m_scrollingEnabled) {
        // An ignored wheel event goes on to the items beneath.
        event->ignore();
        return;
    }
    event->accept();
    // A positive delta moves towards the top: a notch of 120 lowers the offset by 60 points.
    scrollToOffset(m_offset - event->delta() * kWheelStep);
}

QVLayerView* QVGalleryCollectionView::hitTest(const QPointF& pointInSuperview)
{
    // A disabled grid is passed over here, so the search can go on to views behind it.
    if (!m_enabled)
        return nullptr;
    return QVView::hitTest(pointInSuperview);
}

QList<QRectF> QVGalleryCollectionView::cellRects() const
{
    QList<QRectF> rects;
    const qint64 n = std::min<qint64>(m_visible.size(), kMaxCellRects);
    for (qint64 i = 0; i < n; ++i) {
        const QVGallerySlide* slide = m_visible.value(i);
        rects.append(slide ? cellRectForItem(slide) : QRectF());
    }
    return rects;
}

QRectF QVGalleryCollectionView::cellRectForItem(const QVGallerySlide* slide, bool reverseCoordinateSpace) const
{
    // Without a slide there is still an item-sized rectangle at the origin, as long as a layout is
    // set.
    if (!slide || !slide->cell())
        return m_layout ? QRectF(QPointF(0, 0), QVGalleryFlowLayout::itemSize()) : QRectF();
    QRectF frame = slide->cell()->frame().translated(0, -m_offset);
    // Flips to a bottom-up y: in a superview 800 high, a cell at y 100 and 200 high gets 500.
    if (reverseCoordinateSpace && superview())
        frame.moveTop(superview()->frame().height() - frame.y() - frame.height());
    return frame;
}

// An item out of view has no slide, so it gets the origin rectangle, not its slot.
QRectF QVGalleryCollectionView::cellRectForItemAtIndexPath(qint64 item, bool reverseCoordinateSpace) const
{
    return cellRectForItem(itemAtIndexPath(item), reverseCoordinateSpace);
}
