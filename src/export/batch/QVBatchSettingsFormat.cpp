/*
 * Holds the rules that tie quality to the file type and supplies TIFF defaults, besides reading,
 * writing and copying the record. The type setter may overwrite the quality, so the order of the
 * two assignments matters and differs between reading and copying.
 */
#include "export/batch/QVBatchSettingsFormat.h"

#include "export/batch/QVBatchPlistValues.h"

namespace {

const QString kExportType = QStringLiteral("export type");
const QString kQuality = QStringLiteral("quality");
const QString kColorSpace = QStringLiteral("color space");
const QString kTiff = QStringLiteral("tiff properties");

} // namespace

bool QVBatchSettingsFormat::isLossyType(const QString& exportType)
{
    return exportType.compare(QLatin1String("public.jpeg"), Qt::CaseInsensitive) == 0
        || exportType.compare(QLatin1String("public.jpeg-2000"), Qt::CaseInsensitive) == 0;
}

bool QVBatchSettingsFormat::isTIFFType(const QString& exportType)
{
    return exportType.compare(QLatin1String("public.tiff"), Qt::CaseInsensitive) == 0;
}

void QVBatchSettingsFormat::setExportType(const QString& exportType)
{
    // An empty type leaves the quality alone. Going from JPEG at 0.8 to "public.tiff" sets 1.0,
    // and going back to JPEG does not restore 0.8.
    m_exportType = exportType;
    if (!m_exportType.isEmpty() && !isLossyType(m_exportType))
        m_quality = 1.0;
}

qint64 QVBatchSettingsFormat::tiffCompression() const
{
    // The fallback applies both when there are no TIFF options and when the options hold no
    // compression choice; tiffDepth() works alike.
    return m_tiff && m_tiff->compressionType() ? m_tiff->compressionType()->value : 1;
}

qint64 QVBatchSettingsFormat::tiffDepth() const
{
    return m_tiff && m_tiff->depth() ? m_tiff->depth()->value : 8;
}

std::shared_ptr<QVBatchSettingsFormat> QVBatchSettingsFormat::initWithDic(const QVariantMap& dic)
{
    auto format = std::make_shared<QVBatchSettingsFormat>();
    // Quality first, so the type's rule applies to the stored quality.
    format->m_quality = QVBatchPlistValues::real(dic, kQuality);
    format->setExportType(QVBatchPlistValues::string(dic, kExportType).value_or(QString()));
    format->m_colorSpace = QVBatchPlistValues::integer(dic, kColorSpace);
    // Without a dictionary here the options stay null, and serialize() then leaves the key out.
    if (const auto tiff = QVBatchPlistValues::dictionary(dic, kTiff))
        format->m_tiff = QVBatchTiffImageProperties::initWithDic(*tiff);
    return format;
}

QVariantMap QVBatchSettingsFormat::serialize() const
{
    QVariantMap dic;
    if (!m_exportType.isEmpty())
        dic.insert(kExportType, m_exportType);
    dic.insert(kQuality, m_quality);
    dic.insert(kColorSpace, m_colorSpace);
    if (m_tiff)
        dic.insert(kTiff, m_tiff->serialize());
    return dic;
}

std::shared_ptr<QVBatchSettingsFormat> QVBatchSettingsFormat::copy() const
{
    auto format = std::make_shared<QVBatchSettingsFormat>();
    // The type goes first here, the reverse of initWithDic(): the setter may force 1.0, and the
    // next line puts the source's quality back. A TIFF record given 0.5 through setQuality() keeps
    // 0.5 in its copy.
    format->setExportType(m_exportType);
    format->m_quality = m_quality;
    format->m_colorSpace = m_colorSpace;
    format->m_tiff = m_tiff ? m_tiff->copy() : nullptr;
    return format;
}
