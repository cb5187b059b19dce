#include "services/QVServiceUtils.h"

#include <QRegularExpression>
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

bool QVServiceUtils::validateEmail(const QString& email)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}\\z"));
    return pattern.match(email).hasMatch();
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
