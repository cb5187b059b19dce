#pragma once

#include <QString>

// Where an export goes. The numbers are stored in menus and settings.
using QVExportType = unsigned;

inline constexpr QVExportType QVExportTypeDisk = 0;
inline constexpr QVExportType QVExportTypeFlickr = 1;
inline constexpr QVExportType QVExportTypeEmail = 2;
inline constexpr QVExportType QVExportTypeFacebook = 3;
inline constexpr QVExportType QVExportTypeTwitter = 4;
// Never offered and never started; it keeps its number and string only.
inline constexpr QVExportType QVExportTypeBlemora = 5;
// Uploads the first photo of the list.
inline constexpr QVExportType QVExportTypeSmugMug = 6;

// Names of the sharing services of the share layer.
inline const QString kQVSharingServiceNamePostImageOnFlickr = QStringLiteral("PostImageOnFlickr");
inline const QString kQVSharingServiceNameComposeEmail = QStringLiteral("ComposeEmail");
inline const QString kQVSharingServiceNamePostOnFacebook = QStringLiteral("PostOnFacebook");
inline const QString kQVSharingServiceNamePostOnTwitter = QStringLiteral("PostOnTwitter");
inline const QString kQVSharingServiceNameSmugMug = QStringLiteral("SmugMug");

// "disk", "flickr", "email", "facebook", "twitter", "blemora", "SmugMug";
// empty above 6.
QString QVExportTypeString(QVExportType type);
// The sharing service of a type; empty for disk, the retouching application
// and types above 6.
QString QVSharingServiceNameForExportType(QVExportType type);
