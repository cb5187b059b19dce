// One export through the real engine, as the application runs it: two photos
// made here are processed again at full size by the facade's services and
// written to a folder.
#include "core/QVApp.h"
#include "core/runtime/QVRuntimeComponentFactory.h"
#include "export/QVExportManager.h"
#include "export/QVExportManagerBusiness.h"
#include "export/batch/QVBatchPreset.h"

#include "ExportFakes.h"
#include "PhotoFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The suite setup runs once, while gtest builds a new fixture for each test, so both tests start
// with empty folders and an empty event list. The host and updater are passed to the managers as
// plain pointers; as fixture members they outlive the managers, which are locals of the test
// bodies.
class RealEngineExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QVApp::setSharedFactory(std::make_unique<QVRuntimeComponentFactory>());
        QVApp::start();
    }
    QDir photos{vantorel::test::makeTempDir("photos")};
    QDir out{vantorel::test::makeTempDir("out")};
    RecordingHost host;
    RecordingUpdater updater;

    // The first photo is 640x480 with camera metadata that asks for a rotation, the second is
    // 480x640 without that metadata. Both should therefore come out 480 wide and 640 high, the
    // first because it was turned and the second because it was left alone.
    QStringList twoPhotos()
    {
        const QStringList paths{photos.filePath("first.jpg"), photos.filePath("second.jpg")};
        fixtures::writePhoto(paths[0], 640, 480);
        fixtures::addCameraMetadata(paths[0], 300);
        fixtures::writePhoto(paths[1], 480, 640);
        return paths;
    }
};

TEST_F(RealEngineExportTest, TwoPhotosToAFolder)
{
    const QStringList paths = twoPhotos();
    QVExportManager::Collaborators c;
    c.host = &host;
    QVExportManager manager(c);
    manager.setProgressUpdater(&updater);
    manager.exportToDisk(paths, out.path(), QVImageExportOptions::defaultOptions());
    // The export finishes later than the call that starts it, so failures and paths are read after
    // the finish event has been seen.
    ASSERT_TRUE(waitUntil([&] { return updater.events.contains("finish"); }, 120000));
    EXPECT_TRUE(manager.failures().isEmpty());
    ASSERT_EQ(manager.exportedPaths().size(), 2);
    // The name changes from first.jpg to first.jpeg because the extension is derived from the type
    // public.jpeg, not taken from the source.
    const fixtures::ReadBack first = fixtures::readBack(out.filePath("first.jpeg"));
    // The camera said "rotate": the engine's pixels are upright, and so is the file.
    EXPECT_EQ(first.width, 480);
    EXPECT_EQ(first.height, 640);
    EXPECT_EQ(first.exif.value("Exif.Image.Orientation").toString(), "1");
    EXPECT_EQ(first.exif.value("Exif.Image.Make").toString(), "Testcam");
    EXPECT_NEAR(first.xdpi, 300, 0.5);
    const fixtures::ReadBack second = fixtures::readBack(out.filePath("second.jpeg"));
    EXPECT_EQ(second.width, 480);
    EXPECT_EQ(second.height, 640);
    // Comparing the whole list checks order and number at once: a repeated, missing or late
    // progress step fails here.
    EXPECT_EQ(updater.events, (QStringList{"start", "0/2", "1/2", "2/2", "finish"}));
}

TEST_F(RealEngineExportTest, APresetResizesToA16BitTIFF)
{
    const QStringList paths = twoPhotos();
    auto preset = std::make_shared<QVBatchPreset>();
    auto saving = std::make_shared<QVBatchSettingsSaving>();
    saving->setPath(out.path());
    preset->setSaving(saving);
    preset->setNaming(std::make_shared<QVBatchSettingsNaming>());
    auto format = std::make_shared<QVBatchSettingsFormat>();
    format->setExportType("public.tiff");
    format->setColorSpace(1);
    auto tiff = std::make_shared<QVBatchTiffImageProperties>();
    // The titled values pair a label with the number that counts: 16 and 5 are what the file is
    // checked for below.
    tiff->setDepth(QVBatchTitledValue{"16 Bits", 16});
    tiff->setCompressionType(QVBatchTitledValue{"LZW", 5});
    format->setTiffImageProperties(tiff);
    preset->setFormat(format);
    auto resizing = QVBatchSettingsResizing::initWithDic({});
    preset->setResizing(resizing);
    QVExportManagerBusiness::Collaborators c;
    c.host = &host;
    QVExportManagerBusiness manager(c);
    manager.setProgressUpdater(&updater);
    // The paths, the preset and the progress updater are all in place before the export starts.
    manager.prepareExportPaths(paths);
    manager.setPreset(preset);
    manager.exportWithType(0);
    ASSERT_TRUE(waitUntil([&] { return updater.events.contains("finish"); }, 120000));
    EXPECT_TRUE(manager.failures().isEmpty());
    ASSERT_EQ(manager.exportedPaths().size(), 2);
    const fixtures::ReadBack back = fixtures::readBack(manager.exportedPaths()[0]);
    EXPECT_EQ(back.bits, 16);
    EXPECT_EQ(back.tiffCompression, 5);
    EXPECT_TRUE(back.hasIcc);
}

} // namespace
