#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// The parts of the photo library's managers that the application core calls.
// The library implements them, so they live here and the library needs no
// core header; until a manager lands the facade holds an inert stand-in (see
// QVDefaultAppComponentFactory).

// A manager the core only owns and hands out.
class QVAppComponent {
public:
    virtual ~QVAppComponent() = default;
    // Which manager this is, for logs and start-up checks.
    virtual QString componentName() const = 0;
};

class QVSourceManagerDelegate {
public:
    virtual ~QVSourceManagerDelegate() = default;
    virtual void sourceManagerDidUpdateImagePaths(const QStringList& paths, bool cleanCache,
                                                  const std::function<void()>& processPathsCallback) = 0;
    virtual void sourceManagerDidChangeSelection(unsigned fromIndex, unsigned toIndex) = 0;
    virtual void sourceManagerDidDeleteImagePath(const QString& path) = 0;
};

class QVSourceManaging : public QVAppComponent {
public:
    virtual void setDelegate(QVSourceManagerDelegate* delegate) = 0;
    virtual QStringList imagesPaths() const = 0;
    virtual QStringList selectedImagesPaths() const = 0;
    virtual bool hasRAWFiles() const = 0;
};

class QVProcessingManaging : public QVAppComponent {
public:
    virtual bool isRunning() const = 0;
    virtual void cancelTaskAtPath(const QString& path) = 0;
};

// Both the image-settings manager (boost amounts) and the styles manager copy
// one photo's setting to others.
class QVPerPhotoSettingsManaging : public QVAppComponent {
public:
    virtual void applaySettingsAtImagePath(const QString& path, const QStringList& toImages) = 0;
};

class QVStylesManaging : public QVPerPhotoSettingsManaging {
public:
    // Installs style packages; reports to the user itself.
    virtual void addNewStyles(const QStringList& paths) = 0;
    virtual QString userStylesDirectoryPath() const = 0;
    virtual void updateStyles() = 0;
};

// The facade's image services and cache manager as the core uses them.
class QVAppImageServices : public QVAppComponent {
public:
    virtual void cancelProcessingAt(const QString& path) = 0;
    // Image types: 0 thumbnail, 1 preview, 2 full size.
    virtual void cleanProcessedImageAt(const QString& path, const QList<int>& imageTypes) = 0;
    // Empties the source list and every cache; longTerm includes the entity store.
    virtual void clean(bool longTerm) = 0;
    // Memory caches (longTerm false) or memory and store for one path.
    virtual void cleanCaches(bool longTerm) = 0;
    virtual void cleanCachesAt(const QString& path, bool longTerm) = 0;
    // Cancels all image work and waits for the running operations, at most
    // `bound`. False when work was still running when the bound passed.
    virtual bool cancelImageOperationsAndWaitUntilDone(std::chrono::milliseconds bound) = 0;
};
