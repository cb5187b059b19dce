#pragma once

#include <exiv2/exiv2.hpp>

#include <QString>
#include <QVariant>

// Conversions between the metadata library's values and dictionary values:
// one integer → qlonglong, one rational → double, anything else → its text.
namespace qvmetadata {

// The dictionary group of an Exif key ("Exif.Image.*" → "{TIFF}",
// "Exif.Photo.*" → "{Exif}", "Exif.GPSInfo.*" → "{GPS}"); empty for the
// rest (maker notes, thumbnails, sub-images), which are not carried.
QString groupOfExifKey(const Exiv2::Exifdatum& datum);
// The key prefix of a group, the reverse of the above; empty for others.
std::string exifPrefixOfGroup(const QString& group);

QVariant variantFromValue(const Exiv2::Value& value);
// Sets key from a dictionary value in the tag's own type; false when the key
// is unknown or the value does not fit.
bool setExifValue(Exiv2::ExifData& exif, const std::string& key, const QVariant& value);

// Tags that describe how the pixels are stored: the encoder writes them, the
// dictionary never does.
bool isStructuralTag(const QString& group, const QString& name);

} // namespace qvmetadata
