/*
 * Drives the export options accessory through its real widgets, looked up by object name, and
 * compares the view's getters, the image-properties map and the stored defaults after each choice.
 * A type picked in the pop-up decides the tab, the height and the quality shown, and it is written
 * to the defaults at once. Each test has its own temporary defaults file, so remembered choices
 * pass between views of one test but not between tests. The last tests put the view into a
 * QFileDialog, which then takes part in the suffix, the closing and the view's lifetime.
 */
#include "export/QVExportOptionsView.h"

#include "core/QVAppSettings.h"
#include "export/saving/QVImagePropertyKeys.h"
#include "foundation/QVUserDefaults.h"

#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace P = QVImageProperty;

namespace {

// Keeps a copy of every map handed over, so a test can check how often the call came as well as
// what it carried.
struct RecordingDelegate : QVExportOptionsViewDelegate {
    QList<QVariantMap> received;
    void advancedSettingsOptionDidSelectWithImageProperties(const QVariantMap& p) override { received << p; }
};

class OptionsViewTest : public ::testing::Test {
protected:
    // The order of these three members matters: the defaults file lies in the folder, and the
    // settings hold a pointer to the defaults, so each must be built after the one it uses.
    QString folder = vantorel::test::makeTempDir("defaults");
    QVUserDefaults defaults{folder + "/standard.ini"};
    QVAppSettings settings{&defaults, [] { return false; }};

    // Views made here share the fixture's settings and defaults, so a second call shows what the
    // first view left behind.
    std::shared_ptr<QVExportOptionsView> make()
    {
        return QVExportOptionsView::exportOptionsViewWithMetadata(nullptr, 1, 0, &settings, &defaults);
    }
    void choose(QVExportOptionsView& view, const QString& title)
    {
        auto* popUp = view.view()->findChild<QComboBox*>("popUpButton");
        // Qt sends textActivated only for a user's pick, not for an index set in code, so the
        // signal is emitted by hand after the index is set.
        popUp->setCurrentIndex(popUp->findText(title));
        emit popUp->textActivated(title);
    }
    void shoot(QVExportOptionsView& view, const QString& name)
    {
        const QString shots = vantorel::test::binaryDir() + "/shots";
        QDir().mkpath(shots);
        view.view()->resize(360, view.exportOptionsViewHeight());
        view.view()->grab().save(shots + "/" + name + ".png");
    }
};

TEST_F(OptionsViewTest, FirstUseShowsJPEGAt85)
{
    auto view = make();
    EXPECT_EQ(view->type(), "public.jpeg");
    EXPECT_EQ(view->sliderValue(), 85);
    EXPECT_EQ(view->view()->findChild<QSlider*>("qualitySlider")->value(), 85);
    EXPECT_EQ(view->currentTab(), 1);
    EXPECT_EQ(view->exportOptionsViewHeight(), 135);
    EXPECT_EQ(view->depth(), 0);
    // Nobody has picked a type yet: building the view is enough to store the one it shows.
    EXPECT_EQ(defaults.stringForKey("PreviousExportImageTypeKey"), "public.jpeg");
    shoot(*view, "export-options-jpeg");
}

TEST_F(OptionsViewTest, TabsPerType)
{
    auto view = make();
    const struct {
        QString title;
        QString type;
        int tab, offset, height;
    } cases[] = {{"PNG", "public.png", 0, -70, 100},
                 {"TIFF", "public.tiff", 2, -34, 135},
                 {"JPEG 2000", "public.jpeg-2000", 1, -34, 135}};
    // One view runs through all rows, so each row also tests leaving the previous tab: JPEG 2000
    // has to bring back tab 1 after TIFF's tab 2. The quality stays in the map even for PNG on tab
    // 0.
    for (const auto& c : cases) {
        choose(*view, c.title);
        EXPECT_EQ(view->type(), c.type);
        EXPECT_EQ(view->currentTab(), c.tab);
        EXPECT_EQ(view->settingsBtnTopOffset(), c.offset);
        EXPECT_EQ(view->exportOptionsViewHeight(), c.height);
        EXPECT_DOUBLE_EQ(view->imageProperties().value(P::LossyCompressionQuality).toDouble(), 0.85);
        EXPECT_EQ(defaults.stringForKey("PreviousExportImageTypeKey"), c.type);
        if (c.tab == 2) {
            shoot(*view, "export-options-tiff");
        }
    }
}

TEST_F(OptionsViewTest, QualitySnapsToItsFloorAndIsRememberedPerType)
{
    {
        auto view = make();
        view->view()->findChild<QSlider*>("qualitySlider")->setValue(5);
        // The slider counts whole percent: 5 is raised to the floor of 20, which the properties
        // and the settings hold as 0.2.
        EXPECT_EQ(view->sliderValue(), 20);
        EXPECT_DOUBLE_EQ(view->imageProperties().value(P::LossyCompressionQuality).toDouble(), 0.2);
        EXPECT_DOUBLE_EQ(settings.exportCompressionQualityForImageType("public.jpeg").value_or(0), 0.2);
        // Another type shows its own quality, and that is what is written.
        choose(*view, "JPEG 2000");
        EXPECT_EQ(view->sliderValue(), 85);
        EXPECT_DOUBLE_EQ(view->imageProperties().value(P::LossyCompressionQuality).toDouble(), 0.85);
        // Going back to JPEG makes it the remembered type again. Without this the next view would
        // open on JPEG 2000 and show 85.
        choose(*view, "JPEG");
    }
    auto again = make();
    EXPECT_EQ(again->sliderValue(), 20);
}

TEST_F(OptionsViewTest, ARememberedTypeNoLongerOfferedFallsBackToTheFirst)
{
    defaults.setObject(QString("com.compuserve.gif"), "PreviousExportImageTypeKey");
    auto view = make();
    EXPECT_EQ(view->type(), "public.jpeg");
    EXPECT_EQ(defaults.stringForKey("PreviousExportImageTypeKey"), "public.jpeg");
}

TEST_F(OptionsViewTest, AdvancedSettingsHandOverAndCancelThePanel)
{
    auto view = make();
    RecordingDelegate delegate;
    view->setDelegate(&delegate);
    auto* panel = new QFileDialog;
    panel->setOption(QFileDialog::DontUseNativeDialog);
    view->addViewToSavePanel(panel);
    choose(*view, "TIFF");
    EXPECT_EQ(panel->defaultSuffix(), "tiff");
    QList<int> finished;
    // Must be connected before the click, because the panel is already closed when click()
    // returns.
    QObject::connect(panel, &QFileDialog::finished, [&](int result) { finished << result; });
    panel->open();
    view->view()->findChild<QPushButton*>("advanceSettingButton")->click();
    ASSERT_EQ(delegate.received.size(), 1);
    const QVariantMap& handed = delegate.received[0];
    EXPECT_EQ(handed.value("kQVExportImageType"), "public.tiff");
    EXPECT_DOUBLE_EQ(handed.value(P::LossyCompressionQuality).toDouble(), 0.85);
    // 5 belongs to row 1 of the compression pop-up, the row a new view starts on.
    EXPECT_EQ(handed.value(P::TIFF).toMap().value("Compression"), 5);
    EXPECT_EQ(handed.value(P::Depth), 0);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0], QDialog::Rejected);
    // The panel owns the view now and may go first.
    delete panel;
    EXPECT_EQ(view->view(), nullptr);
    // The widget went with the panel, but the chosen type lives in the view object and can still
    // be read.
    EXPECT_EQ(view->type(), "public.tiff");
}

