#pragma once

#include <QString>
#include <QStringList>

// Keys of the image-property dictionaries the savers and the metadata merge
// pass around: top-level entries and one sub-dictionary per metadata group.
// Exif, TIFF and GPS entries are named after the metadata library's tag
// names ("DateTimeOriginal", "XResolution"); IPTC entries after its dataset
// names ("Keywords").
namespace QVImageProperty {
inline const QString PixelWidth = QStringLiteral("PixelWidth");
inline const QString PixelHeight = QStringLiteral("PixelHeight");
inline const QString DPIWidth = QStringLiteral("DPIWidth");
inline const QString DPIHeight = QStringLiteral("DPIHeight");
inline const QString Depth = QStringLiteral("Depth");
inline const QString Orientation = QStringLiteral("Orientation");
inline const QString ColorModel = QStringLiteral("ColorModel");
// The source's XMP packet, carried as text.
inline const QString XMPPacket = QStringLiteral("XMPPacket");
inline const QString LossyCompressionQuality = QStringLiteral("kCGImageDestinationLossyCompressionQuality");

inline const QString TIFF = QStringLiteral("{TIFF}");
inline const QString GIF = QStringLiteral("{GIF}");
inline const QString JFIF = QStringLiteral("{JFIF}");
inline const QString Exif = QStringLiteral("{Exif}");
inline const QString PNG = QStringLiteral("{PNG}");
inline const QString IPTC = QStringLiteral("{IPTC}");
inline const QString GPS = QStringLiteral("{GPS}");
inline const QString Raw = QStringLiteral("{Raw}");

inline const QString TIFFCompression = QStringLiteral("Compression");
inline const QString TIFFXResolution = QStringLiteral("XResolution");
inline const QString TIFFYResolution = QStringLiteral("YResolution");
inline const QString JFIFXDensity = QStringLiteral("XDensity");
inline const QString JFIFYDensity = QStringLiteral("YDensity");
inline const QString JFIFDensityUnit = QStringLiteral("DensityUnit");

// The sub-dictionaries the merge carries over, in merge order.
inline const QStringList MergedGroups = {
    QStringLiteral("{TIFF}"),        QStringLiteral("{GIF}"),          QStringLiteral("{JFIF}"),
    QStringLiteral("{Exif}"),        QStringLiteral("{PNG}"),          QStringLiteral("{IPTC}"),
    QStringLiteral("{GPS}"),         QStringLiteral("{Raw}"),          QStringLiteral("{CIFF}"),
    QStringLiteral("{MakerCanon}"),  QStringLiteral("{MakerNikon}"),   QStringLiteral("{MakerMinolta}"),
    QStringLiteral("{MakerFuji}"),   QStringLiteral("{MakerOlympus}"), QStringLiteral("{MakerPentax}"),
    QStringLiteral("{8BIM}"),        QStringLiteral("{DNG}"),          QStringLiteral("{ExifAux}"),
    QStringLiteral("{OpenEXR}"),     QStringLiteral("{MakerApple}"),
};
} // namespace QVImageProperty

// TIFF compression numbers.
inline constexpr int QVTIFFCompressionNone = 1;
inline constexpr int QVTIFFCompressionLZW = 5;
inline constexpr int QVTIFFCompressionPackBits = 32773;
