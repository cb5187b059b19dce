/*
 * Forwards the window's library calls to the managers given at construction and keeps no path list
 * of its own. Queries and edits of the list go to the source manager, so a read returns what that
 * manager holds at that moment. Validation has two routes: one returns its result to the caller,
 * the other reports through a completion.
 */
#include "window/main/QVAppWindowLibrary.h"

#include "library/source/QVSourceManager.h"
#include "library/validation/QVImageValidation.h"
#include "vexa/QVImageUtils.h"

QVAppWindowLibrary::QVAppWindowLibrary(QVSourceManager& source, QVImageValidation& validation,
                                       QVImageValidationReporting& reporter)
    : m_source(source), m_validation(validation), m_reporter(reporter)
{
}

QStringList QVAppWindowLibrary::imagesPaths() const { return m_source.imagesPaths(); }

void QVAppWindowLibrary::setImagesPaths(const QStringList& paths, bool cleanCache)
{
    m_source.setImagesPaths(paths, cleanCache);
}

void QVAppWindowLibrary::addImageWithPaths(const QStringList& paths) { m_source.addImageWithPaths(paths); }

QStringList QVAppWindowLibrary::pathWithoutAddedPaths(const QStringList& paths) const
{
    return m_source.pathWithoutAddedPaths(paths);
}

void QVAppWindowLibrary::deleteImagesWithPaths(const QStringList& paths) { m_source.deleteImagesWithPaths(paths); }

std::optional<QStringList> QVAppWindowLibrary::validatedFilenames(const QStringList& paths,
                                                                   const ProgressHandler& handler)
{
    // A static call: m_source takes no part, and the caller must pass paths already filtered if
    // listed ones should be skipped.
    return QVSourceManager::validatedFilenames(paths, handler, m_reporter);
}

void QVAppWindowLibrary::validatePaths(const QStringList& paths, std::weak_ptr<QVGalleryReloading> gallery,
                                       ValidationCompletion completion)
{
    m_validation.validatePaths(paths, std::move(gallery), std::move(completion));
}

QSizeF QVAppWindowLibrary::sizeForImageWithPath(const QString& path) const
{
    return QVImageUtils::sizeForImageWithPath(path);
}
