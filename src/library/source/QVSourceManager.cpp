/*
 * Keeps the ordered list of opened photos and the selection among them, and checks candidate files
 * before use. Additions and replacements pass through withoutRepeats, so the list holds each path
 * once. Replacements and removals trim the selection before the delegate is called, so it finds
 * both lists settled. The check in validatedFilenames is static and touches neither list: it asks
 * QVImageHelpers about each file, groups the failures into alerts and leaves it to the caller to
 * use the answer.
 */
#include "library/source/QVSourceManager.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "library/validation/PathRAW.h"
#include "library/validation/QVImageHelpers.h"
#include "library/validation/QVImageValidationReporting.h"

#include <QFileInfo>
#include <QSet>

namespace {

// Event codes of the tracker's error events.
constexpr qint64 kEventTypeError = 0;
// Sent for refused types and for unreadable files alike, so the code alone does not tell the two
// apart.
constexpr qint64 kEventCodeValidationFailed = 4;
constexpr qint64 kEventCodeWrongSize = 1;

QStringList withoutRepeats(const QStringList& paths, const QStringList& alreadyListed)
{
    // Seeding the set with the listed paths lets one lookup catch both kinds of repeat: with b, a,
    // b, c handed in and a already listed, the result is b, c.
    QSet<QString> seen(alreadyListed.begin(), alreadyListed.end());
    QStringList result;
    for (const QString& path : paths) {
        if (seen.contains(path))
            continue;
        seen.insert(path);
        result.append(path);
    }
    return result;
}

} // namespace

void QVSourceManager::addImageWithPaths(const QStringList& paths)
{
    const QStringList added = pathWithoutAddedPaths(paths);
    // Returning here keeps a list that is nothing as nothing; going on would turn it into an empty
    // list.
    if (added.isEmpty())
        return;
    QStringList list = imagesPaths();
    list.append(added);
    m_imagesPaths = list;
}

QStringList QVSourceManager::pathWithoutAddedPaths(const QStringList& paths) const
{
    return withoutRepeats(paths, imagesPaths());
}

void QVSourceManager::setImagesPaths(const std::optional<QStringList>& paths, bool cleanCache)
{
    // Sharing compares the arrays, not their contents, so an equal list built separately still
    // counts as a replacement. Empty lists are excluded because two unrelated ones can share the
    // same null data; setting an empty list therefore notifies the delegate each time.
    if (paths.has_value() == m_imagesPaths.has_value()
        && (!paths || (paths->isSharedWith(*m_imagesPaths) && !paths->isEmpty())))
        return;
    if (paths) {
        const QStringList unique = withoutRepeats(*paths, {});
        // Keep the caller's array when nothing was dropped, so handing it back is a no-op.
        m_imagesPaths = unique.size() == paths->size() ? *paths : unique;
    } else {
        m_imagesPaths.reset();
    }
    const QStringList current = imagesPaths();
    const QSet<QString> listed(current.begin(), current.end());
    // Runs before the delegate is told and keeps the order of what remains selected. When the list
    // is now nothing, listed is empty and the whole selection goes.
    m_selectedImagesPaths.removeIf([&](const QString& path) { return !listed.contains(path); });
    notifyUpdate(paths, cleanCache);
}

void QVSourceManager::notifyUpdate(const std::optional<QStringList>& paths, bool cleanCache)
{
    if (!m_delegate)
        return;
    // The delegate cannot hand back a corrected list through this callback;
    // the facade never does.
    m_delegate->sourceManagerDidUpdateImagePaths(paths.value_or(QStringList()), cleanCache, [] {});
}

void QVSourceManager::deleteImageAtIndex(qsizetype index)
{
    if (!m_imagesPaths || index < 0 || index >= m_imagesPaths->size())
        return;
    const QString path = m_imagesPaths->takeAt(index);
    m_selectedImagesPaths.removeAll(path);
    if (m_delegate)
        m_delegate->sourceManagerDidDeleteImagePath(path);
}

void QVSourceManager::deleteImageWithPath(const QString& path)
{
    // An unknown path gives index -1, which deleteImageAtIndex ignores.
    if (m_imagesPaths)
        deleteImageAtIndex(m_imagesPaths->indexOf(path));
}

void QVSourceManager::deleteImagesWithPaths(const QStringList& paths)
{
    // The delegate hears once for each photo removed, not once for the batch.
    for (const QString& path : paths)
        deleteImageWithPath(path);
}

void QVSourceManager::startOver()
{
    setImagesPaths(std::nullopt);
    m_selectedImagesPaths.clear();
}

bool QVSourceManager::hasRAWFiles() const
{
    const QStringList paths = imagesPaths();
    return std::any_of(paths.begin(), paths.end(), [](const QString& path) { return isRAW(path); });
}

void QVSourceManager::setSelectedImagesPaths(const QStringList& paths)
{
    const QStringList listed = imagesPaths();
    const QSet<QString> listedSet(listed.begin(), listed.end());
    m_selectedImagesPaths.clear();
    for (const QString& path : paths)
        if (listedSet.contains(path) && !m_selectedImagesPaths.contains(path))
            m_selectedImagesPaths.append(path);
}

std::optional<QStringList> QVSourceManager::validatedFilenames(const QStringList& paths, const ProgressHandler& handler,
                                                               QVImageValidationReporting& reporter,
                                                               const MainQueue& mainQueue)
{
    const MainQueue post = mainQueue ? mainQueue : MainQueue([](std::function<void()> fn) {
        QVDispatchAsyncMain(std::move(fn));
    });
    QStringList result = paths;
    QSet<qsizetype> reported;
    QStringList unreadable;
    bool tooSmall = false;
    bool stopped = false;

    for (qsizetype i = 0; i < paths.size() && !stopped; ++i) {
        const QString& path = paths[i];
        QVError error;
        bool valid = false;
        if (QVImageHelpers::validateImageAtPath(path, &error)) {
            valid = QVImageHelpers::validateSizeForPath(path);
            tooSmall = tooSmall || !valid;
        } else if (error.code == QVImageHelpers::ErrorCodeRefusedType) {
            if (!reported.contains(i)) {
                // One report per refused extension, however many files carry it.
                const QString extension = QFileInfo(path).suffix();
                reported.insert(i);
                // Marks the later files with this suffix as covered: for a.xyz, b.jpg, c.xyz with
                // xyz refused, index 0 reports and index 2 stays quiet. The comparison is
                // case-sensitive, so XYZ would get its own report.
                for (qsizetype later = i + 1; later < paths.size(); ++later)
                    if (QFileInfo(paths[later]).suffix() == extension)
                        reported.insert(later);
                reporter.trackEvent(kEventTypeError, kEventCodeValidationFailed);
                post([&reporter, extension] { reporter.showAllertNotSupportExtension(extension); });
            }
        } else {
            unreadable.append(QFileInfo(path).fileName());
        }
        if (!valid)
            result.removeAll(path);
        if (handler)
            handler(path, valid, &stopped);
    }
    // A stopped run drops the unreadable and small-size reports gathered so far; refused types
    // were already reported inside the loop.
    if (stopped)
        return std::nullopt;
    if (!unreadable.isEmpty()) {
        reporter.trackEvent(kEventTypeError, kEventCodeValidationFailed);
        post([&reporter, unreadable] { reporter.showAlertSourceNotAvailableForFiles(unreadable); });
    }
    if (tooSmall) {
        reporter.trackEvent(kEventTypeError, kEventCodeWrongSize);
        post([&reporter] { reporter.showAlertLessThanMinimumSize(); });
    }
    return result;
}
