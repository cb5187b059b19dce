#pragma once

#include "export/batch/QVBatchTiffImageProperties.h"
#include "export/batch/QVSerializable.h"

#include <QString>

#include <memory>

// The output file format of a preset: a type identifier ("public.jpeg",
// "public.tiff", ...), a lossy quality from 0 to 1, a colour space (1 sRGB,
// 2 Adobe RGB, 3 ProPhoto RGB) and, optionally, TIFF options.
class QVBatchSettingsFormat : public QVSerializable {
public:
    static std::shared_ptr<QVBatchSettingsFormat> initWithDic(const QVariantMap& dic);
    QVariantMap serialize() const override;
    // Keeps the quality of this record, whatever its type.
    std::shared_ptr<QVBatchSettingsFormat> copy() const;

    const QString& exportType() const { return m_exportType; }
    // A quality survives only for JPEG and JPEG 2000: any other set type
    // forces it to 1.0.
    void setExportType(const QString& exportType);
    double quality() const { return m_quality; }
    void setQuality(double quality) { m_quality = quality; }
    qint64 colorSpace() const { return m_colorSpace; }
    void setColorSpace(qint64 colorSpace) { m_colorSpace = colorSpace; }
    const std::shared_ptr<QVBatchTiffImageProperties>& tiffImageProperties() const { return m_tiff; }
    void setTiffImageProperties(std::shared_ptr<QVBatchTiffImageProperties> tiff) { m_tiff = std::move(tiff); }

    // What a TIFF writer uses: the stored choice, else no compression and
    // 8 bits (a TIFF preset may have no TIFF options at all).
    qint64 tiffCompression() const;
    qint64 tiffDepth() const;

    static bool isLossyType(const QString& exportType);
    static bool isTIFFType(const QString& exportType);

private:
    QString m_exportType;
    double m_quality = 0;
    qint64 m_colorSpace = 0;
    std::shared_ptr<QVBatchTiffImageProperties> m_tiff;
};
