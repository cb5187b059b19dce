// The gallery's keys, context menu, quick preview and export panel.
#include "GalleryTestSupport.h"

#include "core/menus/QVMenuItem.h"
#include "foundation/QVNotificationCenter.h"
#include "ui/animation/QVAnimationClock.h"
#include "window/gallery/QVGalleryExportPanel.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

using namespace gallerytest;

namespace {

// Calls the gallery's filter directly, without the window's event delivery, and returns whether
// the gallery took the key. The sender defaults to the fixture's window; pass from to act as
// another one.
bool press(Fixture& f, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* from = nullptr)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    return f.gallery->filterKeyDownEvent(&event, from ? from : f.window.get());
}

// Finds an item by tag, since titles change with the selection. The cast skips actions that are
// not a QVMenuItem; null means no item has the tag.
QAction* itemWithTag(QVMenu* menu, int tag)
{
    for (QAction* action : menu->actions())
        if (auto* item = qobject_cast<QVMenuItem*>(action); item && item->tag() == tag)
            return item;
    return nullptr;
}

// A panel without any export behind it: the test sets state itself and reads back what the gallery
// asked for.
class FakePanel : public QVGalleryExportPanel {
public:
    qint64 state = 0;
    QStringList exported;
    int counts = 0, reloads = 0;
    // Made on the first call of view() and never deleted by the fake. A test that ends with it
    // outside any superview has to delete it.
    QVLayerView* panelView = nullptr;
    QVLayerView* view() override
    {
        if (!panelView)
            panelView = new QVLayerView();
        return panelView;
    }
    qint64 currentState() const override { return state; }
    void exportAllImagesWithExportType(qint64) override {}
    // Completes at once, so a cancelled export adds no wait of its own.
    void cancelExportWithCompletion(std::function<void()> completion) override { completion(); }
    void updateWithExportState(qint64 s) override { state = s; }
    void updateExportedItemsCount() override { ++counts; }
    void reload() override { ++reloads; }
    void exportPhotosToDisk(const QStringList& paths) override { exported = paths; }
    QVAnimatableViews animatableViews() const override { return {}; }
};

// Photos on disk, for the quick preview (it closes for a missing file).
QStringList photosOnDisk(int count)
{
    const QString dir = vantorel::test::makeTempDir("photos");
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/IMG_%2.jpg").arg(dir).arg(i);
        // The files are really written, at the 1200 by 800 that the tests also enter in fileSizes.
        photo(path, QSize(1200, 800)).save(path);
        paths << path;
    }
    return paths;
}

} // namespace

