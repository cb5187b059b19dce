#pragma once

#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QVGalleryReloading;

// What the main window needs of the photo library: the source list, the two
// validations and a photo's pixel size. The application runs it on the
// library's managers; tests fake it. Main thread only, except where stated.
class QVWindowLibrary {
public:
    using ProgressHandler = std::function<void(const QString& path, bool valid, bool* stop)>;
    // Valid paths in order.
    using ValidationCompletion = std::function<void(const QStringList& validPaths)>;

    virtual ~QVWindowLibrary() = default;

    virtual QStringList imagesPaths() const = 0;
    // Replaces the list.
    virtual void setImagesPaths(const QStringList& paths, bool cleanCache) = 0;
    // Appends the paths not listed yet.
    virtual void addImageWithPaths(const QStringList& paths) = 0;
    // The given paths that are not listed, each once.
    virtual QStringList pathWithoutAddedPaths(const QStringList& paths) const = 0;
    virtual void deleteImagesWithPaths(const QStringList& paths) = 0;

    // Checks each path on this thread; nothing when the handler stopped it.
    virtual std::optional<QStringList> validatedFilenames(const QStringList& paths, const ProgressHandler& handler) = 0;
    // Validates in the background, reloading the gallery in chunks; the
    // completion may run on any thread and is not called for a cancelled run.
    virtual void validatePaths(const QStringList& paths, std::weak_ptr<QVGalleryReloading> gallery,
                               ValidationCompletion completion) = 0;

    // Pixel size read from the file; empty when unreadable. Any thread.
    virtual QSizeF sizeForImageWithPath(const QString& path) const = 0;
};
