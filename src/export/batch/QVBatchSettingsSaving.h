#pragma once

#include "export/batch/QVSerializable.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Where a preset's files go and whether existing files are replaced without
// asking. Without a path the export uses its default folder.
//
// The folder bookmark is kept so files round-trip; on this platform it holds
// the folder's path as UTF-8, and "access" means the folder exists and is
// writable.
class QVBatchSettingsSaving : public QVSerializable {
public:
    // Reading drops a folder that can no longer be reached (neither the path
    // nor the bookmark's folder is a writable folder).
    static std::shared_ptr<QVBatchSettingsSaving> initWithDic(const QVariantMap& dic);
    QVariantMap serialize() const override;
    std::shared_ptr<QVBatchSettingsSaving> copy() const;

    const std::optional<QString>& path() const { return m_path; }
    void setPath(std::optional<QString> path) { m_path = std::move(path); }
    bool shouldOverwriteWithoutWarning() const { return m_overwrite; }
    void setShouldOverwriteWithoutWarning(bool overwrite) { m_overwrite = overwrite; }
    const std::optional<QByteArray>& outputFolderURLBookmark() const { return m_bookmark; }
    void setOutputFolderURLBookmark(std::optional<QByteArray> bookmark) { m_bookmark = std::move(bookmark); }

    // The bookmark of a folder; none when the path is not an existing folder.
    static std::optional<QByteArray> bookmarkForFolder(const QString& path);
    // The folder a bookmark names; none for an empty or unusable bookmark.
    static std::optional<QString> resolveBookmark(const QByteArray& bookmark);
    static bool canAccessFolder(const QString& path);

private:
    std::optional<QString> m_path;
    bool m_overwrite = false;
    std::optional<QByteArray> m_bookmark;
};
