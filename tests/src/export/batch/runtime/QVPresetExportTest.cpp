// A user preset made through the export options presenters, over the
// facade's own preset store, exported through the real engine: the files are
// named, typed and sized as the preset says.
#include "core/QVApp.h"
#include "export/QVExportComponentFactory.h"
#include "export/QVExportManagerBusiness.h"
#include "export/QVExportSettingsDatasourceManager.h"
#include "export/batch/QVBatchPresetManager.h"
#include "export/batch/settings/QVBatchPresetSelectorPresenter.h"

#include "ExportFakes.h"
#include "PhotoFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class PresetExportTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, because the application object is shared by
    // the whole process. The factory is installed before start() is called.
    static void SetUpTestSuite()
    {
        QVApp::setSharedFactory(std::make_unique<QVExportComponentFactory>());
        QVApp::start();
    }
};

// The naming popup is driven by row index, while the test knows its entries by tag; this turns one
// into the other. A tag that is not listed gives -1.
qint64 indexOfTag(const QList<QVBatchTitleParams>& items, qint64 tag)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].tag == tag)
            return i;
    return -1;
}

TEST_F(PresetExportTest, AUserPresetMadeInTheWindowExportsTwoPhotos)
{
    QVBatchPresetManager* store = QVBatchPresetManager::appManager();
    ASSERT_NE(store, nullptr);
    const QDir photos(vantorel::test::makeTempDir("photos"));
    const QDir out(vantorel::test::makeTempDir("out"));

    QVBatchPresetSelectorPresenter::Environment env;
    // No save panel folder is offered, so the output folder comes from chooseFilesPanelDidEnd()
    // below.
    env.savePanelDirectory = [] { return std::nullopt; };
    QVBatchPresetSelectorPresenter selector(*store, env);
    selector.viewDidLoad();
    selector.viewWillAppear();
    ASSERT_TRUE(selector.settings().preset()) << "the first default preset is on show";

    auto& settings = selector.settings();
    settings.saving().chooseFilesPanelDidEnd(QStringList{out.path()});
    auto& naming = settings.naming();
    // Segments 0, 1 and 2 stand for prefix, base and suffix. The segment is switched first because
    // the popup calls act on the current one, and popupItems() is read again after each switch.
    naming.namingSegmentDidChange(0);
    naming.namingPopupSelectionDidChange(indexOfTag(naming.popupItems(), 2));
    naming.batchOptionDidChangeValue(QString("Trip"));
    naming.namingSegmentDidChange(1);
    naming.namingPopupSelectionDidChange(indexOfTag(naming.popupItems(), 1));
    naming.namingSegmentDidChange(2);
    naming.namingPopupSelectionDidChange(indexOfTag(naming.popupItems(), 3)); // counter from "0"
    const auto& types = QVExportSettingsDatasourceManager::shared();
    settings.format().formatButtonSelectionChanged(
        types.saveTypes()[types.indexOfSaveTypeWithIdentifier("public.png")].title);
    settings.resize().resizePopupButtonSwitched(1);
    // With 1200 for the longer side, the 2000x1500 photo shrinks by 0.6 to 1200x900 and the
    // 1500x2000 one to 900x1200.
    settings.resize().fieldsDidChange("1200", "");
    EXPECT_EQ(naming.exampleText(), "Example: Trip_Filename_0.jpeg");

    selector.saveClicked();
    // Saving takes two steps: saveClicked() starts the naming, and the name given here becomes the
    // file name in the custom presets folder.
    selector.namingDidEnd("Trip 1200");
    const QString saved = QDir(store->customPresetsPath()).filePath("Trip 1200.plist");
    ASSERT_TRUE(QFileInfo::exists(saved));
    // The export uses the preset handed back here; the saved plist is only checked for existence.
    const auto preset = selector.okClicked();
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->format()->exportType(), "public.png");

    const QStringList paths{photos.filePath("beach.jpg"), photos.filePath("city.jpg")};
    fixtures::writePhoto(paths[0], 2000, 1500);
    fixtures::writePhoto(paths[1], 1500, 2000);
    // The manager gets plain pointers to the host and the updater. Both are declared before it and
    // so outlive it.
    RecordingHost host;
    RecordingUpdater updater;
    QVExportManagerBusiness::Collaborators c;
    c.host = &host;
    QVExportManagerBusiness manager(c);
    manager.setProgressUpdater(&updater);
    manager.prepareExportPaths(paths);
    manager.setPreset(preset);
    manager.exportWithType(0);
    // The export finishes some time after exportWithType(), so the results are read only once the
    // finish event has arrived.
    ASSERT_TRUE(waitUntil([&] { return updater.events.contains("finish"); }, 120000));
    EXPECT_TRUE(manager.failures().isEmpty());
    // The two photos are written in parallel: the list follows the order they finish in.
    QStringList exported = manager.exportedPaths();
    exported.sort();
    // The counter follows the order of the input paths: beach gets 0 and city gets 1, whichever is
    // finished first.
    EXPECT_EQ(exported, (QStringList{out.filePath("Trip_beach_0.png"), out.filePath("Trip_city_1.png")}));
    const struct {
        const char* file;
        int width, height;
    } expected[] = {{"Trip_beach_0.png", 1200, 900}, {"Trip_city_1.png", 900, 1200}};
    for (const auto& e : expected) {
        const fixtures::ReadBack back = fixtures::readBack(out.filePath(e.file));
        ASSERT_TRUE(back.ok) << e.file;
        // The loader name tells how the content was decoded, which checks the type beyond the .png
        // ending.
        EXPECT_EQ(back.loader, "pngload") << e.file;
        EXPECT_EQ(back.width, e.width) << e.file;
        EXPECT_EQ(back.height, e.height) << e.file;
    }
}

} // namespace
