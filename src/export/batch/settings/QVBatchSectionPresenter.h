#pragma once

#include <functional>
#include <memory>

// What every section of the export options editor shares: it edits its own
// copy of one record of the preset on show and reports each edit with that
// copy. Handing it the record it already holds changes nothing; any other
// object is copied first, so no edit ever reaches the record handed in.
// `refreshed` tells the view to show the presenter's state again.
// Widget-free; main thread.
template <class Record>
class QVBatchSectionPresenter {
public:
    using DidChange = std::function<void(const std::shared_ptr<Record>&)>;

    virtual ~QVBatchSectionPresenter() = default;

    void setPresetSetting(const std::shared_ptr<Record>& record)
    {
        if (record && record == m_record)
            return;
        m_record = record ? record->copy() : nullptr;
        onDidSetPresetSetting();
        refresh();
    }
    const std::shared_ptr<Record>& presetSetting() const { return m_record; }

    // The settings view's delegate call; empty: edits stay silent.
    void setDidChange(DidChange didChange) { m_didChange = std::move(didChange); }
    void setRefreshed(std::function<void()> refreshed) { m_refreshed = std::move(refreshed); }

protected:
    virtual void onDidSetPresetSetting() {}
    void notifyPresetSettingDidChange()
    {
        if (m_didChange && m_record)
            m_didChange(m_record);
    }
    void refresh()
    {
        if (m_refreshed)
            m_refreshed();
    }

    std::shared_ptr<Record> m_record;

private:
    DidChange m_didChange;
    std::function<void()> m_refreshed;
};
