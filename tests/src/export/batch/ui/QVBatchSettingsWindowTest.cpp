/*
 * Runs the export options window as a user would, with real Qt events, and checks widgets, the
 * preset store and the files on disk. The fixture writes two default presets and one user preset
 * as property lists into a temporary folder and builds the store on it; open() then puts a window
 * controller on that store, with dialogs that answer by themselves. Events are delivered at once,
 * but follow-up work may be queued, so tests call settle() before they look at the result. Two
 * further tests try the check box, the popup button and the preset cell outside the window.
 */
#include "core/menus/QVMenuController.h"
#include "export/batch/ui/QVBatchSettingsWindowController.h"
#include "window/main/QVVantorelWindow.h"
#include "window/topbar/QVVantorelTopBarView.h"
#include "foundation/QVPropertyList.h"
#include "foundation/QVUserDefaults.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The naming part gives Trip_Filename_1 in the example: custom text as prefix, the file name as
// base and a counter at 1 as suffix. There is no saving entry, so a caller that needs a folder
// adds it to the map.
QVariantMap presetDic(const QString& uuid, qint64 type, const QString& exportType, const QString& resize)
{
    return {{"preset type", type},
            {"version", 1},
            {"uuid", uuid},
            {"naming", QVariantMap{{"prefix", QVariantMap{{"type", 2}, {"value", "Trip"}}},
                                   {"base", QVariantMap{{"type", 1}}},
                                   {"suffix", QVariantMap{{"type", 3}, {"value", "1"}}}}},
            {"format", QVariantMap{{"export type", exportType}, {"quality", 0.8}, {"color space", 1}}},
            {"resizing", QVariantMap{{"type", 1}, {"value", resize}}}};
}

// Real events delivered to the widgets (the test library is not part of our stack).
void click(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

void key(QWidget* w, int k, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

void type(QWidget* w, const QString& text)
{
    // For letters and digits the code of the upper-case character equals the Qt key code, so "o"
    // is sent as Key_O with the text "o". Other characters may not match a key, so keep the typed
    // text to these.
    for (QChar c : text)
        key(w, c.toUpper().unicode(), QString(c));
}

// Handlers may post further events while they run, so several passes are made. The number is fixed
// and no time is waited out, so work behind a longer timer is not covered.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = vantorel::test::makeTempDir("window");
        QDir().mkpath(root + "/defaults");
        QDir().mkpath(root + "/user");
        QDir().mkpath(root + "/out");
        // Print TIFF is written second but is row 0 in the window, since the list is ordered by
        // name. It is also the preset selected at the start, which is why tests that choose
        // nothing work on a TIFF record.
        QVPropertyList::writeFile(root + "/defaults/Web 2048.plist", presetDic("D1", 1, "public.jpeg", "2048"),
                                  QVPropertyList::Format::XML);
        QVPropertyList::writeFile(root + "/defaults/Print TIFF.plist", presetDic("D2", 1, "public.tiff", "4000"),
                                  QVPropertyList::Format::XML);
        auto user = presetDic("U1", 2, "public.png", "1200");
        user["saving"] = QVariantMap{{"path", root + "/out"}, {"overwrite", true}};
        QVPropertyList::writeFile(root + "/user/Trip.plist", user, QVPropertyList::Format::XML);
        defaults = std::make_unique<QVUserDefaults>(root + "/defaults.ini");
        store = std::make_unique<QVBatchPresetManager>(root + "/defaults", root + "/user", root + "/interim.plist",
                                                       defaults.get());
    }

    QVBatchSettingsWindowController* open(QVBatchSettingsWindowController::Completion completion = {})
    {
        QVBatchPresetSelectorPresenter::Environment env;
        env.savePanelDirectory = [] { return std::nullopt; };
        env.confirmDelete = [this](const QString& name) {
            asked << name;
            return true;
        };
        env.showError = [](const QVError&) {};
        // The folder panel answers at once with folderChoice, read at the moment of the call, so a
        // test can set it after opening. On a second open() the new controller is built before
        // reset() destroys the old one.
        controller.reset(QVMakeWindowController<QVBatchSettingsWindowController>(
            false, store.get(), env, [this](auto done) { done(folderChoice); }));
        controller->showWithExportProperties(std::nullopt, completion ? completion : [](auto) {});
        settle();
        return controller.get();
    }

    QVBatchPresetSelectorViewController& selector() { return *controller->selector(); }

    // Pictures are saved for looking at, not compared with a reference; only the size is checked.
    // A failed ASSERT leaves this helper, but the calling test runs on.
    void shoot(const QString& name)
    {
        settle();
        const QString dir = vantorel::test::binaryDir() + "/shots";
        QDir().mkpath(dir);
        const QImage image = controller->window()->renderToImage(1.0);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(750, 526));
        ASSERT_TRUE(image.save(dir + "/" + name + ".png"));
    }

    QString root;
    // The order of these three is needed: members are destroyed in reverse, so the controller goes
    // before the store whose raw pointer it was given, and the store before the defaults.
    std::unique_ptr<QVUserDefaults> defaults;
    std::unique_ptr<QVBatchPresetManager> store;
    std::unique_ptr<QVBatchSettingsWindowController> controller;
    std::optional<QStringList> folderChoice;
    QStringList asked;
};

