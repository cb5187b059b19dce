/*
 * Declares the adapter that lets window code written against QVWindowLibrary work with the
 * application's real managers. It holds references only, so the class stays a thin layer without
 * data of its own.
 */
#pragma once

#include "window/main/QVWindowLibrary.h"

// Forward declarations are enough here because the managers appear only as references; the source
// file includes what it calls.
class QVImageValidation;
class QVImageValidationReporting;
class QVSourceManager;

// The window's photo library on the application's managers: the source list,
// the background validation and the validation reporter (all must outlive it).
class QVAppWindowLibrary : public QVWindowLibrary {
public:
    QVAppWindowLibrary(QVSourceManager& source, QVImageValidation& validation, QVImageValidationReporting& reporter);

    QStringList imagesPaths() const override;
    void setImagesPaths(const QStringList& paths, bool cleanCache) override;
    void addImageWithPaths(const QStringList& paths) override;
    QStringList pathWithoutAddedPaths(const QStringList& paths) const override;
    void deleteImagesWithPaths(const QStringList& paths) override;
    std::optional<QStringList> validatedFilenames(const QStringList& paths, const ProgressHandler& handler) override;
    void validatePaths(const QStringList& paths, std::weak_ptr<QVGalleryReloading> gallery,
                       ValidationCompletion completion) override;
    QSizeF sizeForImageWithPath(const QString& path) const override;

private:
    // References are bound once in the constructor, so an instance cannot be switched to other
    // managers later.
    QVSourceManager& m_source;
    QVImageValidation& m_validation;
    QVImageValidationReporting& m_reporter;
};
