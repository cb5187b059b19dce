#pragma once

#include "window/main/QVWindowLibrary.h"

#include <QHash>
#include <QSet>

#include <mutex>

// The photo library as the window sees it: a source list, a validator that
// accepts the paths named valid, and photo sizes by path. The background
// validation is held until the test releases it, so each test decides when
// results arrive.
class FakeWindowLibrary : public QVWindowLibrary {
public:
    QStringList list;
    QSet<QString> valid;
    QHash<QString, QSizeF> sizes;
    int syncValidations = 0;
    int setCalls = 0;
    // Set by a test to stop a synchronous validation after this path.
    std::function<void(const QString&)> onValidated;

    struct Pending {
        QStringList paths;
        std::weak_ptr<QVGalleryReloading> gallery;
        ValidationCompletion completion;
    };
    QList<Pending> pending;

    QStringList imagesPaths() const override { return list; }
    void setImagesPaths(const QStringList& paths, bool) override
    {
        ++setCalls;
        list.clear();
        addImageWithPaths(paths);
    }
    void addImageWithPaths(const QStringList& paths) override
    {
        for (const QString& p : paths)
            if (!list.contains(p))
                list << p;
    }
    QStringList pathWithoutAddedPaths(const QStringList& paths) const override
    {
        QStringList out;
        for (const QString& p : paths)
            if (!list.contains(p) && !out.contains(p))
                out << p;
        return out;
    }
    void deleteImagesWithPaths(const QStringList& paths) override
    {
        for (const QString& p : paths)
            list.removeAll(p);
    }
    std::optional<QStringList> validatedFilenames(const QStringList& paths, const ProgressHandler& handler) override
    {
        ++syncValidations;
        QStringList out;
        for (const QString& p : paths) {
            const bool ok = valid.contains(p);
            if (onValidated)
                onValidated(p);
            bool stop = false;
            if (handler)
                handler(p, ok, &stop);
            if (stop)
                return std::nullopt;
            if (ok)
                out << p;
        }
        return out;
    }
    void validatePaths(const QStringList& paths, std::weak_ptr<QVGalleryReloading> gallery,
                       ValidationCompletion completion) override
    {
        pending.append({paths, std::move(gallery), std::move(completion)});
    }
    // Completes the oldest background validation with the paths named valid.
    void releaseValidation()
    {
        if (pending.isEmpty())
            return;
        Pending p = pending.takeFirst();
        QStringList out;
        for (const QString& path : p.paths)
            if (valid.contains(path))
                out << path;
        p.completion(out);
    }
    QSizeF sizeForImageWithPath(const QString& path) const override { return sizes.value(path); }
};