TEST_F(WindowTest, ShowsTheListsAndTheSelectedPreset)
{
    open();
    EXPECT_EQ(controller->window()->size(), QSize(750, 526));
    EXPECT_EQ(selector().defaultPresetsViews()->rowCount(), 2);
    EXPECT_EQ(selector().customPresetsViews()->rowCount(), 1);
    EXPECT_EQ(selector().defaultPresetsViews()->cellAtRow(0)->title(), "Print TIFF");
    EXPECT_TRUE(selector().defaultPresetsViews()->cellAtRow(0)->selected());
    EXPECT_FALSE(selector().saveButton()->isVisible());
    EXPECT_TRUE(selector().settingsVC()->formatView()->compressionArea()->isVisible());
    EXPECT_FALSE(selector().settingsVC()->formatView()->qualityView()->isVisible());
    shoot("export-options-tiff-default");

    click(selector().defaultPresetsViews()->cellAtRow(1));
    settle();
    EXPECT_TRUE(selector().settingsVC()->formatView()->qualityView()->isVisible());
    EXPECT_EQ(selector().settingsVC()->formatView()->qualitySlider()->value(), 80);
    shoot("export-options-default-preset");

    click(selector().customPresetsViews()->cellAtRow(0));
    settle();
    EXPECT_FALSE(selector().defaultPresetsViews()->cellAtRow(1)->selected());
    EXPECT_TRUE(selector().customPresetsViews()->cellAtRow(0)->selected());
    EXPECT_EQ(selector().settingsVC()->savingView()->pathLabel()->toolTip(), root + "/out");
    EXPECT_TRUE(selector().settingsVC()->savingView()->overwriteCheckbox()->isChecked());
    EXPECT_EQ(selector().settingsVC()->resizeView()->field1()->text(), "1200");
    EXPECT_EQ(selector().settingsVC()->namingView()->exampleLabel()->text(), "Example: Trip_Filename_1.jpeg");
    EXPECT_EQ(store->selectedPresetUUID(), QString("U1"));
    shoot("export-options-user-preset");
}

