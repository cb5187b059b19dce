#pragma once

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

// What the layout asks of the gallery: the photo of an item and, for the
// first items, its pixel size when that is already known (never a file read
// on the main thread: an unknown size answers nothing and the gallery reads
// it in the background, then invalidates the layout).
class QVGalleryFlowLayoutDelegate {
public:
    virtual ~QVGalleryFlowLayoutDelegate() = default;
    virtual QString itemContentKeyAtIndexPath(qint64 item) = 0;
    virtual std::optional<QSizeF> itemContentSizeAtIndexPath(qint64 item) = 0;
};

// The gallery's flow layout: fixed 222 x 156 slots with spacing and insets of
// 20, each photo fitted into 214 x 148 and centred in its slot with a 4-point
// margin for the selection border. Rows are justified the way the platform's
// flow layout does it: the room left in a row goes evenly between its slots.
// Pure geometry; main thread.
class QVGalleryFlowLayout {
public:
    static constexpr double kItemWidth = 222;
    static constexpr double kItemHeight = 156;
    static constexpr double kSpacing = 20;
    static constexpr double kInset = 20;
    static constexpr double kMargin = 4;
    static constexpr qint64 kSizedFirstItems = 16;
    static QSizeF itemSize() { return {kItemWidth, kItemHeight}; }
    static QSizeF defaultSize() { return {214, 148}; }

    struct Attributes {
        qint64 item = 0;
        QRectF frame;
        qint64 zIndex = 0;
    };
    // The pixel size of a photo the whole application has learnt (the image size cache).
    using SizeLookup = std::function<std::optional<QSizeF>(const QString& path)>;

    void setDelegate(QVGalleryFlowLayoutDelegate* delegate) { m_delegate = delegate; }
    void setSizeLookup(SizeLookup lookup) { m_sizeLookup = std::move(lookup); }

    // The grid's item count and width; a change invalidates.
    void setItemCount(qint64 count);
    void setCollectionWidth(double width);
    qint64 itemCount() const { return m_itemCount; }

    void prepareLayout();
    std::optional<Attributes> layoutAttributesForItemAtIndexPath(qint64 item) const;
    // Adjusted afresh on every call (the sizes are cached).
    QList<Attributes> layoutAttributesForElementsInRect(const QRectF& rect);
    void invalidateLayout() { m_cached.reset(); }
    bool isPrepared() const { return m_cached.has_value(); }

    static QSizeF itemSizeWithImageSize(const QSizeF& imageSize);
    Attributes updatedAtributes(const QRectF& slot, qint64 item);
    // The slot of an item before adjustment.
    QRectF slotFrameForItem(qint64 item) const;
    qint64 columns() const;
    QSizeF collectionViewContentSize() const;

private:
    QVGalleryFlowLayoutDelegate* m_delegate = nullptr;
    SizeLookup m_sizeLookup;
    qint64 m_itemCount = 0;
    double m_width = 0;
    std::optional<QList<Attributes>> m_cached;
    QHash<QString, QSizeF> m_cachedSizes;
};
