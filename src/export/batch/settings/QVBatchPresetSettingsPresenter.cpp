/*
 * Shows one preset through four section presenters and gathers their edits in a separate copy.
 * setPreset gives each section its record. An edit comes back through sectionDidChange, which gets
 * the copy from amendedPreset and stores the section's record in it. The copy is made once and
 * kept until setPreset receives a different object.
 */
#include "export/batch/settings/QVBatchPresetSettingsPresenter.h"

QVBatchPresetSettingsPresenter::QVBatchPresetSettingsPresenter(const QVBatchNamingUIDatasource& names)
    : m_naming(names)
{
    m_saving.setDidChange([this](const auto& r) { sectionDidChange(&QVBatchPreset::setSaving, r); });
    m_naming.setDidChange([this](const auto& r) { sectionDidChange(&QVBatchPreset::setNaming, r); });
    m_format.setDidChange([this](const auto& r) { sectionDidChange(&QVBatchPreset::setFormat, r); });
    m_resize.setDidChange([this](const auto& r) { sectionDidChange(&QVBatchPreset::setResizing, r); });
}

void QVBatchPresetSettingsPresenter::setPreset(const std::shared_ptr<QVBatchPreset>& preset)
{
    if (preset == m_preset)
        return;
    m_preset = preset;
    // Loading a record makes a section refresh its view but not report an edit, so showing a
    // preset creates no amended copy.
    m_saving.setPresetSetting(preset ? preset->saving() : nullptr);
    m_naming.setPresetSetting(preset ? preset->naming() : nullptr);
    m_format.setPresetSetting(preset ? preset->format() : nullptr);
    m_resize.setPresetSetting(preset ? preset->resizing() : nullptr);
    // Dropped before the delegate is told, so a delegate that asks for amendedPreset at once gets
    // a copy of the new preset.
    m_amended.reset();
    m_amendedMade = false;
    if (m_delegate.didChangePreset)
        m_delegate.didChangePreset();
}

std::shared_ptr<QVBatchPreset> QVBatchPresetSettingsPresenter::amendedPreset()
{
    if (!m_amendedMade) {
        m_amended = m_preset ? m_preset->copy() : nullptr;
        // The flag also remembers an empty result: with no preset on show, later calls return null
        // without telling the delegate again. It is set before the delegate runs, so a nested call
        // cannot make a second copy.
        m_amendedMade = true;
        // Selecting the same listed preset again is then a change of preset.
        m_preset.reset();
        if (m_delegate.didCreateAmendedPreset)
            m_delegate.didCreateAmendedPreset();
    }
    return m_amended;
}

template <class Record>
void QVBatchPresetSettingsPresenter::sectionDidChange(void (QVBatchPreset::*set)(std::shared_ptr<Record>),
                                                      const std::shared_ptr<Record>& record)
{
    const auto amended = amendedPreset();
    if (!amended)
        return;
    // The section goes on editing this record, so later edits land here too.
    ((*amended).*set)(record);
    if (m_delegate.didChangeInterimPreset)
        m_delegate.didChangeInterimPreset(amended);
}
