#pragma once

#include <QString>
#include <QVariantMap>

// The options of one disk save: a bit depth the caller passes on (no writing
// step reads it), the output type identifier and the destination properties
// (lossy quality, "Depth", "{TIFF}" with "Compression").
class QVImageExportOptions {
public:
    static QVImageExportOptions imageExportOptionsWithDepth(qint64 depth, const QString& type, const QVariantMap& params);
    // JPEG, depth 8, quality 0.85, LZW.
    static QVImageExportOptions defaultOptions();
    static QVImageExportOptions defaultOptionsWithType(const QString& type);
    static QVImageExportOptions defaultOptionsWithDepth(double depth, const QString& type);

    quint64 depth() const { return m_depth; }
    const QString& type() const { return m_type; }
    const QVariantMap& paramsDic() const { return m_params; }
    QString description() const;

private:
    quint64 m_depth = 0;
    QString m_type;
    QVariantMap m_params;
};
