#include "services/QVServiceUtils.h"

#include <QSysInfo>

namespace {

bool modelMatches(const QString& cameraModel, const QStringList& table)
{
    const QString model = cameraModel.trimmed();
    if (model.isEmpty())
        return false;
    for (const QString& entry : table)
        if (model.startsWith(entry, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QString QVServiceUtils::containerIdentifier() { return QStringLiteral("group"); }

QString QVServiceUtils::systemVersion()
{
    const QString version = QSysInfo::productVersion();
    return version.isEmpty() || version == QLatin1String("unknown") ? QSysInfo::kernelVersion() : version;
}

QStringList QVServiceUtils::librawSkippedCameras()
{
    return {QStringLiteral("SIGMA SD"), QStringLiteral("SIGMA DP")};
}

QStringList QVServiceUtils::librawForcedCameras()
{
    return {QStringLiteral("LEICA M MONOCHROM"), QStringLiteral("LEICA Q2 MONOCHROM")};
}

QStringList QVServiceUtils::librawSkippedFormats() { return {QStringLiteral("x3f")}; }

bool QVServiceUtils::isLibrawSkippedCamera(const QString& cameraModel)
{
    return modelMatches(cameraModel, librawSkippedCameras());
}

bool QVServiceUtils::isLibrawForcedCamera(const QString& cameraModel)
{
    return modelMatches(cameraModel, librawForcedCameras());
}

bool QVServiceUtils::isLibrawSkippedFormat(const QString& extension)
{
    return librawSkippedFormats().contains(extension);
}
