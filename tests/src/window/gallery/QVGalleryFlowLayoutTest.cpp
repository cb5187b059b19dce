// The flow layout's geometry, the grid's cell rectangles and mouse gate, and
// the cell's look.
#include "GalleryTestSupport.h"

#include "window/gallery/QVGalleryCellParams.h"
#include "window/gallery/QVGalleryFlowLayout.h"

#include <gtest/gtest.h>

using namespace gallerytest;

namespace {

// Answers the layout's questions and logs each size it is asked for. An index outside keys gives
// an empty key.
class Delegate : public QVGalleryFlowLayoutDelegate {
public:
    QStringList keys;
    std::map<qint64, QSizeF> readable; // items whose size the gallery can answer
    int asked = 0;
    QList<qint64> askedItems;
    QString itemContentKeyAtIndexPath(qint64 item) override { return keys.value(item); }
    std::optional<QSizeF> itemContentSizeAtIndexPath(qint64 item) override
    {
        // Logged before the lookup, so questions that end without a size count as well.
        ++asked;
        askedItems << item;
        const auto it = readable.find(item);
        return it == readable.end() ? std::nullopt : std::optional<QSizeF>(it->second);
    }
};

// The layout keeps a pointer to delegate and a lambda that reads known, so both are declared
// before it and outlive it. The lambda captures this: do not copy or move a setup.
struct LayoutSetup {
    Delegate delegate;
    std::map<QString, QSizeF> known;
    QVGalleryFlowLayout layout;
    explicit LayoutSetup(int count, double width = 764)
    {
        delegate.keys = photoPaths(count);
        layout.setDelegate(&delegate);
        layout.setSizeLookup([this](const QString& path) -> std::optional<QSizeF> {
            // Read afresh on each call, so sizes a test adds to known later are found by the next
            // lookup.
            const auto it = known.find(path);
            return it == known.end() ? std::nullopt : std::optional<QSizeF>(it->second);
        });
        layout.setItemCount(count);
        layout.setCollectionWidth(width);
    }
};

} // namespace

