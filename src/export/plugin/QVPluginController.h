#pragma once

#include "export/QVExportEngine.h"
#include "export/QVExportHost.h"
#include "export/QVExportManagable.h"
#include "export/plugin/QVPluginLaunchInfo.h"
#include "export/plugin/QVPluginModeManaging.h"
#include "foundation/QVError.h"

#include <QHash>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QVPluginInstallWindowController;
class QVUserDefaults;

// What the plug-in controller reaches outside itself; standard() wires the
// application, tests replace what they observe.
struct QVPluginControllerEnvironment {
    QVPluginModeManaging* mode = nullptr;
    std::shared_ptr<QVExportEngine> engine;
    QVExportHost* host = nullptr;
    QVUserDefaults* defaults = nullptr;
    // The session-wide notices ("app_termination_ok", "app_termination_cancel").
    std::function<void(const QString& name)> postDistributed;
    // Runs fn on the main thread (at once when already there).
    std::function<void(std::function<void()> fn)> dispatchMain;
    std::function<void(double seconds, std::function<void()> fn)> dispatchAfter;
    // Writes one image through the export layer with the source's metadata.
    std::function<std::optional<QVError>(const QImage& image, const QString& sourcePath, const QString& targetPath,
                                         const QString& type)>
        saveImage;
    std::function<void()> imageWasSaved;
    // "Image cannot be saved" after the attention sound, modal.
    std::function<void(const QString& details)> showSaveAlert;
    // Cancels and cleans all image work (the facade's cancelProcessingAndClean YES).
    std::function<void()> cancelProcessingAndClean;
    // kQVApplicationWillTerminateNotification on the default centre.
    std::function<void()> postWillTerminate;
    std::function<void()> terminate;
    // After every file was written: the user's choices for the host's recorded action.
    std::function<void()> recordChoices;
    // Whether any host application is installed, checked now: the offer
    // decides on the answer at once.
    std::function<bool()> anyHostInstalled;
    // A new installer window for the launch info; the controller keeps and shows it.
    std::function<std::unique_ptr<QVPluginInstallWindowController>(const QVPluginLaunchInfo&)> makeInstallWindow;
    // Shared by every controller of the process (the panel's and the
    // window's): once one ended the run, no other starts or saves.
    std::shared_ptr<bool> runEnded = std::make_shared<bool>(false);

    static QVPluginControllerEnvironment standard();
};

// The export manager of plug-in mode: processes the handed photos at full
// size with their boost and style, writes each over (or beside) the host's
// file, and ends the run; the owner of the installer window outside it.
//
// One run at a time: export() while a run is going is ignored. Each run has
// a token; a completion of a cancelled or earlier run never saves. A run
// posts "app_termination_ok" and applies the mode only when every file was
// written; otherwise the written ones stay, the others are named in the
// "Image cannot be saved" alert, "app_termination_cancel" is posted and the
// mode is cancelled, so the starter finds its unwritten files unchanged.
// Either way the application terminates 1 s later. Main thread only.
class QVPluginController : public QVExportManagable, public QVExportSeparatable {
public:
    static inline const QString kTerminationOK = QStringLiteral("app_termination_ok");
    static inline const QString kTerminationCancel = QStringLiteral("app_termination_cancel");
    static inline const QString kTIFFType = QStringLiteral("public.tiff");

    explicit QVPluginController(QVPluginControllerEnvironment environment = QVPluginControllerEnvironment::standard());
    ~QVPluginController() override;

    static QString pluginName() { return QStringLiteral("Vantorel3"); }
    QVPluginLaunchInfo launchInfo() const;
    // "kQVFirstLaunchInstalPlugin_Vantorel 3".
    static QString firstLaunchOfferKey();

    // Starts the run when there are paths; false (and nothing happens) when
    // there are none or a run is going.
    bool exportImages();
    bool isRunning() const { return m_running; }
    // Ends the plug-in run without saving and terminates 0.3 s later.
    void cancelPlugin();
    // Opens a new installer window in place of the one opened last.
    void installPlugins();
    QVPluginInstallWindowController* pluginInstallWC() const { return m_pluginInstallWC.get(); }
    // Once per application name, and only once a host was found: opens the
    // installer window and records the offer.
    void checkFirstLaunchInstallPlugin();

    // QVExportManagable
    void exportWithType(QVExportType type) override;
    void cancelProcessing() override;
    void finishExport() override;
    QVExportProgressUpdatable* progressUpdater() const override { return m_progressUpdater; }
    void setProgressUpdater(QVExportProgressUpdatable* updater) override { m_progressUpdater = updater; }
    QStringList paths() const override;
    QVExportType type() const override { return m_type; }
    QVExportOptionsViewDelegate* exportOptionDelegate() const override { return m_optionDelegate; }
    void setExportOptionDelegate(QVExportOptionsViewDelegate* delegate) override { m_optionDelegate = delegate; }
    bool respondsToExportedPaths() const override { return true; }
    QStringList exportedPaths() const override { return m_exportedPaths; }
    QList<QVExportFailure> failures() const override { return m_failures; }

    // QVExportSeparatable
    void setPaths(const QStringList&) override {}
    void setType(QVExportType type) override { m_type = type; }
    unsigned parts() const override { return m_parts; }
    void setParts(unsigned parts) override { m_parts = parts; }
    unsigned processingPart() const override { return m_processingPart; }
    void setProcessingPart(unsigned part) override { m_processingPart = part; }

    QString exportPath() const;
    QString savePathForPath(const QString& path) const;

    // The rules, pure. The target: the path itself when the result replaces
    // the handed file (savePath == imagePath), else the path's own entry,
    // else the path with savePath's extension, else the path.
    static QString savePathForPath(const QString& path, const QString& savePath, const QString& imagePath,
                                   const QMap<QString, QString>& pathsForSave);
    // TIFF for an unknown source type or with the extras; TIFF for a target
    // named .tif or .tiff in any case; else the source's own type.
    static QString outputType(const QString& sourceType, const QString& targetPath, bool lightroomExtras);
    // The type identifier of a file's content ("public.jpeg", "public.tiff",
    // "public.png", "public.jpeg-2000"); empty for RAW and anything else.
    static QString imageTypeAtPath(const QString& path);

private:
    void beginUpdateProgress();
    void updateProgress();
    void imageDidProcess(quint64 token, const QString& path, const QImage& image);
    void finishRun();
    // Writes what can be written; the failures, with reasons.
    QList<QVExportFailure> saveImages();
    std::optional<QString> refusalForPath(const QString& path, const QString& target, const QString& type) const;
    void endRun(bool allWritten);
    void exitPlugin();
    bool ended() const { return *m_env.runEnded; }

    QVPluginControllerEnvironment m_env;
    QVExportProgressUpdatable* m_progressUpdater = nullptr;
    QVExportOptionsViewDelegate* m_optionDelegate = nullptr;
    QVExportType m_type = QVExportTypeDisk;
    unsigned m_parts = 0;
    unsigned m_processingPart = 0;
    unsigned m_completed = 0;
    bool m_running = false;
    quint64 m_token = 0;
    QStringList m_runPaths;
    QHash<QString, QImage> m_results;
    QStringList m_exportedPaths;
    QList<QVExportFailure> m_failures;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<QVPluginInstallWindowController> m_pluginInstallWC;
};
