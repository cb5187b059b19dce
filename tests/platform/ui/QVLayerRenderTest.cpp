// A view rendered to an image: its own subtree over what its superviews
// paint. A pill stacked over the rendered view (the gallery's export pill over
// its grid) is not part of the picture, and stays as it was afterwards.
#include "ui/view/QVLayerView.h"

#include <QGraphicsScene>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(QVLayerRender, ARenderHoldsTheViewAndItsSubviewsButNotViewsStackedOverIt)
{
    QGraphicsScene scene;
    auto* root = new QVLayerView();
    scene.addItem(root);
    root->setFrame(QRectF(0, 0, 200, 100));
    root->setLayerBackgroundColor(Qt::darkGray);
    auto* grid = new QVLayerView(root);
    grid->setFrame(QRectF(0, 0, 200, 100));
    auto* cell = new QVLayerView(grid);
    cell->setFrame(QRectF(10, 10, 40, 40));
    cell->setLayerBackgroundColor(Qt::red);
    // Beside the grid and above it, inside the same superview.
    auto* panel = new QVLayerView(root);
    panel->setFrame(QRectF(0, 0, 200, 100));
    panel->setZValue(1000);
    auto* pill = new QVLayerView(panel);
    pill->setFrame(QRectF(120, 50, 70, 40));
    pill->setLayerBackgroundColor(Qt::white);
    panel->setOpacity(0.8);
    // A top-level item of the scene over everything.
    auto* other = new QVLayerView();
    scene.addItem(other);
    other->setFrame(QRectF(0, 0, 200, 100));
    other->setZValue(5);
    other->setLayerBackgroundColor(Qt::blue);
    other->setOpacity(0.5);

    const QImage image = grid->renderToImage(1.0);
    ASSERT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::red)) << "the view's own subview";
    EXPECT_EQ(image.pixelColor(155, 70), QColor(Qt::darkGray)) << "what lies behind, without the pill over it";
    EXPECT_EQ(image.pixelColor(100, 20), QColor(Qt::darkGray));
    EXPECT_DOUBLE_EQ(panel->opacity(), 0.8);
    EXPECT_DOUBLE_EQ(other->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(grid->opacity(), 1.0);

    // The whole content still shows everything in it.
    const QImage whole = root->renderToImage(1.0);
    EXPECT_GT(whole.pixelColor(155, 70).lightness(), 150) << "the pill is part of its own superview's picture";
}

} // namespace
