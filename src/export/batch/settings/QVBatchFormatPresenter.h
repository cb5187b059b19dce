#pragma once

#include "export/batch/QVBatchSettingsFormat.h"
#include "export/batch/settings/QVBatchSectionPresenter.h"

// The "FORMAT" / "COLOR PROFILE" section: file type, quality slider (JPEG
// and JPEG 2000 only), colour space, and for TIFF the compression and depth.
//
// The slider always shows the record's quality. A TIFF record without TIFF
// options shows no compression and 8 bits without being changed; the
// options are made when the user picks a compression or depth.
class QVBatchFormatPresenter : public QVBatchSectionPresenter<QVBatchSettingsFormat> {
public:
    static constexpr int kQualityMinimum = 20;
    static constexpr int kQualityMaximum = 100;

    qint64 formatIndex() const;
    bool qualityVisible() const;
    // Slider position, kQualityMinimum..kQualityMaximum.
    int qualityValue() const;
    qint64 colorProfileIndex() const;
    bool compressionVisible() const;
    // -1 when the stored value is none of the items.
    qint64 compressionIndex() const;
    qint64 depthIndex() const;

    void formatButtonSelectionChanged(const QString& title);
    void qualitySliderChanged(int value);
    void colorProfileSelectionChanged(qint64 index);
    void compressionTypeChanged(qint64 index);
    void depthChanged(qint64 index);

private:
    QVBatchTiffImageProperties& tiffProperties();
};
