/*
 * Lays out the four section views and keeps them in step with the settings presenter. A section's
 * own refresh redraws that section, while updateFromPresenter redraws all four.
 */
#pragma once

#include "export/batch/settings/QVBatchPresetSettingsPresenter.h"
#include "export/batch/ui/QVBatchSectionViews.h"

#include <QWidget>

// The right side of the export options window: captions, separator strips
// and the four sections stacked between them.
class QVBatchPresetSettingsViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 500;
    // Ends level with the resize section, which starts at 350 and is 62 high.
    static constexpr int kHeight = 412;

    QVBatchPresetSettingsViewController(QVBatchPresetSettingsPresenter& presenter,
                                        QVBatchSavingViewController::ChooseFolder chooseFolder, QWidget* parent);
    // Clears the sections' refresh callbacks, which capture this view and would otherwise outlive
    // it in the presenter.
    ~QVBatchPresetSettingsViewController() override;
    void updateFromPresenter();

    QVBatchSavingViewController* savingView() const { return m_saving; }
    QVBatchNamingViewController* namingView() const { return m_naming; }
    QVBatchFormatViewController* formatView() const { return m_format; }
    QVBatchResizeViewController* resizeView() const { return m_resize; }

private:
    // Not owned; it must still exist when the destructor runs.
    QVBatchPresetSettingsPresenter& m_presenter;
    // The section views are child widgets, deleted by Qt with this one.
    QVBatchSavingViewController* m_saving;
    QVBatchNamingViewController* m_naming;
    QVBatchFormatViewController* m_format;
    QVBatchResizeViewController* m_resize;
};
