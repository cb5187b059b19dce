#pragma once

#include "export/batch/QVBatchSettingsSaving.h"
#include "export/batch/settings/QVBatchSectionPresenter.h"

#include <QStringList>

#include <optional>

// The "SAVE TO" section: the output folder and the overwrite choice.
class QVBatchSavingPresenter : public QVBatchSectionPresenter<QVBatchSettingsSaving> {
public:
    QString pathText() const;
    bool overwriteChecked() const;

    // The folder sheet's answer: the first path, or nothing when cancelled.
    void chooseFilesPanelDidEnd(const std::optional<QStringList>& paths);
    // Always reported, also for the folder already set.
    void onSelectedNewPath(const QString& path);
    void shouldOverwriteSwitched(bool on);
};
