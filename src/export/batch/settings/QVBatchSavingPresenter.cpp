/*
 * Shows and edits the output folder and overwrite flag of the section's own saving record. Each
 * accepted change goes into the record first, then refreshes the view, then is reported to the
 * settings presenter.
 */
#include "export/batch/settings/QVBatchSavingPresenter.h"

QString QVBatchSavingPresenter::pathText() const
{
    return m_record ? m_record->path().value_or(QString()) : QString();
}

bool QVBatchSavingPresenter::overwriteChecked() const
{
    return m_record && m_record->shouldOverwriteWithoutWarning();
}

void QVBatchSavingPresenter::chooseFilesPanelDidEnd(const std::optional<QStringList>& paths)
{
    // A cancelled sheet and an empty list both leave the record alone; paths after the first are
    // ignored.
    if (paths && !paths->isEmpty())
        onSelectedNewPath(paths->first());
}

void QVBatchSavingPresenter::onSelectedNewPath(const QString& path)
{
    if (!m_record)
        return;
    m_record->setPath(path);
    // A folder that cannot be bookmarked keeps the earlier bookmark.
    if (const auto bookmark = QVBatchSettingsSaving::bookmarkForFolder(path))
        m_record->setOutputFolderURLBookmark(bookmark);
    refresh();
    notifyPresetSettingDidChange();
}

void QVBatchSavingPresenter::shouldOverwriteSwitched(bool on)
{
    // Repeating the stored state is not reported, so it cannot cause an amended preset to be made.
    if (!m_record || on == m_record->shouldOverwriteWithoutWarning())
        return;
    m_record->setShouldOverwriteWithoutWarning(on);
    refresh();
    notifyPresetSettingDidChange();
}