TEST(QVGalleryKeys, KeyTable)
{
    // Each row gives the selection before the key, whether the gallery takes the key, and the
    // selection and number of photos afterwards. A key can be taken and still change nothing, as
    // the arrows show when no preview is open.
    struct Row {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QVItemSet selected;
        bool handled;
        QVItemSet selectedAfter;
        qsizetype photosAfter;
    };
    const Row rows[] = {
        {"Left without a preview: swallowed, selection stays", Qt::Key_Left, {}, {1, 2}, true, {1, 2}, 5},
        {"Right", Qt::Key_Right, {}, {1}, true, {1}, 5},
        {"Up", Qt::Key_Up, {}, {1}, true, {1}, 5},
        {"Down", Qt::Key_Down, {}, {1}, true, {1}, 5},
        {"Ctrl+D clears the selection", Qt::Key_D, Qt::ControlModifier, {1, 3}, true, {}, 5},
        {"D alone is not ours", Qt::Key_D, {}, {1}, false, {1}, 5},
        {"Ctrl+Shift+D is not ours", Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, {1}, false, {1}, 5},
        {"Delete removes the selected", Qt::Key_Delete, {}, {1, 3}, true, {}, 3},
        {"Backspace removes the selected", Qt::Key_Backspace, {}, {0}, true, {}, 4},
        {"Delete with nothing selected is swallowed", Qt::Key_Delete, {}, {}, true, {}, 5},
        {"another key", Qt::Key_A, {}, {1}, false, {1}, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh gallery for each row, because the removing keys change the photo list.
        Fixture f(photoPaths(5));
        f.grid().setSelectionIndexPaths(row.selected);
        EXPECT_EQ(press(f, row.key, row.modifiers), row.handled);
        EXPECT_EQ(f.grid().selectionIndexPaths(), row.selectedAfter);
        // Five photos less the selected ones: selecting {1, 3} leaves 3.
        EXPECT_EQ(f.gallery->paths()->size(), row.photosAfter);
    }
}

TEST(QVGalleryKeys, WhenKeysAreNotTheGallerys)
{
    {
        SCOPED_TRACE("plug-in mode never removes photos");
        Fixture f(photoPaths(5));
        f.services.pluginMode = true;
        f.grid().setSelectionIndexPaths({1});
        // Still taken, so the key does not travel on, but the photos stay.
        EXPECT_TRUE(press(f, Qt::Key_Delete));
        EXPECT_EQ(f.gallery->paths()->size(), 5);
    }
    {
        SCOPED_TRACE("import and export menus off: Delete goes on");
        Fixture f(photoPaths(5));
        f.services.importExportEnabled = false;
        f.grid().setSelectionIndexPaths({1});
        // Here the key is not taken, unlike in plug-in mode, and is left for others to handle.
        EXPECT_FALSE(press(f, Qt::Key_Delete));
        EXPECT_EQ(f.gallery->paths()->size(), 5);
    }
    {
        SCOPED_TRACE("an open or save panel is up");
        Fixture f(photoPaths(5));
        // Ctrl+D would clear the selection otherwise, so an unchanged selection shows that the
        // filter stepped aside.
        f.services.panelShown = true;
        f.grid().setSelectionIndexPaths({1});
        EXPECT_FALSE(press(f, Qt::Key_D, Qt::ControlModifier));
        EXPECT_EQ(f.grid().selectionIndexPaths(), QVItemSet{1});
    }
    {
        SCOPED_TRACE("another window (the feedback window, say)");
        Fixture f(photoPaths(5));
        // Passed as the window the key came from; the fixture's own window is not involved.
        QVWindow other;
        f.grid().setSelectionIndexPaths({1});
        EXPECT_FALSE(press(f, Qt::Key_D, Qt::ControlModifier, &other));
        EXPECT_EQ(f.grid().selectionIndexPaths(), QVItemSet{1});
    }
    {
        SCOPED_TRACE("during an export only the gallery's own keys are dropped");
        Fixture f(photoPaths(5));
        f.grid().setSelectionIndexPaths({1});
        // Puts the gallery in the state it has during an export. Delete and Ctrl+D are then taken
        // without effect, while keys it never handles, such as Ctrl+Q, still return false and go
        // on.
        f.gallery->enableCollectionControls(false);
        EXPECT_TRUE(press(f, Qt::Key_Delete));
        EXPECT_TRUE(press(f, Qt::Key_D, Qt::ControlModifier));
        EXPECT_EQ(f.grid().selectionIndexPaths(), QVItemSet{1});
        EXPECT_EQ(f.gallery->paths()->size(), 5);
        EXPECT_FALSE(press(f, Qt::Key_Q, Qt::ControlModifier));
        EXPECT_FALSE(press(f, Qt::Key_Escape));
        EXPECT_FALSE(press(f, Qt::Key_A));
    }
}

TEST(QVGalleryKeys, TheMonitorWatchesTheWindowWhileTheGalleryIsInIt)
{
    Fixture f(photoPaths(5));
    EXPECT_TRUE(f.gallery->hasKeyDownMonitor());
    f.grid().setSelectionIndexPaths({1, 2});
    QKeyEvent ctrlD(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier);
    // Sent through Qt to the window's view instead of calling the filter, so the selection clears
    // only if the monitor is really installed.
    QCoreApplication::sendEvent(f.window->graphicsView(), &ctrlD);
    EXPECT_TRUE(f.grid().selectionIndexPaths().isEmpty());

    f.gallery->removeKeyDownMonitor();
    f.grid().setSelectionIndexPaths({1, 2});
    // A new event, so that nothing left over from the first delivery can affect the second.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier);
    QCoreApplication::sendEvent(f.window->graphicsView(), &again);
    // The same key now leaves the selection alone, which ties the effect above to the monitor.
    EXPECT_EQ(f.grid().selectionIndexPaths(), (QVItemSet{1, 2}));
}

TEST(QVGalleryMenu, CountedTitlesAndTheApplyToAllRule)
{
    struct Row {
        QVItemSet selected;
        const char* exportTitle;
        const char* removeTitle;
        bool applyShown;
    };
    // With nothing selected the titles speak of all images, with one selected they carry no
    // number, and with more they give the count. Applying the settings to all needs exactly one
    // photo as the source.
    const Row rows[] = {
        {{}, "Export All Images...", "Remove All Images...", false},
        {{2}, "Export Image...", "Remove Image...", true},
        {{0, 1, 3, 4}, "Export 4 Images...", "Remove 4 Images...", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.exportTitle);
        Fixture f(photoPaths(6));
        f.grid().setSelectionIndexPaths(row.selected);
        QVMenu* menu = f.gallery->contextMenu();
        ASSERT_TRUE(menu);
        // Three items and a separator, which sits at index 2.
        ASSERT_EQ(menu->actions().size(), 4);
        EXPECT_TRUE(menu->actions().at(2)->isSeparator());
        QAction* exportItem = itemWithTag(menu, QVGalleryViewController::kExportTag);
        QAction* removeItem = itemWithTag(menu, QVGalleryViewController::kRemoveTag);
        QAction* applyItem = itemWithTag(menu, QVGalleryViewController::kApplyAllTag);
        // Validate before reading: the titles and visibility checked below depend on the current
        // selection. For the apply item the result and the visibility have to agree.
        EXPECT_TRUE(f.gallery->validateMenuItem(exportItem));
        EXPECT_TRUE(f.gallery->validateMenuItem(removeItem));
        EXPECT_EQ(f.gallery->validateMenuItem(applyItem), row.applyShown);
        EXPECT_EQ(exportItem->text(), row.exportTitle);
        EXPECT_EQ(removeItem->text(), row.removeTitle);
        EXPECT_EQ(applyItem->isVisible(), row.applyShown);
        // This title stays the same whatever is selected.
        EXPECT_EQ(applyItem->text(), "Apply These Settings to All Images");
    }
}

TEST(QVGalleryMenu, ActionsWithAndWithoutASelection)
{
    Fixture f(photoPaths(4));
    // The gallery owns the panel, so the factory leaves a plain pointer here for the test. The
    // shared holder is captured by value and lives as long as the factory does.
    auto panelOwner = std::make_shared<FakePanel*>(nullptr);
    // A gallery with a panel: rebuild it with the panel factory.
    QVGalleryViewController::Environment env;
    env.services = &f.services;
    env.makeExportPanel = [panelOwner](QVGalleryViewController*) {
        auto panel = std::make_unique<FakePanel>();
        *panelOwner = panel.get();
        return panel;
    };
    // Declared after the fixture, so it is destroyed before the fakes it points to.
    QVGalleryViewController gallery(env);
    gallery.setDatasource(&f.datasource);
    gallery.setDelegate(&f.delegate);
    gallery.view()->setFrame(QRectF(0, 0, 760, 600));
    gallery.reloadData();
    // Read only now, because the holder is null until the gallery has called the factory.
    FakePanel* panel = *panelOwner;
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->view()->superview(), gallery.view());

    // With nothing selected the export covers every photo.
    gallery.selectMenuExportImages();
    EXPECT_EQ(panel->exported, photoPaths(4));
    gallery.collectionView()->setSelectionIndexPaths({2, 0});
    gallery.selectMenuExportImages();
    // Exported in the order of the list, although the selection was given as {2, 0}.
    EXPECT_EQ(panel->exported, (QStringList{photoPaths(4)[0], photoPaths(4)[2]}));

    // Two photos are still selected, so there is no single source and nothing is applied.
    gallery.selectMenuApplayAll();
    EXPECT_TRUE(f.services.appliedToAll.isEmpty());
    gallery.collectionView()->setSelectionIndexPaths({1});
    gallery.selectMenuApplayAll();
    EXPECT_EQ(f.services.appliedToAll, QStringList{photoPaths(4)[1]});

    // Removes photo 1, which is still selected from the step above: 4 - 1 = 3.
    gallery.selectMenuRemoveImages();
    EXPECT_EQ(gallery.paths()->size(), 3);
    gallery.collectionView()->setSelectionIndexPaths({});
    // With nothing selected the command means all photos, and the delegate is told to start over.
    gallery.selectMenuRemoveImages();
    EXPECT_EQ(f.delegate.startOvers, 1);
    EXPECT_EQ(panel->reloads, 1);
}

