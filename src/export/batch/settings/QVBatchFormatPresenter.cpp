/*
 * Translates a format record into control positions and control changes back into record edits.
 * The getters compute from m_record at each call, so no separate state has to be kept in step. A
 * handler first rejects a missing record or an unusable choice, then writes the record, refreshes
 * and notifies, in that order. The format, quality and colour handlers also stop when the value is
 * unchanged, while compression and depth report each valid pick.
 */
#include "export/batch/settings/QVBatchFormatPresenter.h"

#include "export/batch/settings/QVBatchFormatCatalogue.h"

#include <algorithm>
#include <cmath>

namespace Catalogue = QVBatchFormatCatalogue;

namespace {

qint64 indexOfValue(const QList<qint64>& values, qint64 value) { return values.indexOf(value); }

} // namespace

qint64 QVBatchFormatPresenter::formatIndex() const
{
    return m_record ? Catalogue::indexOfSaveTypeWithIdentifier(m_record->exportType()) : 0;
}

bool QVBatchFormatPresenter::qualityVisible() const
{
    return m_record && QVBatchSettingsFormat::isLossyType(m_record->exportType());
}

int QVBatchFormatPresenter::qualityValue() const
{
    const double quality = m_record ? m_record->quality() : 0;
    // Rounding matters: 0.29 * 100 is slightly below 29 in binary and truncation would show 28.
    // The clamp affects the display only, so a quality of 0.05 shows as 20 and stays 0.05 in the
    // record.
    return std::clamp(int(std::lround(quality * 100)), kQualityMinimum, kQualityMaximum);
}

qint64 QVBatchFormatPresenter::colorProfileIndex() const
{
    return m_record ? Catalogue::indexForColorSpace(m_record->colorSpace()) : 0;
}

bool QVBatchFormatPresenter::compressionVisible() const
{
    return m_record && QVBatchSettingsFormat::isTIFFType(m_record->exportType());
}

qint64 QVBatchFormatPresenter::compressionIndex() const
{
    // Without a record the first item shows; a record whose value is not in the list gives -1 from
    // indexOf.
    return m_record ? indexOfValue(Catalogue::compressionTypesValues(), m_record->tiffCompression()) : 0;
}

qint64 QVBatchFormatPresenter::depthIndex() const
{
    return m_record ? indexOfValue(Catalogue::depthValues(), m_record->tiffDepth()) : 0;
}

// Requires m_record, which the callers test first. The reference points into the record's own
// options, so changes through it are changes to the record.
QVBatchTiffImageProperties& QVBatchFormatPresenter::tiffProperties()
{
    if (!m_record->tiffImageProperties()) {
        // Made with what the area shows, so picking one choice keeps the other.
        auto tiff = std::make_shared<QVBatchTiffImageProperties>();
        // The title is the first of the catalogue but the number is fixed, so the pair agrees as
        // long as the compression list starts with 1 and the depth list below with 8.
        tiff->setCompressionType(QVBatchTitledValue{Catalogue::compressionTypesTitles().first(), 1});
        tiff->setDepth(QVBatchTitledValue{Catalogue::depthsTitles().first(), 8});
        m_record->setTiffImageProperties(tiff);
    }
    return *m_record->tiffImageProperties();
}

void QVBatchFormatPresenter::formatButtonSelectionChanged(const QString& title)
{
    const auto identifier = Catalogue::saveTypeIdentifierForTitle(title);
    if (!m_record || !identifier || *identifier == m_record->exportType())
        return;
    m_record->setExportType(*identifier);
    // Switching to TIFF creates the options at once, so they belong to the edit notified below.
    // Options already present are left alone.
    if (QVBatchSettingsFormat::isTIFFType(*identifier))
        tiffProperties();
    refresh();
    notifyPresetSettingDidChange();
}

void QVBatchFormatPresenter::qualitySliderChanged(int value)
{
    if (!m_record)
        return;
    const double quality = std::clamp(value, kQualityMinimum, kQualityMaximum) / 100.0;
    // Exact comparison works for a repeated position because the same integer gives the same
    // double: 80 is 0.8 each time. A value of 5 is first raised to 20 and compared as 0.2.
    if (quality == m_record->quality())
        return;
    m_record->setQuality(quality);
    refresh();
    notifyPresetSettingDidChange();
}

void QVBatchFormatPresenter::colorProfileSelectionChanged(qint64 index)
{
    if (!m_record || index < 0 || index >= Catalogue::colorSpaces().size())
        return;
    const qint64 space = Catalogue::colorSpaceAtIndex(index);
    if (space == m_record->colorSpace())
        return;
    m_record->setColorSpace(space);
    refresh();
    notifyPresetSettingDidChange();
}

void QVBatchFormatPresenter::compressionTypeChanged(qint64 index)
{
    const auto titles = Catalogue::compressionTypesTitles();
    if (!m_record || index < 0 || index >= titles.size())
        return;
    // One index reads both lists, and the range test above covers the titles, so the value list
    // must be at least as long.
    tiffProperties().setCompressionType(QVBatchTitledValue{titles[index], Catalogue::compressionTypesValues()[index]});
    refresh();
    notifyPresetSettingDidChange();
}

void QVBatchFormatPresenter::depthChanged(qint64 index)
{
    const auto titles = Catalogue::depthsTitles();
    if (!m_record || index < 0 || index >= titles.size())
        return;
    tiffProperties().setDepth(QVBatchTitledValue{titles[index], Catalogue::depthValues()[index]});
    refresh();
    notifyPresetSettingDidChange();
}