TEST_F(WindowTest, EditingShowsSaveAndNamingAPresetInPlace)
{
    open();
    auto* naming = selector().settingsVC()->namingView();
    click(naming->segmentButtons()[2]);
    settle();
    EXPECT_TRUE(naming->counterField()->isVisible());
    naming->counterField()->setFocus();
    // The selected preset's counter is already "1" and the key is added behind it, giving 15
    // rather than 5.
    type(naming->counterField(), "5");
    settle();
    EXPECT_EQ(naming->exampleLabel()->text(), "Example: Trip_Filename_15.jpeg");
    EXPECT_TRUE(selector().saveButton()->isVisible());
    EXPECT_FALSE(selector().defaultPresetsViews()->cellAtRow(0)->selected());

    // Saving starts with the name: a row below Trip opens for typing, and mode 1 lasts until that
    // ends.
    click(selector().saveButton());
    settle();
    auto* cell = selector().customPresetsViews()->cellAtRow(1);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isEditing());
    EXPECT_EQ(cell->titleLabel()->text(), "Unknown");
    EXPECT_EQ(selector().currentBatchOptionsMode(), 1u);
    cell->showDeleteButton();
    EXPECT_FALSE(cell->deleteButtonVisible()) << "no delete button while naming";
    selector().customPresetsViews()->cellAtRow(0)->showDeleteButton();
    EXPECT_FALSE(selector().customPresetsViews()->cellAtRow(0)->deleteButtonVisible());
    cell->titleLabel()->selectAll();
    type(cell->titleLabel(), "Portrait");
    shoot("export-options-naming");
    key(cell->titleLabel(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(QFileInfo::exists(root + "/user/Portrait.plist"));
    EXPECT_EQ(selector().currentBatchOptionsMode(), 0u);
    // The list is read anew because the order has changed: Portrait sorts before Trip, so the new
    // preset has moved from row 1 to row 0.
    ASSERT_EQ(selector().customPresetsViews()->rowCount(), 2);
    EXPECT_EQ(selector().customPresetsViews()->cellAtRow(0)->title(), "Portrait");
    EXPECT_TRUE(selector().customPresetsViews()->cellAtRow(0)->selected());
}

TEST_F(WindowTest, DeleteButtonsAndTheDeleteKey)
{
    open();
    auto* defaultCell = selector().defaultPresetsViews()->cellAtRow(0);
    defaultCell->showDeleteButton();
    EXPECT_FALSE(defaultCell->deleteButtonVisible()) << "default presets have none";
    auto* userCell = selector().customPresetsViews()->cellAtRow(0);
    userCell->showDeleteButton();
    EXPECT_TRUE(userCell->deleteButtonVisible());
    EXPECT_EQ(userCell->deleteButton()->width(), 90);
    userCell->hideDeleteButton();
    EXPECT_FALSE(userCell->deleteButtonVisible());

    // The key acts on the selected preset, and at the start that is a default one, so the user row
    // is chosen first.
    click(userCell);
    settle();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(selector().panel(), &del);
    settle();
    EXPECT_EQ(asked, QStringList{"Trip"});
    EXPECT_EQ(selector().customPresetsViews()->rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(root + "/user/Trip.plist"));
}

TEST_F(WindowTest, TheCompletionRunsOnceAndTheOtherWindowsComeBack)
{
    QWidget mainWindow;
    mainWindow.show();
    // Two kinds of window are locked in different ways: a plain widget is disabled through Qt,
    // while this one stays enabled and only turns off its user interaction.
    QVVantorelWindow vantorelWindow;
    vantorelWindow.show();
    settle();
    int calls = 0;
    std::shared_ptr<QVBatchPreset> handed;
    open([&](std::shared_ptr<QVBatchPreset> preset) {
        ++calls;
        handed = preset;
    });
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_FALSE(vantorelWindow.userInteractionEnabled());
    EXPECT_TRUE(vantorelWindow.isEnabled()) << "our windows lock themselves";
    EXPECT_FALSE(QVMenuController::isImportExportMenuEnabled());
    ASSERT_TRUE(controller->titleBar());
    EXPECT_EQ(controller->titleBar()->title(), "EXPORT OPTIONS");
    EXPECT_FALSE(controller->titleBar()->showArrowNearTitle());
    click(selector().okButton());
    settle();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(handed);
    // The preset on show is a default one, yet what is handed over is of type 2 and named Unknown:
    // the caller gets an amended copy, not the listed preset itself.
    EXPECT_EQ(handed->type(), 2);
    EXPECT_EQ(handed->name(), "Unknown");
    EXPECT_EQ(handed->format()->exportType(), "public.tiff");
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_TRUE(vantorelWindow.userInteractionEnabled());
    EXPECT_TRUE(QVMenuController::isImportExportMenuEnabled());
    controller->window()->close();
    settle();
    EXPECT_EQ(calls, 1) << "closing after Continue calls nothing";

    int closed = 0;
    bool gotNone = false;
    open([&](std::shared_ptr<QVBatchPreset> preset) {
        ++closed;
        gotNone = !preset;
    });
    // Closing without Continue still runs the completion, with a null preset, so that the caller
    // hears about the end either way.
    controller->window()->close();
    settle();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(gotNone);
    controller.reset();
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(WindowTest, ChoosingAFolderAmendsThePreset)
{
    open();
    folderChoice = QStringList{root + "/out"};
    click(selector().settingsVC()->savingView()->browseButton());
    settle();
    EXPECT_TRUE(selector().saveButton()->isVisible());
    // The amended preset is kept in the store and written to the interim file without the Save
    // button being pressed.
    EXPECT_EQ(store->interimPreset()->saving()->path(), root + "/out");
    EXPECT_TRUE(QFileInfo::exists(root + "/interim.plist"));
    click(selector().settingsVC()->formatView()->depthPopup());
    settle();
    selector().settingsVC()->formatView()->depthPopup()->hidePopup();
    shoot("export-options-editing-tiff");
}

} // namespace

namespace {

TEST(BatchControls, ACheckBoxWithoutInteractionIgnoresClicksAndLooksTheSame)
{
    QWidget host;
    host.resize(200, 60);
    auto* off = QVBatchPresetUISamples::createCheckboxWithTitle("OFF", false, &host);
    auto* on = QVBatchPresetUISamples::createCheckboxWithTitle("OFF", true, &host);
    off->setGeometry(0, 0, 200, 28);
    on->setGeometry(0, 30, 200, 28);
    int toggles = 0;
    QObject::connect(off, &QCheckBox::toggled, [&] { ++toggles; });
    click(off);
    EXPECT_FALSE(off->isChecked());
    EXPECT_EQ(toggles, 0);
    click(on);
    EXPECT_TRUE(on->isChecked());
    // Both boxes are brought to the same state first, since a check mark in one would make the
    // pictures differ whatever the flag does.
    on->setChecked(false);
    EXPECT_EQ(off->grab().toImage(), on->grab().toImage()) << "the flag does not change the look";

    auto* a = QVBatchPresetUISamples::createPopupButton(&host);
    auto* b = QVBatchPresetUISamples::createPopupButton(&host);
    a->setItems({"ONE", "TWO"}, {1, 5});
    b->setItems({"ONE"});
    EXPECT_NE(a, b);
    EXPECT_EQ(a->font(), b->font());
    // Tags belong to entries and are not positions: 5 is the tag of the second entry, index 1, and
    // a tag that no entry has gives -1.
    EXPECT_EQ(a->indexOfTag(5), 1);
    EXPECT_EQ(a->indexOfTag(2), -1);
}

TEST(PresetCells, NamingEndsWithTheTextAsTypedAndHoverFollowsThePreset)
{
    QWidget host;
    auto* cell = new QVSettingsPresetCellView(&host);
    cell->setGeometry(0, 0, 200, 22);
    host.show();
    auto preset = std::make_shared<QVBatchPreset>();
    preset->setType(2);
    cell->setBatchPreset(preset);
    cell->setTitle("Unknown");
    // An optional separates a callback that never came from one that came with empty text.
    std::optional<QString> ended;
    cell->enterEditing([&](const QString& text) { ended = text; });
    EXPECT_TRUE(cell->isEditing());
    cell->showDeleteButton();
    EXPECT_FALSE(cell->deleteButtonVisible()) << "not while its own name is typed";
    cell->titleLabel()->clear();
    key(cell->titleLabel(), Qt::Key_Tab);
    ASSERT_TRUE(ended);
    EXPECT_EQ(*ended, "") << "an empty name is handed on, never the old text";
    EXPECT_FALSE(cell->isEditing());
    cell->showDeleteButton();
    EXPECT_TRUE(cell->deleteButtonVisible());
    cell->resize(210, 22); // delivered at once to a shown widget
    EXPECT_FALSE(cell->deleteButtonVisible()) << "laid out again: hidden until the pointer enters";
    // The preset is shared with the cell, so changing its type here must take effect at the next
    // call: the cell has to ask the preset each time and not remember the answer.
    preset->setType(1);
    cell->showDeleteButton();
    EXPECT_FALSE(cell->deleteButtonVisible());
}

TEST_F(WindowTest, APressAnywhereEndsTheNaming)
{
    open();
    selector().presenter().settings().format().depthChanged(1);
    settle();
    click(selector().saveButton());
    settle();
    auto* cell = selector().customPresetsViews()->cellAtRow(1);
    ASSERT_TRUE(cell && cell->isEditing());
    // A press on a control that takes no focus still ends the naming.
    click(selector().settingsVC()->formatView()->formatPopup());
    selector().settingsVC()->formatView()->formatPopup()->hidePopup();
    settle();
    EXPECT_EQ(selector().currentBatchOptionsMode(), 0u);
    EXPECT_TRUE(QFileInfo::exists(root + "/user/Unknown.plist")) << "no text typed: saved as Unknown";
}

} // namespace

namespace {

TEST_F(WindowTest, LayoutFollowsTheFixedMetrics)
{
    open();
    auto geometry = [](QWidget* w) { return w->geometry(); };
    // The numbers fit the 750 by 526 window. The upper list ends at 54 + 86 = 140, 20 above the
    // lower one, which reaches 160 + 366 = 526. The settings end at 234 + 500 = 734, as does the
    // OK button at 618 + 116, leaving 16 at the right edge.
    EXPECT_EQ(geometry(selector().defaultPresetsViews()), QRect(18, 54, 200, 86));
    EXPECT_EQ(geometry(selector().customPresetsViews()), QRect(18, 160, 200, 366));
    EXPECT_EQ(geometry(selector().settingsVC()), QRect(234, 54, 500, 412));
    EXPECT_EQ(geometry(selector().okButton()), QRect(618, 482, 116, 28));
    EXPECT_EQ(geometry(selector().saveButton()), QRect(446, 482, 164, 28));
    // The caption column ends at 176; the saving section overlaps it by 16.
    EXPECT_EQ(selector().settingsVC()->savingView()->x(), 160);
    for (QWidget* section : {static_cast<QWidget*>(selector().settingsVC()->namingView()),
                             static_cast<QWidget*>(selector().settingsVC()->formatView()),
                             static_cast<QWidget*>(selector().settingsVC()->resizeView())}) {
        EXPECT_EQ(section->x(), 176);
        EXPECT_EQ(section->x() + section->width(), 500);
    }
}

} // namespace

namespace {

TEST_F(WindowTest, TheCompletionMayDropTheController)
{
    QWidget mainWindow;
    mainWindow.show();
    int calls = 0;
    open([&](std::shared_ptr<QVBatchPreset> preset) {
        ++calls;
        EXPECT_TRUE(preset);
        // The controller is destroyed inside its own callback, so whatever runs after the
        // completion must not touch it. release() empties the pointer first, and the test may not
        // use controller again until the next open().
        delete controller.release(); // as the export panel drops it
    });
    click(selector().okButton());
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_TRUE(QVMenuController::isImportExportMenuEnabled());

    open([&](std::shared_ptr<QVBatchPreset> preset) {
        ++calls;
        EXPECT_FALSE(preset);
        delete controller.release();
    });
    controller->window()->close();
    settle();
    EXPECT_EQ(calls, 2);

    open([&](std::shared_ptr<QVBatchPreset> preset) {
        ++calls;
        EXPECT_FALSE(preset);
    });
    // No settle() follows: the destructor itself must run the completion with a null preset and
    // unlock the other windows before it returns.
    controller.reset(); // dropped while open
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(mainWindow.isEnabled());
}

} // namespace