TEST(QVGalleryExport, StatesBlurTheGridAndTellTheWindow)
{
    // The test's own center, so only notices from this gallery are counted. It is declared first
    // and outlives the gallery.
    QVNotificationCenter center;
    Fixture f(photoPaths(4));
    QVGalleryViewController::Environment env;
    env.services = &f.services;
    env.center = &center;
    FakePanel* panel = nullptr;
    env.makeExportPanel = [&panel](QVGalleryViewController*) {
        auto made = std::make_unique<FakePanel>();
        panel = made.get();
        return made;
    };
    std::vector<bool> shown, enabled;
    env.setShowImportMoreButton = [&shown](bool on) { shown.push_back(on); };
    env.setImportMoreButtonEnabled = [&enabled](bool on) { enabled.push_back(on); };
    QVGalleryViewController gallery(env);
    gallery.setDatasource(&f.datasource);
    gallery.view()->setFrame(QRectF(0, 0, 760, 600));
    std::vector<QVariant> posted;
    auto token = center.addObserver(QVGalleryViewController::kExportViewStateDidChange, {},
                                    [&posted](const QVNotification& n) { posted.push_back(n.object); });

    // These calls play the part of the panel. The state changes between the will and did calls, so
    // the gallery still reads the old state during the first and the new one afterwards. Keep that
    // order here and below.
    gallery.exportControllerWillChangeExportState(1);
    panel->state = 1;
    gallery.exportControllerDidStart();
    gallery.exportControllerDidChangeExportState(1);
    EXPECT_TRUE(gallery.isBlurShown());
    EXPECT_FALSE(gallery.collectionView()->isEnabled());
    // The grid is locked in two ways, against the mouse and against scrolling.
    EXPECT_FALSE(gallery.collectionView()->isScrollingEnabled());
    EXPECT_EQ(shown, std::vector<bool>{false});
    EXPECT_EQ(enabled, std::vector<bool>{false});

    gallery.exportControllerWillChangeExportState(0);
    panel->state = 0;
    gallery.exportControllerDidFinish();
    gallery.exportControllerDidChangeExportState(0);
    // Run queued work first, so that anything put off to a later turn has happened before the
    // checks.
    drainMainQueue();
    EXPECT_FALSE(gallery.isBlurShown());
    EXPECT_TRUE(gallery.collectionView()->isEnabled());
    // One hide and one show over the whole export; a repeated call would add an entry and fail
    // here.
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
    // One notice for each change, and the values match the state being left: 0 when the export
    // starts and 1 when it ends.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].toULongLong(), 0u);
    EXPECT_EQ(posted[1].toULongLong(), 1u);

    const QVAnimatableViews views = gallery.animatableViews();
    // The views are found by key, so the keys must lead to the very objects the gallery shows.
    EXPECT_EQ(views.value(QVGalleryViewController::kCollectionViewKey), gallery.collectionView());
    EXPECT_EQ(views.value(QVGalleryViewController::kBackgroundViewKey), gallery.backgroundView());
}

