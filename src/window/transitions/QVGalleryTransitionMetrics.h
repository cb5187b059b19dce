#pragma once

#include <QList>
#include <QRectF>
#include <QStringList>

#include <optional>

// What the transitions measure on the gallery screen. The gallery adopts it
// next to its screen interface; a gallery that does not gives no cell
// rectangles, and the transitions then skip the cells.
class QVGalleryTransitionMetrics {
public:
    virtual ~QVGalleryTransitionMetrics() = default;
    // Frames of the visible cells (items 0 ... n - 1), at most 16, in the
    // grid's coordinates (top-left origin, below the title bar); a zero
    // rectangle for an item without a view.
    virtual QList<QRectF> cellRects() const = 0;
    // The frame of the item's cell; a zero rectangle when there is none.
    virtual QRectF cellRectForItemAtIndexPath(qint64 item, bool reverseCoordinateSpace) const = 0;
    // The last cell's frame, kept when the gallery was left with one photo.
    virtual QRectF lonelyCachedCellRect() const = 0;
    virtual void setShouldStartProcessingThumbsOnLayout(bool on) = 0;
    virtual void setDisableLoading(bool on) = 0;
    // Validated paths followed by pending ones; nothing without a data source.
    virtual std::optional<QStringList> imagePaths() const = 0;
    virtual double cellInset() const = 0;
};
