/*
 * Reads and writes a preset's output folder and tests whether the folder can be used. The checks
 * run in initWithDic, so setters and serialize pass on what they are given. A bookmark is the
 * folder's path as UTF-8 bytes, made by bookmarkForFolder and turned back by resolveBookmark. One
 * writable folder, named by the path or by the bookmark, is enough to keep both.
 */
#include "export/batch/QVBatchSettingsSaving.h"

#include "export/batch/QVBatchPlistValues.h"

#include <QFileInfo>

namespace {

const QString kPath = QStringLiteral("path");
const QString kOverwrite = QStringLiteral("overwrite");
const QString kBookmark = QStringLiteral("batchOutputFolderURLBookmark");

} // namespace

bool QVBatchSettingsSaving::canAccessFolder(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    const QFileInfo info(path);
    // A relative path would depend on the process's working directory, so it is refused even when
    // the folder exists.
    return info.isAbsolute() && info.isDir() && info.isWritable();
}

std::optional<QByteArray> QVBatchSettingsSaving::bookmarkForFolder(const QString& path)
{
    const QFileInfo info(path);
    // Writing permission is not asked here, unlike in canAccessFolder: a read-only folder still
    // gets a bookmark.
    if (path.isEmpty() || !info.isAbsolute() || !info.isDir())
        return std::nullopt;
    return info.absoluteFilePath().toUtf8();
}

std::optional<QString> QVBatchSettingsSaving::resolveBookmark(const QByteArray& bookmark)
{
    if (bookmark.isEmpty() || bookmark.contains('\0'))
        return std::nullopt;
    const QString path = QString::fromUtf8(bookmark);
    // Tests the form only; initWithDic passes the result to canAccessFolder to learn whether the
    // folder exists.
    if (!QFileInfo(path).isAbsolute())
        return std::nullopt;
    return path;
}

std::shared_ptr<QVBatchSettingsSaving> QVBatchSettingsSaving::initWithDic(const QVariantMap& dic)
{
    auto saving = std::make_shared<QVBatchSettingsSaving>();
    saving->m_path = QVBatchPlistValues::string(dic, kPath);
    saving->m_overwrite = QVBatchPlistValues::flag(dic, kOverwrite);
    // A bookmark without a path is not read, so the next serialize leaves it out.
    if (!saving->m_path)
        return saving;
    saving->m_bookmark = QVBatchPlistValues::data(dic, kBookmark);
    if (canAccessFolder(*saving->m_path))
        return saving;
    if (saving->m_bookmark) {
        const auto resolved = resolveBookmark(*saving->m_bookmark);
        // The stored path stays the folder path, not the bookmark's.
        if (resolved && canAccessFolder(*resolved))
            return saving;
    }
    // Cleared together so that no bookmark stays behind without its path; the overwrite flag read
    // above is kept.
    saving->m_path.reset();
    saving->m_bookmark.reset();
    return saving;
}

QVariantMap QVBatchSettingsSaving::serialize() const
{
    QVariantMap dic;
    if (m_path)
        dic.insert(kPath, *m_path);
    dic.insert(kOverwrite, m_overwrite);
    if (m_bookmark)
        dic.insert(kBookmark, *m_bookmark);
    return dic;
}

std::shared_ptr<QVBatchSettingsSaving> QVBatchSettingsSaving::copy() const
{
    return std::make_shared<QVBatchSettingsSaving>(*this);
}
