// Renders of the gallery's states to <build>/shots for review, with the
// pixel checks that catch a blank or misplaced grid.
#include "GalleryTestSupport.h"

#include "core/menus/QVMenu.h"
#include "ui/animation/QVAnimationClock.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace gallerytest;

namespace {

QString shotPath(const QString& name)
{
    const QString dir = vantorel::test::binaryDir() + "/shots";
    QDir().mkpath(dir);
    return dir + "/" + name + ".png";
}

// Lays out before rendering, because the tests change sizes, selection or images just before the
// call and the pixel checks need frames that match.
QImage shoot(QVWindow& window, const QString& name)
{
    window.contentView()->layoutSubtreeIfNeeded();
    const QImage image = window.renderToImage(1.0);
    image.save(shotPath(name));
    return image;
}

// Photos of mixed shapes, as a real import has.
QStringList mixedPhotos(FakeServices& services, int count)
{
    // The shapes repeat every five photos, so photo 5 is 4000 x 3000 like photo 0. The sizes go
    // into the services passed in, and the caller has to copy them to the fixture's own services.
    const QStringList paths = photoPaths(count);
    const QSizeF shapes[] = {{4000, 3000}, {3000, 4000}, {6000, 4000}, {4000, 4000}, {5000, 2500}};
    for (int i = 0; i < count; ++i)
        services.sizes[paths[i]] = shapes[i % 5];
    return paths;
}

void finishWithShapes(FakeServices& services)
{
    // Works on a copy of the request list, since a loaded or processed callback may lead to new
    // requests while the loop runs.
    const auto pending = services.requests;
    for (const Request& r : pending) {
        const QSizeF size = services.sizes.count(r.path) ? services.sizes[r.path] : QSizeF(4000, 3000);
        // Fits the photo in 396 x 264 keeping its shape: 4000 x 3000 becomes 352 x 264, and 5000 x
        // 2500 becomes 396 x 198.
        const QSize fitted = size.scaled(396, 264, Qt::KeepAspectRatio).toSize();
        const QImage original = photo(r.path, fitted);
        r.loaded(r.path, original);
        r.processed(r.path, original, photo(r.path, fitted, true));
    }
}

bool isBackground(QRgb pixel, QRgb background)
{
    // Each channel may differ by up to 5, which allows for small rendering differences; alpha is
    // not compared.
    return std::abs(qRed(pixel) - qRed(background)) < 6 && std::abs(qGreen(pixel) - qGreen(background)) < 6
        && std::abs(qBlue(pixel) - qBlue(background)) < 6;
}

} // namespace

TEST(QVGalleryRender, ThreePhotosAndFortyWithASelection)
{
    {
        FakeServices shapes;
        Fixture f(mixedPhotos(shapes, 3), QSizeF(800, 560));
        // The fixture is built from the paths before its services know the shapes, so the layout
        // is run again once they are copied in, and before the images are delivered.
        f.services.sizes = shapes.sizes;
        f.gallery->updateLayout();
        finishWithShapes(f.services);
        const QImage image = shoot(*f.window, "gallery-3");
        const QRgb background = image.pixel(5, image.height() - 5);
        // Each cell shows its photo at its centre; the space between cells is background.
        for (qint64 i = 0; i < 3; ++i) {
            // A cell's frame is relative to the grid, so the grid's own origin is added to get a
            // pixel position in the window image.
            const QPointF centre = f.grid().frame().topLeft() + f.cellAt(i)->frame().center();
            EXPECT_FALSE(isBackground(image.pixel(centre.toPoint()), background)) << i;
        }
        EXPECT_TRUE(isBackground(image.pixel(10, 300), background));
    }
    {
        FakeServices shapes;
        Fixture f(mixedPhotos(shapes, 40), QSizeF(1000, 700));
        f.services.sizes = shapes.sizes;
        f.gallery->updateLayout();
        f.grid().clickItem(4, Qt::NoModifier);
        // Shift extends the selection from item 4 to item 6. Item 5 is never clicked itself, yet
        // it is the one checked for the border below.
        f.grid().clickItem(6, Qt::ShiftModifier);
        f.services.amounts[photoPaths(40)[1]] = 0.3;
        f.gallery->updateBoost();
        finishWithShapes(f.services);
        // A photo still loading shows its dashed placeholder.
        f.cellAt(8)->setOriginalImage(QImage());
        f.cellAt(8)->setProcessedImage(QImage());
        const QImage image = shoot(*f.window, "gallery-40-selection");
        // The selection border: white just inside the selected cell's edge.
        const QRectF selected = f.cellAt(5)->frame().translated(f.grid().frame().topLeft());
        EXPECT_EQ(QColor(image.pixel(QPoint(int(selected.center().x()), int(selected.top()) + 1))), QColor(Qt::white));
        const QRectF plain = f.cellAt(0)->frame().translated(f.grid().frame().topLeft());
        // The same spot on unselected cell 0 must not be white, which shows that the white line
        // comes from the selection and not from a cell's ordinary edge.
        EXPECT_NE(QColor(image.pixel(QPoint(int(plain.center().x()), int(plain.top()) + 1))), QColor(Qt::white));
        // The scroller knob is drawn when the grid scrolls.
        EXPECT_GT(f.grid().maximumOffset(), 0);
    }
}

