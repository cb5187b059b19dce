/*
 * Computes the frames of the gallery grid from an item count, a width and the photo sizes. The
 * column arithmetic alone gives an item its slot, and updatedAtributes then fits the photo into
 * that slot. prepareLayout keeps the frames of the whole grid until a new count, a new width or
 * invalidateLayout drops them, whereas the rectangle query works its frames out anew and needs no
 * preparation.
 */
#include "window/gallery/QVGalleryFlowLayout.h"

#include "foundation/QVGeometry.h"

#include <algorithm>
#include <cmath>

void QVGalleryFlowLayout::setItemCount(qint64 count)
{
    if (count != m_itemCount)
        m_cached.reset();
    m_itemCount = std::max<qint64>(0, count);
}

void QVGalleryFlowLayout::setCollectionWidth(double width)
{
    if (width != m_width)
        m_cached.reset();
    m_width = width;
}

qint64 QVGalleryFlowLayout::columns() const
{
    // The last column needs no spacing after it, so one spacing is added to the room and each
    // column then costs 242. A width of 1000 gives 980 / 242, so 4 columns; a width of 0 gives a
    // negative result, which is raised to 1.
    const double room = m_width - 2 * kInset + kSpacing;
    return std::max<qint64>(1, qint64(std::floor(room / (kItemWidth + kSpacing))));
}

QRectF QVGalleryFlowLayout::slotFrameForItem(qint64 item) const
{
    const qint64 cols = columns();
    const qint64 row = item / cols;
    const qint64 col = item % cols;
    // Justified rows; a single column (or a row of one) stays at the leading inset.
    double spacing = kSpacing;
    // With 4 columns in a width of 1000, (960 - 888) / 3 gives a spacing of 24, and the last slot
    // ends at 980, exactly one inset from the edge.
    if (cols > 1)
        spacing = std::max(kSpacing, (m_width - 2 * kInset - cols * kItemWidth) / double(cols - 1));
    return QRectF(kInset + col * (kItemWidth + spacing), kInset + row * (kItemHeight + kSpacing), kItemWidth,
                  kItemHeight);
}

QSizeF QVGalleryFlowLayout::collectionViewContentSize() const
{
    if (m_itemCount == 0)
        return QSizeF(m_width, 0);
    // Rounds up to whole rows: 9 items in 4 columns make 3 rows, and a height of 40 + 468 + 40 =
    // 548.
    const qint64 rows = (m_itemCount + columns() - 1) / columns();
    return QSizeF(m_width, 2 * kInset + rows * kItemHeight + (rows - 1) * kSpacing);
}

QSizeF QVGalleryFlowLayout::itemSizeWithImageSize(const QSizeF& imageSize)
{
    return scaleToFitRoundingUp(imageSize, defaultSize());
}

QVGalleryFlowLayout::Attributes QVGalleryFlowLayout::updatedAtributes(const QRectF& slot, qint64 item)
{
    const QString key = m_delegate ? m_delegate->itemContentKeyAtIndexPath(item) : QString();
    QSizeF size = defaultSize();
    // An item without a key is neither looked up nor stored, so unrelated items cannot share a
    // size. The stored sizes outlive invalidateLayout.
    if (const auto cached = m_cachedSizes.constFind(key); !key.isEmpty() && cached != m_cachedSizes.constEnd()) {
        size = *cached;
    } else if (const auto known = (m_sizeLookup && !key.isEmpty()) ? m_sizeLookup(key) : std::nullopt;
               known && !known->isEmpty()) {
        size = itemSizeWithImageSize(*known);
        m_cachedSizes.insert(key, size);
    } else if (item < kSizedFirstItems && m_delegate) {
        // Kept as well, so a later pass does not ask again.
        if (const auto read = m_delegate->itemContentSizeAtIndexPath(item); read && !read->isEmpty()) {
            size = itemSizeWithImageSize(*read);
            if (!key.isEmpty())
                m_cachedSizes.insert(key, size);
        }
    }
    if (size.isEmpty())
        size = defaultSize();
    Attributes attributes;
    attributes.item = item;
    attributes.zIndex = item;
    // The margin goes on every side. A photo of default size in the slot at 20, 20 gets a frame at
    // 20, 20 of 222 x 156, the whole slot; one 100 wide starts at 77 and is 108 wide.
    attributes.frame = QRectF(std::ceil((kItemWidth - size.width()) / 2 + slot.x() - kMargin),
                              std::ceil((kItemHeight - size.height()) / 2 + slot.y() - kMargin),
                              size.width() + 2 * kMargin, size.height() + 2 * kMargin);
    return attributes;
}

void QVGalleryFlowLayout::prepareLayout()
{
    if (m_cached)
        return;
    QList<Attributes> all;
    all.reserve(m_itemCount);
    for (qint64 i = 0; i < m_itemCount; ++i)
        all.append(updatedAtributes(slotFrameForItem(i), i));
    m_cached = std::move(all);
}

std::optional<QVGalleryFlowLayout::Attributes> QVGalleryFlowLayout::layoutAttributesForItemAtIndexPath(qint64 item) const
{
    if (!m_cached || item < 0 || item >= m_cached->size())
        return std::nullopt;
    return m_cached->at(item);
}

QList<QVGalleryFlowLayout::Attributes> QVGalleryFlowLayout::layoutAttributesForElementsInRect(const QRectF& rect)
{
    QList<Attributes> found;
    if (m_itemCount == 0)
        return found;
    const qint64 cols = columns();
    const double rowPitch = kItemHeight + kSpacing;
    // A top of 400 gives 380 / 176, so row 2. Slots that end above the rectangle are sorted out by
    // the intersection test below.
    const qint64 firstRow = std::max<qint64>(0, qint64(std::floor((rect.top() - kInset) / rowPitch)));
    const qint64 lastRow = qint64(std::floor((rect.bottom() - kInset) / rowPitch));
    for (qint64 row = firstRow; row <= lastRow; ++row) {
        for (qint64 col = 0; col < cols; ++col) {
            const qint64 item = row * cols + col;
            if (item >= m_itemCount)
                return found;
            const QRectF slot = slotFrameForItem(item);
            if (slot.intersects(rect))
                found.append(updatedAtributes(slot, item));
        }
    }
    return found;
}
