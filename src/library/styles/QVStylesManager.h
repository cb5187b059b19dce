#pragma once

#include "library/interfaces/QVAppManagers.h"

#include <QHash>
#include <QImage>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QTemporaryDir;
class QVDispatchQueue;
class QVNotificationCenter;
class QVPreset;

// The catalogue of styles (built-in packages in list order, then the user's
// packages in folder order) and the style each photo uses.
//
// Packages are unpacked into a private temporary folder (mode 0700, made on
// first use in a run) by the archive helper, which refuses entries that are
// absolute, climb with "..", are links or are oversized. Each package gets a
// folder of its own in there, so no package writes over another's files, and
// a user package named like a built-in one never stands for it.
//
// "QVStyleDidChange" is posted on the caller's thread whenever a photo's
// style changes, with {"imagesPaths": [path]} and no object.
//
// With a worker queue, unpacking never runs on the caller's thread: the
// constructor, updateStyles() and addNewStyles() hand their work to the
// worker and return at once; each load that ends there posts
// "QVStylesDidUpdate" on the main thread. Without one they run on the spot.
//
// Threads: everything from the main thread except styleForImagePath(), which
// any thread may call; the state sits behind one lock, released before posting.
class QVStylesManager : public QVStylesManaging {
public:
    static inline const QString kStyleDidChangeNotification = QStringLiteral("QVStyleDidChange");
    static inline const QString kStylesDidUpdateNotification = QStringLiteral("QVStylesDidUpdate");
    static inline const QString kImagesPathsKey = QStringLiteral("imagesPaths");

    struct Configuration {
        // The bundle resources holding "Styles/Styles.plist" ("StylesList")
        // and the packages in "Styles" (empty: the main bundle's).
        QString resourcesPath;
        // The user's packages (empty: "Styles" in the app-group container).
        QString userStylesDirectoryPath;
        // Where the private unpack folder is made (empty: the system's temporary folder).
        QString temporaryParentPath;
        // Null: the default centre.
        QVNotificationCenter* center = nullptr;
        // Told once per addNewStyles() whether every package was added (the
        // success or the error alert), with the file names of those refused.
        std::function<void(bool succeeded, const QStringList& refused)> showAddStylesResult;
        // What all packages of one run may unpack to together.
        qint64 maxUnpackedBytes = 1LL << 30;
        // Where packages are unpacked, one load at a time (null: on the caller's thread).
        std::shared_ptr<QVDispatchQueue> worker;
    };

    explicit QVStylesManager(Configuration configuration);
    ~QVStylesManager() override;

    QString componentName() const override { return QStringLiteral("QVStylesManager"); }

    void updateStyles() override;
    void updateDefaultStyles();
    void updateUserStyles();
    // Runs fn on the main thread once the loads asked for so far have ended
    // (at once without a worker).
    void afterPendingLoads(std::function<void()> fn);
    // Drops the loads still queued and waits for the one under way (before
    // the unpack folder is removed at quit). Later loads do nothing.
    void stopLoading();

    QList<std::shared_ptr<QVPreset>> styles() const;
    std::shared_ptr<QVPreset> styleWithUUID(const QString& uuid) const;
    std::shared_ptr<QVPreset> styleForImagePath(const QString& path) const;

    // Choosing the photo's current style again turns it off.
    void setStyle(const std::shared_ptr<QVPreset>& style, const QString& path);
    void selectStyleWithUUID(const QString& uuid, const QString& path);
    void turnOffStyleForImagePath(const QString& path);

    QImage iconForStyle(const std::shared_ptr<QVPreset>& style) const;
    // Where this catalogue's notices are posted.
    QVNotificationCenter& center() const;

    // Copies the package files (exact extension) into the user folder when no
    // file of that name is there, then updates the catalogue. A package is
    // unpacked and loaded first: one that gives no style is refused, named in
    // the result and never copied.
    void addNewStyles(const QStringList& paths) override;
    void applaySettingsAtImagePath(const QString& path, const QStringList& toImages) override;
    void clean();

    QString userStylesDirectoryPath() const override;
    // Empty when the folder could not be made (tried again on the next use).
    QString tempDirectory() const;

    // The built-in style names of the bundle's list.
    QStringList defaultStyleNames() const;

private:
    // A package's style and the entry it was unpacked to.
    struct LoadedStyle {
        QString packagePath;
        QString unpackedPath;
        std::shared_ptr<QVPreset> style;
    };
    // Unpacks the package into a folder of its own; null style when it gives
    // none. The archive is unpacked beside that folder and moved in only when
    // whole, and a package whose bytes were unpacked before in this run is
    // not unpacked again.
    LoadedStyle loadPackage(const QString& packagePath);
    // The packages that gave a style.
    QList<LoadedStyle> loadPackages(const QStringList& paths);
    // Under the lock.
    void appendLoaded(const QList<LoadedStyle>& loaded);
    QStringList defaultStylePaths() const;
    void removeGonePackages(const QStringList& gone);
    void post(const QString& path);
    void addNewStylesNow(const QStringList& paths);
    // On the worker: fn, then the update notice on the main thread.
    void onWorker(std::function<void()> fn);

    Configuration m_configuration;
    mutable std::mutex m_mutex;
    QList<std::shared_ptr<QVPreset>> m_mutableStyles;
    QStringList m_addedStylesPath;
    QHash<QString, QString> m_stylePathForUUID;
    // Package path to its unpacked entry, for the packages that gave a style.
    QHash<QString, QString> m_unpackedPathForPackage;
    // Package path to the number of its folder in the temporary folder.
    QHash<QString, int> m_unpackFolderForPackage;
    // Package bytes (their digest) to the entry they were unpacked to.
    QHash<QByteArray, QString> m_unpackedEntryForContent;
    qint64 m_unpackedBytes = 0;
    QHash<QString, std::shared_ptr<QVPreset>> m_styleForPath;
    mutable std::unique_ptr<QTemporaryDir> m_tempDirectory;
    mutable QString m_userStylesDirectoryPath;
    // Set by stopLoading() (at quit, and by the destructor): loads still queued do nothing.
    std::atomic<bool> m_stopping{false};
    // Notices queued for the main thread are dropped once this is gone (main thread only).
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
