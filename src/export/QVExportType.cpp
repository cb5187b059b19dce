/*
 * Two stateless switches turn an export type number into its own string or its sharing service
 * name; numbers without a case give a null QString, for which isEmpty() is true.
 */
#include "export/QVExportType.h"

QString QVExportTypeString(QVExportType type)
{
    switch (type) {
    case QVExportTypeDisk: return QStringLiteral("disk");
    case QVExportTypeFlickr: return QStringLiteral("flickr");
    case QVExportTypeEmail: return QStringLiteral("email");
    case QVExportTypeFacebook: return QStringLiteral("facebook");
    case QVExportTypeTwitter: return QStringLiteral("twitter");
    case QVExportTypeBlemora: return QStringLiteral("blemora");
    // Mixed case, unlike the other strings, so an exact comparison has to keep this spelling.
    case QVExportTypeSmugMug: return QStringLiteral("SmugMug");
    default: return QString();
    }
}

QString QVSharingServiceNameForExportType(QVExportType type)
{
    switch (type) {
    case QVExportTypeFlickr: return kQVSharingServiceNamePostImageOnFlickr;
    case QVExportTypeEmail: return kQVSharingServiceNameComposeEmail;
    case QVExportTypeFacebook: return kQVSharingServiceNamePostOnFacebook;
    case QVExportTypeTwitter: return kQVSharingServiceNamePostOnTwitter;
    case QVExportTypeSmugMug: return kQVSharingServiceNameSmugMug;
    default: return QString();
    }
}