TEST(QVGalleryFlowLayout, WorkedExamplesPlaceFittedPhotosInTheirSlots)
{
    struct Row {
        const char* name;
        QSizeF pixels;     // as the size cache knows it; empty: unknown
        qint64 item;
        QRectF slot;
        QRectF expected;
    };
    // The photo is fitted into the slot less 4 on each side, 214 by 148, its size is rounded up,
    // and the 4s are added back. For 4:3 the height limits: 148 * 4 / 3 = 197.3, so 198 + 8 = 206
    // wide, and centring gives x = 20 + (222 - 206) / 2 = 28. For 3:1 the width limits: 214 / 3 =
    // 71.3, so 72 + 8 = 80 high and y = 20 + (156 - 80) / 2 = 58. The 2:3 portrait is 99 + 8 = 107
    // wide; its x of 319.5 becomes 320.
    const Row rows[] = {
        {"landscape 4:3 at (20,20)", {4000, 3000}, 0, {20, 20, 222, 156}, {28, 20, 206, 156}},
        {"unknown size at index 20 fills its slot", {}, 20, {20, 20, 222, 156}, {20, 20, 222, 156}},
        {"portrait 2:3 in a slot at (262,196)", {2000, 3000}, 1, {262, 196, 222, 156}, {320, 196, 107, 156}},
        {"panorama 3:1 keeps the box's width", {6000, 2000}, 2, {20, 20, 222, 156}, {20, 58, 222, 80}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LayoutSetup setup(30);
        // An empty size must stay out of known: an entry would count as a known size instead of
        // none.
        if (!row.pixels.isEmpty())
            setup.known[setup.delegate.keys[row.item]] = row.pixels;
        // The slot is passed in, so this checks the fitting alone; the slots need not be where a
        // 764 wide grid would put them.
        const auto attributes = setup.layout.updatedAtributes(row.slot, row.item);
        EXPECT_EQ(attributes.frame, row.expected);
        EXPECT_EQ(attributes.zIndex, row.item);
    }
}

TEST(QVGalleryFlowLayout, SlotsFollowInsetsSpacingAndJustifiedRows)
{
    // 764 wide: three slots of 222 with the room left shared evenly (20 each).
    LayoutSetup setup(7, 764);
    EXPECT_EQ(setup.layout.columns(), 3);
    EXPECT_EQ(setup.layout.slotFrameForItem(0), QRectF(20, 20, 222, 156));
    // The insets and three slots leave 764 - 40 - 666 = 58, or 29 for each of the two gaps, so the
    // third slot starts at 20 + 2 * (222 + 29) = 522.
    EXPECT_EQ(setup.layout.slotFrameForItem(2), QRectF(522, 20, 222, 156));
    // Rows are 156 + 20 = 176 apart, so the second one starts at 196.
    EXPECT_EQ(setup.layout.slotFrameForItem(3), QRectF(20, 196, 222, 156));
    // Seven items in three columns need three rows: 20 + 468 + 40 + 20 = 548.
    EXPECT_EQ(setup.layout.collectionViewContentSize().height(), 20 + 3 * 156 + 2 * 20 + 20);
    // Wider: the extra room goes between the slots, never below the spacing.
    setup.layout.setCollectionWidth(800);
    // A fourth column would need 40 + 4 * 222 + 3 * 20 = 988. At 800 the spare 94 is split into
    // two gaps of 47.
    EXPECT_EQ(setup.layout.columns(), 3);
    EXPECT_EQ(setup.layout.slotFrameForItem(1).x(), 20 + 222 + 47);
    // Narrower than one slot: still one column at the inset.
    setup.layout.setCollectionWidth(100);
    EXPECT_EQ(setup.layout.columns(), 1);
    EXPECT_EQ(setup.layout.slotFrameForItem(1), QRectF(20, 196, 222, 156));
}

TEST(QVGalleryFlowLayout, SizesAreCachedByPathAndTheFirstItemsAskTheGallery)
{
    LayoutSetup setup(20);
    setup.delegate.readable[3] = QSizeF(3000, 4000);   // among the first 16
    setup.delegate.readable[17] = QSizeF(3000, 4000);  // beyond them: never asked
    setup.layout.prepareLayout();
    // 3:4 in a height of 148 is 111 wide; the 8 is the margin of 4 on both sides.
    EXPECT_EQ(setup.layout.layoutAttributesForItemAtIndexPath(3)->frame.size(), QSizeF(111 + 8, 148 + 8));
    // Item 17 has a readable size, but nobody asked for it, so it fills its slot.
    EXPECT_EQ(setup.layout.layoutAttributesForItemAtIndexPath(17)->frame.size(), QSizeF(222, 156));
    // With 20 items the last index is 19; one past it gives no attributes.
    EXPECT_FALSE(setup.layout.layoutAttributesForItemAtIndexPath(20));

    // A read size is kept: later passes neither ask again nor lose it.
    setup.delegate.askedItems.clear();
    // With the delegate's answers gone, item 3 can keep its narrow frame only from the size the
    // layout stored.
    setup.delegate.readable.clear();
    setup.layout.invalidateLayout();
    setup.layout.prepareLayout();
    EXPECT_EQ(setup.layout.layoutAttributesForItemAtIndexPath(3)->frame.size(), QSizeF(119, 156));
    // Only these two items are checked; whether items still without a size are asked again is left
    // open.
    EXPECT_FALSE(setup.delegate.askedItems.contains(3));
    EXPECT_FALSE(setup.delegate.askedItems.contains(17));

    // Once the size cache learns a size, the next invalidation shrinks the cell.
    setup.known[setup.delegate.keys[17]] = QSizeF(4000, 3000);
    setup.layout.invalidateLayout();
    setup.layout.prepareLayout();
    EXPECT_EQ(setup.layout.layoutAttributesForItemAtIndexPath(17)->frame.size(), QSizeF(206, 156));
}

TEST(QVGalleryFlowLayout, ElementsInARectAreTheSlotsItMeets)
{
    LayoutSetup setup(40, 764);
    // Rows start at 20, 196 and 372, so a rect that ends at 300 meets the first two.
    const auto top = setup.layout.layoutAttributesForElementsInRect(QRectF(0, 0, 764, 300));
    ASSERT_EQ(top.size(), 6); // rows 0 and 1
    EXPECT_EQ(top.front().item, 0);
    EXPECT_EQ(top.back().item, 5);
    // Forty items make 14 rows. The last starts at 20 + 13 * 176 = 2308 and holds item 39 alone;
    // the rect reaches beyond the end of the content.
    const auto tail = setup.layout.layoutAttributesForElementsInRect(QRectF(0, 2000, 764, 600));
    ASSERT_FALSE(tail.isEmpty());
    EXPECT_EQ(tail.back().item, 39);
}

TEST(QVGalleryCollectionView, CellRectsStopAtSixteenAndTheGateStopsTheMouse)
{
    // Large enough to pass the limit of sixteen: 1000 holds four columns, which need 988, and 900
    // meets five rows, the last starting at 724. That makes twenty cells.
    Fixture f(photoPaths(40), QSizeF(1000, 900));
    ASSERT_GT(f.grid().visibleItems().size(), 16);
    const QList<QRectF> rects = f.grid().cellRects();
    ASSERT_EQ(rects.size(), 16);
    EXPECT_EQ(rects[0], f.cellAt(0)->frame());
    // Without an item: the slot size at the origin.
    EXPECT_EQ(f.grid().cellRectForItem(nullptr), QRectF(0, 0, 222, 156));
    // Reversed: measured from the bottom of the grid's superview.
    const QRectF frame = f.grid().cellRectForItemAtIndexPath(0, false);
    const QRectF reversed = f.grid().cellRectForItemAtIndexPath(0, true);
    // For a superview 900 high, a cell at y 20 with height 156 would come out at 900 - 20 - 156 =
    // 724.
    EXPECT_EQ(reversed.y(), f.grid().superview()->frame().height() - frame.y() - frame.height());

    // The cell's frame is relative to the grid, while hitTest takes a point in the coordinates
    // around it, so the grid's origin is added.
    const QPointF inside = f.grid().frame().topLeft() + f.cellAt(0)->frame().center();
    EXPECT_NE(f.grid().hitTest(inside), nullptr);
    f.grid().setEnabled(false);
    EXPECT_EQ(f.grid().hitTest(inside), nullptr);
}

TEST(QVPreviewCollectionViewCell, BordersPlaceholderBoostAndReuse)
{
    struct Row {
        quint64 style;
        QColor color;
    };
    // Style 0 has no border colour: an invalid QColor, not black.
    for (const Row& row : {Row{1, Qt::white}, Row{2, QColor::fromRgbF(1, 137 / 255.0, 67 / 255.0)}, Row{0, QColor()}})
        EXPECT_EQ(QVGalleryCellParams(row.style).borderColor(), row.color) << row.style;

    auto* cell = QVMakeView<QVPreviewCollectionViewCell>();
    // The cell is never put into a view, so the test has to own it.
    std::unique_ptr<QVPreviewCollectionViewCell> owner(cell);
    cell->setFrame(QRectF(0, 0, 206, 156));
    cell->setSelectionStyle(1);
    // The image sits 4 inside the cell on each side, the same margin the layout adds: 206 - 8 =
    // 198 and 156 - 8 = 148.
    EXPECT_EQ(cell->imageFrame(), QRectF(4, 4, 198, 148));
    EXPECT_TRUE(cell->hasDashedBorder());
    // The dashed placeholder is separate from the selection border, whose width is still 0.
    EXPECT_EQ(cell->borderWidth(), 0);

    cell->setSelected(true);
    EXPECT_EQ(cell->borderWidth(), 4);
    EXPECT_EQ(cell->borderColor(), QColor(Qt::white));
    cell->setSelected(false);
    // A highlight draws the border by itself, with the cell unselected.
    cell->setHighlightState(1);
    EXPECT_EQ(cell->borderWidth(), 4);
    cell->setHighlightState(0);
    EXPECT_EQ(cell->borderWidth(), 0);

    cell->setOriginalImage(photo("a"));
    // The first image ends the placeholder.
    EXPECT_FALSE(cell->hasDashedBorder());
    cell->setBoost(0.3);
    // The boost is the opacity of the processed preview.
    EXPECT_DOUBLE_EQ(cell->processedPreview()->alphaValue(), 0.3);

    // Gives the cell a path and a selection, so that the reuse below has something to clear.
    cell->setImagePath("a");
    cell->setSelected(true);
    cell->prepareForReuse();
    EXPECT_TRUE(cell->hasDashedBorder());
    EXPECT_TRUE(cell->imagePath().isEmpty());
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(cell->borderWidth(), 0);
    // The boost stays until the gallery sets the next one.
    EXPECT_DOUBLE_EQ(cell->boost(), 0.3);
}
