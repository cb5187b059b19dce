#pragma once

#include "export/batch/QVBatchNamingUIDatasource.h"
#include "export/batch/QVBatchSettingsNaming.h"
#include "export/batch/settings/QVBatchSectionPresenter.h"

#include <QStringList>

#include <optional>

// The "NAMING" section: a segment (prefix, base, suffix, letters), the option
// filling it, the option's value editor and the example line. The chosen
// segment outlives the records shown.
class QVBatchNamingPresenter : public QVBatchSectionPresenter<QVBatchSettingsNaming> {
public:
    explicit QVBatchNamingPresenter(const QVBatchNamingUIDatasource& names = QVBatchNamingUIDatasource::shared());

    qint64 selectedSegment() const { return m_segment; }
    QStringList segmentTitles() const { return m_names.segmentTitles(); }
    // The options of the selected segment, titles localized and upper-cased.
    const QList<QVBatchTitleParams>& popupItems() const { return m_popupItems; }
    qint64 popupSelectedIndex() const { return m_popupIndex; }
    // 2 custom text, 3 counter, 4 timestamp, or 0: no editor shows.
    quint64 visibleEditor() const { return m_editor; }
    // The value the visible editor shows: text, counter start, or the index
    // of the timestamp format.
    QString editorText() const;
    qint64 editorDateIndex() const;
    QStringList dateTitles() const { return m_names.dateTitles(); }
    QString exampleText() const;

    void namingSegmentDidChange(qint64 segment);
    // Every pick resets the entry to the option's starting value, also a
    // pick of the option already shown.
    void namingPopupSelectionDidChange(qint64 index);
    // What an editor reports; stored without comparing.
    void batchOptionDidChangeValue(const std::optional<QString>& value);
    // The editors' readings of their controls.
    static std::optional<QString> counterValueFromText(const QString& text);
    std::optional<QString> timestampValueFromTitle(const QString& title) const
    {
        return m_names.dateFormatFromTitle(title);
    }

    // The entry the segment edits; null for another index or a missing entry.
    static QVBatchName* batchNameFromOption(qint64 segment, const QVBatchSettingsNaming* naming);

protected:
    void onDidSetPresetSetting() override { reload(); }

private:
    std::shared_ptr<QVBatchName> entryForSegment(bool create);
    void reload();
    void updateEditor();

    const QVBatchNamingUIDatasource& m_names;
    qint64 m_segment = 0;
    QList<QVBatchTitleParams> m_popupItems;
    qint64 m_popupIndex = -1;
    quint64 m_editor = 0;
};
