#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>

// Who started the application in plug-in mode. The values are fixed: the
// plug-in export panel titles its progress by them.
enum class QVPluginOwner { None = -1, Lightroom = 0, Photoshop = 1, Elements = 2 };

// Plug-in mode state, read from the process's own command line.
//
// The filter starts the application with
//   <tiff> -QVPresetPath <preset> [-QVPluginOriginalImageName <title>]
//   [-QVShouldProcessAutomatically] -QVPhotoshopPluginOwner|-QVElementsPluginOwner -QVPluginMode
// and the launcher with
//   <file> -QVLightroomPluginOwner -QVPluginMode   (or its own options instead of the file).
// "-QVPluginMode" marks the plug-in run. The values of "-QVPresetPath" and
// "-QVPluginOriginalImageName" are taken as they stand, even when they look
// like options. Other arguments starting with "-" belong to someone else (the
// toolkit) and are ignored; the remaining arguments are the handed files, the
// first being imagePath.
//
// Every handed file must be an existing regular file whose extension is an
// accepted document type of the bundle (style packages excepted: they hold no
// pixels to return). Otherwise the run does not enter plug-in mode, because
// the result would be written over that path; the reason is logged.
//
// The raw argv must be read before the QApplication exists, which removes the
// options it knows ("-reverse", "-style" ...) from the list it keeps.
//
// Immutable after construction except for the outcome, which is atomic: any
// thread may read it. sharedManager() and configureWithArguments() are
// thread-safe; the shared manager is never destroyed.
class QVSPluginModeManager {
public:
    enum class Outcome { Running, Applied, Cancelled };

    // Call once from main, before the QApplication is made. A later call, after
    // sharedManager() was first used, is logged and ignored.
    static void configureWithArguments(int argc, char** argv);
    // arguments[0] is the program, as in argv.
    static void configureWithArguments(const QStringList& arguments);
    // The manager of this process; without configuration it reads
    // /proc/self/cmdline, which the toolkit cannot have changed.
    static QVSPluginModeManager& sharedManager();

    // The bundle's accepted document extensions without the style package's.
    static QStringList acceptedImageExtensions();

    // A manager for the given command line, accepting files whose extension
    // (without case) is one of acceptedExtensions.
    QVSPluginModeManager(const QStringList& arguments, const QStringList& acceptedExtensions);

    bool isPluginMode() const { return m_pluginMode; }
    QString imagePath() const { return m_photoCollection.value(0); }
    // The handed files; empty outside plug-in mode or when none was handed.
    QStringList photoCollection() const { return m_photoCollection; }
    QString presetPath() const { return m_presetPath; }
    QString originalImageName() const { return m_originalImageName; }
    bool shouldProcessAutomatically() const { return m_shouldProcessAutomatically; }
    QVPluginOwner pluginOwner() const { return m_owner; }

    // Results replace the handed files.
    QString savePath() const { return imagePath(); }
    // Handed path -> output path for runs with several files, each result
    // replacing its own file; empty for a single-file run.
    QMap<QString, QString> pathsForSave() const;
    // No Lightroom extras are supported: always empty.
    QString lightroomExtrasResPath() const { return QString(); }

    // The plug-in controller reports how the run ended, once, before quitting.
    void applyPluginMode();
    void cancelPluginMode();
    Outcome outcome() const { return m_outcome.load(); }

private:
    bool m_pluginMode = false;
    QStringList m_photoCollection;
    QString m_presetPath;
    QString m_originalImageName;
    bool m_shouldProcessAutomatically = false;
    QVPluginOwner m_owner = QVPluginOwner::None;
    std::atomic<Outcome> m_outcome{Outcome::Running};
};