TEST(QVGalleryRender, ContextMenuAndQuickPreview)
{
    QVScopedManualClock clock;
    const QString dir = vantorel::test::makeTempDir("shots");
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        paths << QStringLiteral("%1/IMG_%2.jpg").arg(dir).arg(i);
        photo(paths.last(), QSize(600, 400)).save(paths.last());
    }
    Fixture f(paths, QSizeF(800, 560));
    for (const QString& p : paths) {
        f.services.sizes[p] = QSizeF(3000, 2000);
        f.services.fileSizes[p] = QSizeF(3000, 2000);
    }
    f.gallery->updateLayout();
    finishWithShapes(f.services);
    f.grid().clickItem(1, Qt::NoModifier);
    f.grid().clickItem(4, Qt::ControlModifier);
    f.grid().clickItem(5, Qt::ControlModifier);

    QVMenu* menu = f.gallery->contextMenu();
    // The menu is grabbed without being popped up, so the signal Qt sends before showing a menu is
    // emitted by hand for the handlers that depend on it.
    emit menu->aboutToShow();
    menu->adjustSize();
    const QImage menuImage = menu->grab().toImage();
    menuImage.save(shotPath("gallery-context-menu"));
    EXPECT_FALSE(menuImage.isNull());

    f.window->setFrame(QRectF(0, 0, 800, 560));
    f.window->show();
    f.gallery->showQuickpreviewAtIndexPath(4);
    drainMainQueue();
    clock.clock.advance(0.4);
    ASSERT_TRUE(f.gallery->isQuickpreviewVisible());
    QVQuickPreviewWindowController* preview = f.gallery->existingQuickPreviewController();
    EXPECT_EQ(preview->selectedPath(), paths[4]);
    // The stand-in screen asked for the preview (type 1, priority 4): give it.
    ASSERT_FALSE(f.services.processings.empty());
    const Request& asked = f.services.processings.back();
    EXPECT_EQ(asked.type, 1);
    EXPECT_EQ(asked.priority, 4);
    asked.processed(asked.path, QImage(), photo(asked.path, QSize(1200, 800), true));
    preview->window()->contentView()->layoutSubtreeIfNeeded();
    const QImage image = preview->window()->renderToImage(1.0);
    image.save(shotPath("quick-preview"));
    // A 3:2 photo at 640 wide is 426.67 high, rounded to 427.
    EXPECT_EQ(image.size(), QSize(640, 427));
    // The rounded corner leaves the bottom-right pixel clear.
    EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
    // A painted centre rules out a blank render, which would pass the corner check too.
    EXPECT_GT(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 0);
}