TEST(QVGalleryExport, StartingOverDuringAnExportFadesThePanelFirst)
{
    // Animations run on this clock and move only when the test advances it, so no real time
    // passes. It is created before the gallery and outlives it.
    QVScopedManualClock clock;
    Fixture f(photoPaths(4));
    QVGalleryViewController::Environment env;
    env.services = &f.services;
    FakePanel* panel = nullptr;
    env.makeExportPanel = [&panel](QVGalleryViewController*) {
        auto made = std::make_unique<FakePanel>();
        panel = made.get();
        return made;
    };
    QVGalleryViewController gallery(env);
    gallery.setDatasource(&f.datasource);
    gallery.view()->setFrame(QRectF(0, 0, 760, 600));
    int done = 0;
    gallery.prepareToStartOver([&done] { ++done; });
    EXPECT_EQ(done, 1); // idle: at once
    EXPECT_FALSE(gallery.collectionView()->hasVerticalScroller());

    // Any state but idle would do for the fake; 1 is the one the export test uses for a running
    // export.
    panel->state = 1;
    gallery.prepareToStartOver([&done] { ++done; });
    EXPECT_EQ(done, 1);
    // After 0.1 seconds the panel is still fading: it stays in the gallery and the completion
    // waits. At 0.25 in total the fade is over, the panel is out and the completion has run once
    // more.
    clock.clock.advance(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(panel->view()->superview(), gallery.view());
    clock.clock.advance(0.15);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(panel->view()->superview(), nullptr);
    // Once taken out of the gallery, the view has no superview, so the test deletes it. The
    // pointer is cleared because view() would otherwise hand out the deleted view.
    delete panel->panelView;
    panel->panelView = nullptr;
}

TEST(QVGalleryQuickPreview, SpaceOpensFromTheCellAndClosesBackIntoIt)
{
    QVScopedManualClock clock;
    const QStringList paths = photosOnDisk(4);
    Fixture f(paths);
    // The size cache starts empty; these are the sizes the fake gives when a file is read.
    for (const QString& p : paths)
        f.services.fileSizes[p] = QSizeF(1200, 800);
    f.window->setFrame(QRectF(100, 100, 760, 600));
    f.window->show();
    // A click and a shift click select photos 1 and 2, and the preview shows just those.
    f.grid().clickItem(1, Qt::NoModifier);
    f.grid().clickItem(2, Qt::ShiftModifier);

    EXPECT_TRUE(press(f, Qt::Key_Space));
    EXPECT_FALSE(f.gallery->isQuickpreviewVisible()); // shown on the next turn
    drainMainQueue();
    ASSERT_TRUE(f.gallery->isQuickpreviewVisible());
    QVQuickPreviewWindowController* preview = f.gallery->existingQuickPreviewController();
    EXPECT_EQ(preview->imagePaths(), (QStringList{paths[1], paths[2]}));
    EXPECT_EQ(preview->selectedIdx(), 0);
    // It starts on the photo's rectangle inside the cell.
    EXPECT_EQ(preview->window()->frame().size(), f.cellAt(1)->imageFrame().size());
    // Taken but without effect: during the opening animation Space must not close the preview
    // again.
    EXPECT_TRUE(press(f, Qt::Key_Space)); // animating: nothing
    clock.clock.advance(0.3);
    EXPECT_TRUE(f.gallery->isQuickpreviewVisible());

    // The arrows step through the two selected photos; the preview window's keys count too.
    EXPECT_TRUE(press(f, Qt::Key_Right, {}, preview->window()));
    EXPECT_EQ(preview->selectedPath(), paths[2]);
    clock.clock.advance(0.3);

    EXPECT_TRUE(press(f, Qt::Key_Space, {}, preview->window()));
    // At 0.1 seconds the closing animation is still running and the window must stay visible; the
    // next 0.3 take it past the end.
    clock.clock.advance(0.1);
    EXPECT_TRUE(preview->window()->isVisible()); // still shrinking
    clock.clock.advance(0.3);
    EXPECT_FALSE(f.gallery->isQuickpreviewVisible());
    // Into the cell of the photo it showed.
    EXPECT_EQ(preview->window()->frame().size(), f.cellAt(2)->imageFrame().size());
}

TEST(QVGalleryQuickPreview, FollowsTheSelectionAndClosesWhenTooFewAreLeft)
{
    QVScopedManualClock clock;
    const QStringList paths = photosOnDisk(5);
    Fixture f(paths);
    for (const QString& p : paths)
        f.services.fileSizes[p] = QSizeF(1200, 800);
    f.window->show();
    // Selects photos 0, 1 and 2.
    f.grid().clickItem(0, Qt::NoModifier);
    f.grid().clickItem(2, Qt::ShiftModifier);
    f.gallery->showQuickpreview();
    drainMainQueue();
    clock.clock.advance(0.3);
    QVQuickPreviewWindowController* preview = f.gallery->existingQuickPreviewController();
    ASSERT_TRUE(f.gallery->isQuickpreviewVisible());
    // Moves to the third photo, paths[2], so that the next steps can tell keeping it from
    // restarting at the first.
    preview->setSelectedIdx(2);
    clock.clock.advance(0.3);

    // Removing another photo keeps the one shown, now in the new list.
    f.gallery->removeItemsAtIndexPaths({0});
    f.grid().setSelectionIndexPaths({0, 1});
    // The selection was set by code, so the test asks for the check itself.
    f.gallery->validateQuickPreviewVisibility();
    EXPECT_EQ(preview->selectedPath(), paths[2]);
    clock.clock.advance(0.3);

    // Selecting others restarts it at the first of them.
    f.grid().clickItem(3, Qt::ControlModifier);
    EXPECT_EQ(preview->imagePaths(), (QStringList{paths[1], paths[2], paths[4]}));
    EXPECT_EQ(preview->selectedIdx(), 0);
    clock.clock.advance(0.3);

    // Its file vanishes: it closes, the gallery drops the photo and warns.
    QFile::remove(paths[2]);
    preview->showNextImage();
    EXPECT_EQ(f.services.notFoundAlerts, 1);
    EXPECT_FALSE(f.gallery->paths()->contains(paths[2]));
    EXPECT_FALSE(f.gallery->isQuickpreviewVisible());
    // The selection goes as well, so no stale index is left behind for the dropped photo.
    EXPECT_TRUE(f.grid().selectionIndexPaths().isEmpty());
}

TEST(QVGalleryQuickPreview, ADoubleClickOpensItAtTheClickedPhoto)
{
    QVScopedManualClock clock;
    const QStringList paths = photosOnDisk(3);
    Fixture f(paths);
    for (const QString& p : paths)
        f.services.fileSizes[p] = QSizeF(1200, 800);
    f.window->show();
    // A double click arrives as two clicks with counts 1 and 2. The first selects the photo and
    // the second opens the preview.
    f.grid().clickItem(2, Qt::NoModifier, 1);
    f.grid().clickItem(2, Qt::NoModifier, 2);
    drainMainQueue();
    ASSERT_TRUE(f.gallery->isQuickpreviewVisible());
    EXPECT_EQ(f.gallery->existingQuickPreviewController()->selectedPath(), paths[2]);
    EXPECT_EQ(f.grid().selectionIndexPaths(), QVItemSet{2});
    // Finishes the opening animation first, so that a resize seen after the next double click
    // could only come from a restart.
    clock.clock.advance(0.3);
    // Visible already: another double click does not restart it.
    f.grid().clickItem(2, Qt::NoModifier, 2);
    drainMainQueue();
    EXPECT_FALSE(f.gallery->existingQuickPreviewController()->animatesResize());
}
