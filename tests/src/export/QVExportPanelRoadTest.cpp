// The disk road as the application wires it: the real save panel with the
// options accessory, its choice read when the panel closes, and the export
// that follows (the engine faked, the files real).
#include "core/QVVantorelHelpers.h"
#include "export/QVExportManager.h"
#include "export/QVExportOptionsView.h"
#include "export/QVExportSetup.h"

#include "ExportFakes.h"
#include "PhotoFixtures.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(ExportPanelRoadTest, TheFolderPanelsChoiceReachesTheFiles)
{
    QVExportSetup();
    const QDir photos(vantorel::test::makeTempDir("photos"));
    const QDir out(vantorel::test::makeTempDir("out"));
    const QStringList paths{photos.filePath("a.jpg"), photos.filePath("b.jpg")};
    for (const QString& p : paths)
        fixtures::writePhoto(p, 24, 16);
    RecordingHost host;
    RecordingUpdater updater;
    auto engine = std::make_shared<FakeExportEngine>();
    engine->answerAtOnce = QSize(24, 16);
    QVExportManager::Collaborators c;
    c.host = &host;
    c.engine = engine;
    QVExportManager manager(c);
    manager.setProgressUpdater(&updater);
    manager.prepareExportPaths(paths);
    manager.exportWithType(0);

    QFileDialog* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (panel = QVVantorelHelpers::currentSavePanel()) != nullptr; }));
    auto* popUp = panel->findChild<QComboBox*>("popUpButton");
    ASSERT_NE(popUp, nullptr) << "the accessory is in the panel";
    popUp->setCurrentIndex(popUp->findText("PNG"));
    emit popUp->textActivated("PNG");
    const QString shots = vantorel::test::binaryDir() + "/shots";
    QDir().mkpath(shots);
    panel->setDirectory(out.path());
    panel->resize(760, 520);
    panel->grab().save(shots + "/export-folder-panel.png");
    // Save: the panel closes accepted (its own checks would ask through a modal box).
    static_cast<QDialog*>(panel)->done(QDialog::Accepted);
    ASSERT_TRUE(waitUntil([&] { return updater.events.contains("finish"); }));
    QStringList written = manager.exportedPaths(); // in the order written, which the writers decide
    written.sort();
    EXPECT_EQ(written, (QStringList{out.filePath("a.png"), out.filePath("b.png")}));
    EXPECT_EQ(fixtures::readBack(out.filePath("a.png")).loader, "pngload");
}

} // namespace