TEST_F(OptionsViewTest, AFolderChooserKeepsATypedFolderNameAsTyped)
{
    // Several photos get a folder chooser: a folder typed there that does not
    // exist must stay that name (its error names it), not become a file name.
    for (const QString type : {"JPEG", "TIFF"}) {
        SCOPED_TRACE(type.toStdString());
        auto view = make();
        auto* panel = new QFileDialog;
        panel->setOption(QFileDialog::DontUseNativeDialog);
        // Folder mode is set before the view joins the panel and a type is chosen. With a default
        // suffix in force, "exports" would come back as a name such as "exports.tiff".
        panel->setFileMode(QFileDialog::Directory);
        view->addViewToSavePanel(panel);
        choose(*view, type);
        panel->setDirectory(folder);
        panel->selectFile("exports");
        EXPECT_EQ(panel->selectedFiles(), QStringList{QDir(folder).filePath("exports")});
        delete panel;
    }
}

TEST_F(OptionsViewTest, CompressionChoiceReachesTheProperties)
{
    auto view = make();
    choose(*view, "TIFF");
    auto* compression = view->view()->findChild<QComboBox*>("compressionPopUpButton");
    EXPECT_EQ(compression->currentIndex(), 1);
    compression->setCurrentIndex(2);
    // As with the type pop-up, activated has to be sent by hand. Row 2 then replaces the starting
    // value 5 with 32773.
    emit compression->activated(2);
    EXPECT_EQ(view->imageProperties().value(P::TIFF).toMap().value("Compression"), 32773);
}

} // namespace
