#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

// The save panel's options accessory, made by the export subsystem.
class QVExportOptionsAccessory {
public:
    virtual ~QVExportOptionsAccessory() = default;
    // Installs itself on the panel and limits the panel to its current type.
    virtual void addViewToSavePanel(QFileDialog* panel) = 0;
    // Uniform type identifier of the chosen format ("public.jpeg").
    virtual QString type() const = 0;
    virtual int depth() const = 0;
    virtual QVariantMap imageProperties() const = 0;
};

// The application's UI and file utilities: the export dialog, the
// choose-files sheets, tell-a-friend, the export manager choice and the
// temporary image folder. Main thread only, except imageCacheDirectory and
// cleanTempDirectory, which any thread may call.
class QVVantorelHelpers {
public:
    using ExportDialogCompletion = std::function<void(int result, const QUrl& url, const QUrl& directoryURL,
                                                      const QString& type, int depth, const QVariantMap& properties)>;
    using ChooseFilesCompletion = std::function<void(const std::optional<QStringList>& paths)>;
    using ExportOptionsFactory = std::function<std::shared_ptr<QVExportOptionsAccessory>(
        const QVariantMap* metadata, int colorSpace, int depth)>;

    // The export subsystem installs the maker of its options accessory.
    static void setExportOptionsFactory(ExportOptionsFactory factory);

    // A save panel for fewer than two paths, else a folder chooser; shown as a
    // sheet on the main window. Returns the accessory (null without one).
    static std::shared_ptr<QVExportOptionsAccessory> showExportDialogWithPaths(const QStringList& paths,
                                                                          ExportDialogCompletion completion);
    static QUrl savePanelDirectoryURL();

    // The completion receives the chosen paths in panel order, or nothing when
    // the sheet was cancelled. allowedFileTypes are extensions without dots.
    static void showChooseFilesPanel(bool multipleFiles, bool chooseDirectories, bool chooseFiles,
                                     const QStringList& allowedFileTypes, ChooseFilesCompletion completion);
    static void showChooseFilesPanel(bool multipleFiles, bool chooseDirectories, bool chooseFiles,
                                     ChooseFilesCompletion completion);
    static void showChooseFilesPanel(bool multipleFiles, ChooseFilesCompletion completion);
    static void showAndHandleChooseFilesPanel(ChooseFilesCompletion completion);
    static void showAndHandleChooseFilesPanelWithAllowedFileTypes(const QStringList& allowedFileTypes,
                                                                  bool multipleFiles, ChooseFilesCompletion completion);
    // The choose-files sheet on screen, if any (the delegate cancels it).
    static QFileDialog* currentOpenPanel();
    static QFileDialog* currentSavePanel();

    static bool isOpenPanelShowed();
    static bool isSavePanelShowed();

    // A mail to a friend, through the user's mail client.
    static void tellFriendAction();
    // The class name of the export manager for a platform number.
    static QString exportManagerClassForPlatform(unsigned platform);

    // This instance's temporary image folder (mode 0700), made on first use.
    // Each running instance has its own, so a plug-in run never removes the
    // files of another; folders of instances that are no longer running are
    // removed when a new one is made.
    static QString imageCacheDirectory();
    static void cleanTempDirectory();

    static void setupLogger() {}

    // The accepted document extensions of the bundle.
    static QStringList allowedFileTypes();
};
