/*
 * Carries metadata between Exiv2's typed values and plain dictionary values, in both directions.
 * Reading picks a group for a key and turns its value into a number or text; writing rebuilds the
 * key from the group's prefix and parses the value in the type Exiv2 assigns to that tag. Values
 * that cannot be converted are reported by an empty string or false, not by an exception, so a
 * caller can skip one tag and continue.
 */
#include "export/saving/QVMetadataValues.h"

#include "export/saving/QVImagePropertyKeys.h"

#include <QSet>
#include <QStringList>

#include <cmath>

namespace qvmetadata {

QString groupOfExifKey(const Exiv2::Exifdatum& datum)
{
    const std::string group = datum.groupName();
    if (group == "Image")
        return QVImageProperty::TIFF;
    if (group == "Photo")
        return QVImageProperty::Exif;
    if (group == "GPSInfo")
        return QVImageProperty::GPS;
    return QString();
}

std::string exifPrefixOfGroup(const QString& group)
{
    if (group == QVImageProperty::TIFF)
        return "Exif.Image.";
    if (group == QVImageProperty::Exif)
        return "Exif.Photo.";
    if (group == QVImageProperty::GPS)
        return "Exif.GPSInfo.";
    return std::string();
}

// Only a single integer or rational becomes a number. Several components stay together as Exiv2's
// text, for example "51/1 30/1 0/1", a form that setExifValue can parse again.
QVariant variantFromValue(const Exiv2::Value& value)
{
    const Exiv2::TypeId type = value.typeId();
    if (value.count() == 1) {
        switch (type) {
        case Exiv2::unsignedByte:
        case Exiv2::unsignedShort:
        case Exiv2::unsignedLong:
        case Exiv2::signedByte:
        case Exiv2::signedShort:
        case Exiv2::signedLong:
            return QVariant::fromValue<qlonglong>(value.toLong(0));
        case Exiv2::unsignedRational:
        case Exiv2::signedRational:
            return QVariant(static_cast<double>(value.toFloat(0)));
        default:
            break;
        }
    }
    return QString::fromStdString(value.toString()).trimmed();
}

namespace {
// Writes a number as the fraction text Exiv2 parses: 72 gives "72/1" and 0.5 gives "5000/10000".
// Empty means it cannot be expressed, as with infinity, NaN or a negative number for an unsigned
// tag.
std::string rationalText(double v, bool isSigned)
{
    if (!std::isfinite(v) || (!isSigned && v < 0))
        return std::string();
    // Whole numbers stay exact; others keep four decimals.
    if (std::abs(v - std::round(v)) < 1e-9)
        return std::to_string(std::llround(v)) + "/1";
    // Rounding also absorbs the small error of values read as float: 2.79999995 gives 28000/10000.
    return std::to_string(std::llround(v * 10000.0)) + "/10000";
}
} // namespace

bool setExifValue(Exiv2::ExifData& exif, const std::string& key, const QVariant& value)
{
    try {
        Exiv2::ExifKey exifKey(key);
        const Exiv2::TypeId type = exifKey.defaultTypeId();
        std::string text;
        const bool rational = type == Exiv2::unsignedRational || type == Exiv2::signedRational;
        // Numbers need the fraction form; text passes unchanged, since it may already hold one or
        // more fractions.
        if (rational && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
                         value.typeId() == QMetaType::Int))
            text = rationalText(value.toDouble(), type == Exiv2::signedRational);
        else
            text = value.toString().toStdString();
        // Covers an empty dictionary value as well as a number rationalText refused.
        if (text.empty())
            return false;
        auto v = Exiv2::Value::create(type);
        if (v->read(text) != 0)
            return false;
        exif.add(exifKey, v.get());
        return true;
    } catch (const Exiv2::AnyError&) {
        // Constructing ExifKey from an unknown tag name throws, which ends up here as false.
        return false;
    }
}

// Names are compared without their prefix, and the group selects the list, so the same name can be
// structural in one group and not in another. GPS and unknown groups have no structural tags.
bool isStructuralTag(const QString& group, const QString& name)
{
    // Orientation and the resolution tags are listed too, because the writer sets them itself
    // after copying the dictionary.
    static const QSet<QString> image = {
        "ImageWidth", "ImageLength", "BitsPerSample", "Compression", "PhotometricInterpretation",
        "StripOffsets", "SamplesPerPixel", "RowsPerStrip", "StripByteCounts", "PlanarConfiguration",
        "TileWidth", "TileLength", "TileOffsets", "TileByteCounts", "SubIFDs", "JPEGInterchangeFormat",
        "JPEGInterchangeFormatLength", "ExtraSamples", "SampleFormat", "Predictor", "NewSubfileType",
        "SubfileType", "Orientation", "XResolution", "YResolution", "ResolutionUnit", "InterColorProfile",
        "ExifTag", "GPSTag", "XMLPacket", "IPTCNAA", "ImageResources", "DNGPrivateData", "PrintImageMatching",
        "StripByteCount", "CFARepeatPatternDim", "CFAPattern", "JPEGTables", "YCbCrSubSampling",
        "YCbCrPositioning", "YCbCrCoefficients", "ReferenceBlackWhite", "TransferFunction"};
    static const QSet<QString> photo = {"PixelXDimension", "PixelYDimension", "InteroperabilityTag",
                                        "MakerNote", "ColorSpace", "ComponentsConfiguration",
                                        "CompressedBitsPerPixel"};
    if (group == QVImageProperty::TIFF)
        return image.contains(name);
    if (group == QVImageProperty::Exif)
        return photo.contains(name);
    return false;
}

} // namespace qvmetadata
