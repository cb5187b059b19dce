/*
 * Bundles depth, type and destination properties for one save. The default factories all end in
 * defaultOptionsWithDepth, which fills the property map and passes it to the general factory.
 */
#include "export/saving/QVImageExportOptions.h"

#include "export/saving/QVImagePropertyKeys.h"

#include <QDebug>

QVImageExportOptions QVImageExportOptions::imageExportOptionsWithDepth(qint64 depth, const QString& type,
                                                                       const QVariantMap& params)
{
    QVImageExportOptions options;
    // Clamped before the unsigned conversion, which would otherwise turn -1 into a huge depth.
    options.m_depth = quint64(std::max<qint64>(depth, 0));
    options.m_type = type;
    options.m_params = params;
    return options;
}

QVImageExportOptions QVImageExportOptions::defaultOptions() { return defaultOptionsWithDepth(8, QStringLiteral("public.jpeg")); }

QVImageExportOptions QVImageExportOptions::defaultOptionsWithType(const QString& type)
{
    return defaultOptionsWithDepth(8, type);
}

QVImageExportOptions QVImageExportOptions::defaultOptionsWithDepth(double depth, const QString& type)
{
    // The member gets the depth truncated to an integer, while the map keeps the double: 8.5 is
    // stored as 8 and 8.5.
    return imageExportOptionsWithDepth(qint64(depth), type,
                                       {{QVImageProperty::Depth, depth},
                                        {QVImageProperty::LossyCompressionQuality, 0.85},
                                        {QVImageProperty::TIFF, QVariantMap{{QVImageProperty::TIFFCompression, 5}}}});
}

QString QVImageExportOptions::description() const
{
    QString params;
    QDebug(&params).nospace() << m_params;
    // Type and params are substituted in one call, so a "%3" inside the type isn't taken for a
    // placeholder.
    return QStringLiteral("<QVImageExportOptions> depth: %1, type: %2, params: %3").arg(m_depth).arg(m_type, params);
}
