#pragma once

#include "export/batch/QVBatchPreset.h"
#include "export/batch/settings/QVBatchFormatPresenter.h"
#include "export/batch/settings/QVBatchNamingPresenter.h"
#include "export/batch/settings/QVBatchResizePresenter.h"
#include "export/batch/settings/QVBatchSavingPresenter.h"

#include <functional>
#include <memory>

// The right side of the export options window: the preset on show, handed to
// the four sections, and the amended preset that collects their edits. The
// preset shown in the lists is never changed: the first edit (or the first
// demand) makes the amended preset, a new user preset copied from it.
class QVBatchPresetSettingsPresenter {
public:
    struct Delegate {
        std::function<void()> didChangePreset;
        std::function<void()> didCreateAmendedPreset;
        std::function<void(const std::shared_ptr<QVBatchPreset>&)> didChangeInterimPreset;
    };

    explicit QVBatchPresetSettingsPresenter(const QVBatchNamingUIDatasource& names = QVBatchNamingUIDatasource::shared());
    QVBatchPresetSettingsPresenter(const QVBatchPresetSettingsPresenter&) = delete;
    QVBatchPresetSettingsPresenter& operator=(const QVBatchPresetSettingsPresenter&) = delete;

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }

    // Another object than the one held: shown, the amended preset dropped.
    void setPreset(const std::shared_ptr<QVBatchPreset>& preset);
    const std::shared_ptr<QVBatchPreset>& preset() const { return m_preset; }
    // Made on first demand from the preset on show (none without one).
    std::shared_ptr<QVBatchPreset> amendedPreset();
    bool hasAmendedPreset() const { return m_amendedMade; }

    QVBatchSavingPresenter& saving() { return m_saving; }
    QVBatchNamingPresenter& naming() { return m_naming; }
    QVBatchFormatPresenter& format() { return m_format; }
    QVBatchResizePresenter& resize() { return m_resize; }

private:
    template <class Record>
    void sectionDidChange(void (QVBatchPreset::*set)(std::shared_ptr<Record>), const std::shared_ptr<Record>& record);

    Delegate m_delegate;
    std::shared_ptr<QVBatchPreset> m_preset;
    std::shared_ptr<QVBatchPreset> m_amended;
    bool m_amendedMade = false;
    QVBatchSavingPresenter m_saving;
    QVBatchNamingPresenter m_naming;
    QVBatchFormatPresenter m_format;
    QVBatchResizePresenter m_resize;
};
