// The UI helpers the screens share: the popover look and its copy, the
// popover's placement, the image cell, the localized field and the grid cell.
#include "window/base/QVWindowHelpers.h"

#include "core/QVApp.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/popover/QVSuperPopoverController.h"
#include "toolkit/text/QVLocalizedTextField.h"
#include "toolkit/views/QVSCollectionViewCell.h"
#include "ui/window/QVViewController.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(QVVantorelUIHelpers, StylesPopoverLookAndItsCopyIntoAPopover)
{
    // The untouched defaults are the reference for fields the popover look leaves alone, so the
    // test holds even if those defaults change.
    const QVSuperMenuSettings defaults = QVSuperMenuSettings::defaultSettings();
    const QVSuperMenuSettings s = QVVantorelUIHelpers::stylesPopoverSettings();
    EXPECT_EQ(s.arrowSize, QSizeF(20, 7));
    EXPECT_EQ(s.borderColor, QColor(Qt::white));
    EXPECT_EQ(s.borderWidth, 1);
    EXPECT_EQ(s.color, QColor(Qt::white));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(s.shadowSettings, (QVFourValues{0, 0, 0, 0}));
    EXPECT_FALSE(s.backgroundBlur);
    EXPECT_EQ(s.contentEdgeInsets, QMarginsF(0, 0, 0, 0));
    EXPECT_EQ(s.offsetsFromPositionView, (QVFourValues{8, 0, 0, 0}));
    EXPECT_EQ(s.topMargin, 0);
    EXPECT_EQ(s.bottomMargin, 0);
    EXPECT_EQ(s.cornerRadius, defaults.cornerRadius) << "kept from the defaults";
    EXPECT_EQ(s.popoverOffset, defaults.popoverOffset);

    QVSuperPopoverController popover;
    QVVantorelUIHelpers::setupPopoverController(popover, &s);
    EXPECT_EQ(popover.layout.arrowSize, QSizeF(20, 7));
    EXPECT_EQ(popover.borderWidth, 1);
    EXPECT_EQ(popover.offsetsFromPositionView.first, 8);
    EXPECT_EQ(popover.cornerRadius, s.cornerRadius);
    // The same popover is used again, still holding the styled values, so this shows that a null
    // pointer overwrites them instead of leaving them in place.
    QVVantorelUIHelpers::setupPopoverController(popover, nullptr);
    EXPECT_EQ(popover.offsetsFromPositionView, QVFourValues{}) << "no settings copy zeros";
    EXPECT_EQ(popover.layout.arrowSize, QSizeF(0, 0));
}

// The frame is the content plus insets and arrow: 100 + 4 + 4 = 108 wide and 30 + 4 + 4 + 7 = 45
// high. It is centred on the view's middle, x = 220, and its bottom touches the view's top at 300.
TEST(QVSuperPopoverController, SitsAboveTheViewOrBelowWhenThereIsNoRoom)
{
    QVSuperPopoverController popover;
    popover.layout.arrowSize = QSizeF(20, 7);
    popover.contentEdgeInsets = QMarginsF(4, 4, 4, 4);
    popover.setContentSize(QSizeF(100, 30));
    // Starts false, so the first check proves that the call writes the flag. True goes with a
    // popover above the view.
    bool down = false;
    const QRectF above = popover.frameForPositionRect(QRectF(200, 300, 40, 40), QRectF(0, 0, 1280, 900), &down);
    EXPECT_TRUE(down);
    EXPECT_EQ(above, QRectF(220 - 54, 300 - 45, 108, 45));
    // The view's top is at 10, less than the 45 needed above it. The popover therefore starts at
    // the view's bottom edge, 10 + 40 = 50.
    const QRectF below = popover.frameForPositionRect(QRectF(200, 10, 40, 40), QRectF(0, 0, 1280, 900), &down);
    EXPECT_FALSE(down);
    EXPECT_EQ(below.top(), 50);

    QVViewController content;
    popover.setContentViewController(&content);
    EXPECT_FALSE(popover.isShown());
    popover.showRelativeToView(nullptr);
    EXPECT_FALSE(popover.isShown()) << "nothing to point at";
}

TEST(QVVantorelUIHelpers, ImageCellIsAnAspectFitHundredSquare)
{
    // The file doesn't exist, so the frame and content mode must be set when the cell is made,
    // without waiting for an image.
    QVImageView* cell = QVVantorelUIHelpers::createImageCell(QStringLiteral("/no/such/photo.jpg"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame(), QRectF(0, 0, 100, 100));
    EXPECT_EQ(cell->contentMode(), QVImageView::ContentModeAspectFit);
    delete cell; // a load answering later finds it gone
    // Delivers what the load may have posted, after the cell is gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(QVApp::platform(), 0u);
}

TEST(QVLocalizedTextField, ShowsTheLocalizedKeyAndReappliesItsAttributes)
{
    std::unique_ptr<QVLocalizedTextField> field(QVMakeView<QVLocalizedTextField>());
    field->setFontName(QStringLiteral("SF UI Display"));
    field->setFontSize(13);
    field->setStringValue(QStringLiteral("Drag photos here"));
    // The key is kept apart from the text on show. The text is checked just for not being empty,
    // since it depends on the language in use.
    EXPECT_EQ(field->stringValueKey(), "Drag photos here");
    EXPECT_FALSE(field->stringValue().isEmpty());
    field->setKerning(3.29);
    EXPECT_DOUBLE_EQ(field->spacing(), 3.29);
    // Rebuilding the attributes must keep the font size set earlier, not fall back to a default.
    field->updateAttributes();
    EXPECT_EQ(field->fontSize(), 13);
}

TEST(QVSCollectionViewCell, ReuseClearsSelectionAndHighlight)
{
    // A reused cell goes on to show another item, so state left from the previous one would mark
    // the wrong item as selected or highlighted.
    std::unique_ptr<QVSCollectionViewCell> cell(QVMakeView<QVSCollectionViewCell>());
    cell->setSelected(true);
    cell->setHighlightState(2);
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(cell->highlightState(), 0);
}

} // namespace
