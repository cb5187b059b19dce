#pragma once

#include "library/interfaces/QVAppManagers.h"

#include <QStringList>

#include <functional>
#include <optional>

class QVImageValidationReporting;

// The ordered list of source photos the user has opened and the gallery's
// selection. A path appears at most once: repeats, in the list handed in or
// against the list held, are dropped. The selection only ever names listed
// photos: removing a photo removes it from the selection too.
//
// The delegate (the facade) hears of every replacement and every removal. No
// lock: the list operations run on the main thread.
class QVSourceManager : public QVSourceManaging {
public:
    using ProgressHandler = std::function<void(const QString& path, bool valid, bool* stop)>;
    using MainQueue = std::function<void(std::function<void()>)>;

    QString componentName() const override { return QStringLiteral("QVSourceManager"); }

    // Not owned; may be null.
    void setDelegate(QVSourceManagerDelegate* delegate) override { m_delegate = delegate; }
    QVSourceManagerDelegate* delegate() const { return m_delegate; }

    // Empty when there are none (also when the list is "nothing").
    QStringList imagesPaths() const override { return m_imagesPaths.value_or(QStringList()); }
    // The list may be nothing (never set, or cleared) or an empty list.
    const std::optional<QStringList>& optionalImagesPaths() const { return m_imagesPaths; }

    // Appends the paths not listed yet, in order, each once. No delegate call.
    void addImageWithPaths(const QStringList& paths);
    // The given paths that are not listed, in order, each once.
    QStringList pathWithoutAddedPaths(const QStringList& paths) const;

    // Replaces the list (repeats dropped) and tells the delegate, unless the
    // argument shares its data with the list held (the same array).
    void setImagesPaths(const std::optional<QStringList>& paths, bool cleanCache);
    void setImagesPaths(const std::optional<QStringList>& paths) { setImagesPaths(paths, true); }

    // Out-of-range indexes and unknown paths are ignored.
    void deleteImageAtIndex(qsizetype index);
    void deleteImageWithPath(const QString& path);
    void deleteImagesWithPaths(const QStringList& paths);

    // The list becomes nothing (the delegate hears of it unless it already
    // was nothing) and the selection is cleared.
    void startOver();

    bool hasRAWFiles() const override;

    QStringList selectedImagesPaths() const override { return m_selectedImagesPaths; }
    // Paths that are not listed are not selected.
    void setSelectedImagesPaths(const QStringList& paths);

    // Checks each path on the caller's thread (refused type, openable, at
    // least 800 x 600) and answers the valid ones in order, or nothing when
    // the handler stopped the run. Failures are reported through the
    // reporter: events at once, alerts queued to mainQueue (null: the main
    // thread) after the run, unsupported formats first, then unreadable
    // files, then small photos. The reporter must outlive those alerts (the
    // facade does).
    static std::optional<QStringList> validatedFilenames(const QStringList& paths, const ProgressHandler& handler,
                                                         QVImageValidationReporting& reporter,
                                                         const MainQueue& mainQueue = {});

private:
    void notifyUpdate(const std::optional<QStringList>& paths, bool cleanCache);

    QVSourceManagerDelegate* m_delegate = nullptr;
    std::optional<QStringList> m_imagesPaths;
    QStringList m_selectedImagesPaths;
};
