/*
 * Gathers a file's properties from several readers: image size and depth first, then Exif, IPTC
 * and XMP through Exiv2, then the JFIF header read directly from the bytes. Orientation and DPI
 * are derived last because they depend on the {TIFF} and JFIF groups. A reader that fails simply
 * adds nothing, so the others' results are kept.
 */
#include <vips/vips8>

#include "export/saving/QVImageProperties.h"

#include "export/saving/QVImagePropertyKeys.h"
#include "export/saving/QVMetadataValues.h"
#include "vexa/QVImageUtils.h"

#include <QFile>
#include <QStringList>

#include <cmath>

namespace {

// Collects each group completely before inserting it, as an insert replaces the whole
// sub-dictionary. If a tag name repeats within a group, the last value wins.
void readExif(const Exiv2::ExifData& exif, QVariantMap& properties)
{
    QHash<QString, QVariantMap> groups;
    for (const Exiv2::Exifdatum& datum : exif) {
        const QString group = qvmetadata::groupOfExifKey(datum);
        if (group.isEmpty())
            continue;
        groups[group].insert(QString::fromStdString(datum.tagName()), qvmetadata::variantFromValue(datum.value()));
    }
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        properties.insert(it.key(), it.value());
}

void readIptc(const Exiv2::IptcData& iptc, QVariantMap& properties)
{
    QVariantMap group;
    for (const Exiv2::Iptcdatum& datum : iptc) {
        const QString name = QString::fromStdString(datum.tagName());
        const QString value = QString::fromStdString(datum.toString());
        // Repeated datasets (keywords) keep every value.
        if (group.contains(name)) {
            // toStringList turns a lone string into a one-element list, so "sea" followed by
            // "boat" becomes {"sea", "boat"}. A dataset that occurs once stays a plain string, and
            // readers must accept both forms.
            QStringList values = group.value(name).toStringList();
            values.append(value);
            group.insert(name, values);
        } else {
            group.insert(name, value);
        }
    }
    if (!group.isEmpty())
        properties.insert(QVImageProperty::IPTC, group);
}

} // namespace

// Only an APP0 segment directly after SOI is recognised; a JPEG that starts with another segment
// gives an empty map.
QVariantMap QVImageProperties::jfifPropertiesAtPath(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(20);
    // SOI, then an APP0 segment holding "JFIF\0" and its density fields.
    if (head.size() < 18 || uchar(head[0]) != 0xFF || uchar(head[1]) != 0xD8 || uchar(head[2]) != 0xFF ||
        uchar(head[3]) != 0xE0 || head.mid(6, 5) != QByteArray("JFIF\0", 5))
        return {};
    // Byte 13 holds the unit and bytes 14 to 17 the two densities, high byte first: 0x01 0x2C is
    // 256 + 44 = 300. That is why at least 18 bytes are required.
    const int unit = uchar(head[13]);
    const int x = (uchar(head[14]) << 8) | uchar(head[15]);
    const int y = (uchar(head[16]) << 8) | uchar(head[17]);
    // Unit 0 means the densities are only a pixel aspect ratio, not a resolution.
    if (unit == 0 || x == 0 || y == 0)
        return {};
    return {{QVImageProperty::JFIFDensityUnit, unit}, {QVImageProperty::JFIFXDensity, x}, {QVImageProperty::JFIFYDensity, y}};
}

int QVImageProperties::colorDepthAtPath(const QString& path)
{
    if (QVImageUtils::isRawImage(path))
        return 16;
    // Opening reads the header; pixels are decoded only on demand, and none are requested here.
    VipsImage* image = vips_image_new_from_file(QFile::encodeName(path).constData(), "access", VIPS_ACCESS_SEQUENTIAL,
                                                nullptr);
    if (!image) {
        // libvips appends failures to a shared error buffer, so this one is cleared to keep it out
        // of later messages.
        vips_error_clear();
        return 0;
    }
    const VipsBandFormat format = vips_image_get_format(image);
    g_object_unref(image);
    // Formats other than the two 8-bit ones, including floating point, are reported as 16.
    return format == VIPS_FORMAT_UCHAR || format == VIPS_FORMAT_CHAR ? 8 : 16;
}

QVariantMap QVImageProperties::imagePropertiesAtPath(const QString& path)
{
    QVariantMap properties;
    const QSizeF size = QVImageUtils::sizeForImageWithPath(path);
    if (!size.isEmpty()) {
        properties.insert(QVImageProperty::PixelWidth, qlonglong(size.width()));
        properties.insert(QVImageProperty::PixelHeight, qlonglong(size.height()));
    }
    if (const int depth = colorDepthAtPath(path))
        properties.insert(QVImageProperty::Depth, depth);
    // Metadata must be read before the accessors return anything. If an exception comes midway,
    // entries already inserted remain.
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        readExif(image->exifData(), properties);
        readIptc(image->iptcData(), properties);
        if (!image->xmpPacket().empty())
            properties.insert(QVImageProperty::XMPPacket, QString::fromStdString(image->xmpPacket()));
    } catch (const Exiv2::AnyError&) {
        // A file without readable metadata still has its sizes.
    }
    // Must come before Orientation is added, since its default of 1 would make an unreadable
    // file's map non-empty.
    if (properties.isEmpty())
        return properties;
    const QVariantMap tiff = properties.value(QVImageProperty::TIFF).toMap();
    properties.insert(QVImageProperty::Orientation, tiff.value(QVImageProperty::Orientation, 1));
    const QVariantMap jfif = jfifPropertiesAtPath(path);
    if (!jfif.isEmpty())
        properties.insert(QVImageProperty::JFIF, jfif);
    // Resolution in dots per inch: the TIFF tags (inches, or centimetres
    // converted), else the JFIF density.
    double dpiX = 0, dpiY = 0;
    if (tiff.contains(QVImageProperty::TIFFXResolution)) {
        // ResolutionUnit 3 means centimetres; a missing unit counts as 2, inches.
        const double scale = tiff.value(QStringLiteral("ResolutionUnit"), 2).toInt() == 3 ? 2.54 : 1.0;
        dpiX = tiff.value(QVImageProperty::TIFFXResolution).toDouble() * scale;
        // Dividing by scale restores the raw X value as the fallback for a missing YResolution:
        // 118 per centimetre gives 299.72 both ways instead of being converted twice.
        dpiY = tiff.value(QVImageProperty::TIFFYResolution, dpiX / scale).toDouble() * scale;
    } else if (!jfif.isEmpty()) {
        const double scale = jfif.value(QVImageProperty::JFIFDensityUnit).toInt() == 2 ? 2.54 : 1.0;
        dpiX = jfif.value(QVImageProperty::JFIFXDensity).toDouble() * scale;
        dpiY = jfif.value(QVImageProperty::JFIFYDensity).toDouble() * scale;
    }
    // Both directions must be positive, so a half-known resolution adds neither entry.
    if (dpiX > 0 && dpiY > 0) {
        properties.insert(QVImageProperty::DPIWidth, dpiX);
        properties.insert(QVImageProperty::DPIHeight, dpiY);
    }
    return properties;
}
