/*
 * Turns a QImage into a finished JPEG, JPEG 2000, TIFF or PNG file. Requests are checked first;
 * then the pixels are wrapped for libvips, brought to the wanted depth and encoded into a
 * temporary file beside the target. Exiv2 reopens that file to put in the metadata, and a rename
 * gives it its final name. The order matters: metadata needs an encoded file to open, and the
 * target name must not change until both steps have succeeded. A failure on the way returns an
 * error and lets the temporary file remove itself.
 */
#include <vips/vips8>

#include "export/saving/QVImageWriter.h"

#include "export/saving/QVImagePropertyKeys.h"
#include "export/saving/QVMetadataValues.h"
#include "foundation/QVLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

using vips::VImage;

namespace {

// Builds the error for a failed save. With err 0 the "errno" entry is left out, so its presence
// means a system error code was known.
QVError writeError(const QString& text, int err = 0)
{
    QVariantMap info{{QStringLiteral("NSLocalizedDescription"), text}};
    if (err)
        info.insert(QStringLiteral("errno"), err);
    return QVError(QVImageWriter::kErrorDomain, QVImageWriter::kErrorSaveImageSource, info);
}

// A failed encode as the user reads it. A write the system refused (a full
// disk, a read-only or lost device) is said of the folder, in the system's
// words; libvips' own text names our private temporary file, which gives way
// to the photo's file.
QString encodeFailure(const QString& path, const QString& temporary, const QString& vipsText, int err)
{
    QString cause;
    // These codes concern the disk or device rather than the photo, so the system's text is used
    // and libvips' text is ignored.
    if (err == ENOSPC || err == EDQUOT || err == EFBIG || err == EIO || err == EROFS) {
        cause = QString::fromLocal8Bit(std::strerror(err));
    } else {
        // libvips can report several lines at once; the multiline option lets ^ and $ match around
        // one of them. From "unix error: No space left on device" the capture is "No space left on
        // device".
        static const QRegularExpression unixError(QStringLiteral("^unix error: (.+)$"),
                                                  QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = unixError.match(vipsText);
        if (match.hasMatch() && !match.captured(1).startsWith(QLatin1String("Unknown error")))
            cause = match.captured(1).trimmed();
    }
    if (!cause.isEmpty())
        return QStringLiteral("Cannot write into %1: %2").arg(QFileInfo(path).path(), cause);
    QString text = vipsText.trimmed();
    // The user never chose the temporary name, so the target's path is put in its place.
    text.replace(temporary, path);
    return QStringLiteral("Saving %1 failed: %2").arg(path, text);
}

// The image's pixels as 3 bands of its own depth, reading its rows in place
// where the layout allows (the image must outlive the result).
VImage wrap(const QImage& source, QImage& keep)
{
    // keep owns the pixel buffer that the returned VImage points into. The caller must hold it
    // until encoding is done, since libvips reads the rows only when the image is saved.
    keep = source;
    switch (keep.format()) {
    case QImage::Format_RGB888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBX64:
        break;
    // Both keep 16 bits per channel. Premultiplied colours must be divided by alpha again here,
    // because alpha is dropped below and the colours would stay darkened.
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16:
        keep = keep.convertToFormat(QImage::Format_RGBA64);
        break;
    default:
        // Other layouts go to 8 bits per channel, with a fourth band only if the source has alpha.
        keep = keep.convertToFormat(keep.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        break;
    }
    const bool sixteen = keep.format() == QImage::Format_RGBA64 || keep.format() == QImage::Format_RGBX64;
    const int bands = keep.format() == QImage::Format_RGB888 ? 3 : 4;
    const size_t rowBytes = size_t(keep.width()) * bands * (sixteen ? 2 : 1);
    // libvips expects rows packed without gaps, while Qt rounds a line up to 4 bytes. An RGB888
    // row 5 pixels wide needs 15 bytes but occupies 16, so it is converted; as RGBX8888 it takes
    // exactly 20.
    if (size_t(keep.bytesPerLine()) != rowBytes) {
        // Padded rows (3 bands of an odd width): four bands are never padded.
        keep = keep.convertToFormat(QImage::Format_RGBX8888);
        // Source and keep are the same object here, which is harmless: the first assignment
        // changes nothing, and the four-band rows now pass the size test.
        return wrap(keep, keep);
    }
    // new_from_memory takes no copy of the pixels. constBits() is used because bits() would detach
    // a shared QImage and duplicate its buffer.
    VImage image = VImage::new_from_memory(const_cast<uchar*>(keep.constBits()), rowBytes * size_t(keep.height()),
                                           keep.width(), keep.height(), bands,
                                           sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
    // Bands 0 to 2 are kept and the fourth is discarded, without blending against a background.
    if (bands == 4)
        image = image.extract_band(0, VImage::option()->set("n", 3));
    return image;
}

// Converts between 8 and 16 bits so that black and white map exactly. Upwards, 255 * 257 = 65535.
// Downwards, adding 128 before dividing rounds to the nearest step, as the cast cuts off the
// fraction: 128 gives 256 / 257 and becomes 0, 129 gives 257 / 257 and becomes 1, and 65535 gives
// 255. The final copy only relabels the image, so the interpretation agrees with the new band
// format.
VImage toDepth(VImage image, int depth)
{
    const bool sixteen = image.format() == VIPS_FORMAT_USHORT;
    if (depth == 16 && !sixteen)
        image = (image.cast(VIPS_FORMAT_USHORT) * 257).cast(VIPS_FORMAT_USHORT);
    else if (depth != 16 && sixteen)
        image = ((image + 128) / 257).cast(VIPS_FORMAT_UCHAR);
    return image.copy(VImage::option()->set("interpretation", image.format() == VIPS_FORMAT_USHORT
                                                                   ? VIPS_INTERPRETATION_RGB16
                                                                   : VIPS_INTERPRETATION_sRGB));
}

// Resolution in dots per inch. A missing, zero, negative or non-finite entry counts as 72, so
// callers can divide and store it without further checks.
double dpi(const QVariantMap& properties, const QString& key)
{
    const double value = properties.value(key).toDouble();
    return value > 0 && std::isfinite(value) ? value : 72.0;
}

// Runs the libvips pipeline and writes the file; libvips failures leave as a VError, caught in
// writeImage.
void encode(const VImage& image, const QByteArray& file, const QVImageWriteOptions& options)
{
    // Maps 0..1 to the encoder's scale: 0.85 becomes 85, and 0 becomes 1, the lowest value passed
    // on.
    const int q = std::clamp(int(std::lround(options.quality * 100.0)), 1, 100);
    if (options.type == QLatin1String("public.jpeg")) {
        image.jpegsave(file.constData(), VImage::option()->set("Q", q));
    } else if (options.type == QLatin1String("public.jpeg-2000")) {
        image.jp2ksave(file.constData(), VImage::option()->set("Q", q));
    } else if (options.type == QLatin1String("public.tiff")) {
        // LZW also serves for any compression number other than the two tested below.
        VipsForeignTiffCompression compression = VIPS_FOREIGN_TIFF_COMPRESSION_LZW;
        if (options.tiffCompression == QVTIFFCompressionNone)
            compression = VIPS_FOREIGN_TIFF_COMPRESSION_NONE;
        else if (options.tiffCompression == QVTIFFCompressionPackBits)
            compression = VIPS_FOREIGN_TIFF_COMPRESSION_PACKBITS;
        image.tiffsave(file.constData(), VImage::option()->set("compression", compression));
    } else {
        // Reached for PNG, since writeImage has already turned away types outside writableTypes().
        image.pngsave(file.constData());
    }
}

// Rewrites the source's XMP packet to fit the new pixels. An empty result covers three cases: no
// packet, one that cannot be parsed, and one that cannot be serialized again.
QString xmpForPixels(const QString& packet, int width, int height)
{
    if (packet.isEmpty())
        return QString();
    Exiv2::XmpData xmp;
    if (Exiv2::XmpParser::decode(xmp, packet.toStdString()) != 0)
        return QString();
    // Old sizes and orientation would contradict the written file. They are removed first, then
    // orientation and the two Exif sizes are set anew; the two TIFF sizes stay out.
    for (const char* key : {"Xmp.tiff.ImageWidth", "Xmp.tiff.ImageLength", "Xmp.exif.PixelXDimension",
                            "Xmp.exif.PixelYDimension", "Xmp.tiff.Orientation"}) {
        auto it = xmp.findKey(Exiv2::XmpKey(key));
        if (it != xmp.end())
            xmp.erase(it);
    }
    xmp["Xmp.tiff.Orientation"] = "1";
    xmp["Xmp.exif.PixelXDimension"] = std::to_string(width);
    xmp["Xmp.exif.PixelYDimension"] = std::to_string(height);
    std::string out;
    if (Exiv2::XmpParser::encode(out, xmp) != 0)
        return QString();
    return QString::fromStdString(out);
}

// Fills in the metadata of the file that encode has just written. Width and height are those of
// the image being saved, not of the source file. Exiv2 exceptions pass to writeImage, except where
// a single IPTC value is at fault.
void writeMetadata(const QByteArray& file, const QVImageWriteOptions& options, int width, int height)
{
    auto image = Exiv2::ImageFactory::open(file.toStdString());
    image->readMetadata();
    const bool tiff = options.type == QLatin1String("public.tiff");
    Exiv2::ExifData exif;
    // In a TIFF the same directory holds both metadata and the layout of the pixels, such as strip
    // offsets. Starting from an empty set would lose the tags needed to find the image data. The
    // other types start empty.
    if (tiff)
        exif = image->exifData(); // the encoder's own image tags stay
    for (const QString& group : {QVImageProperty::TIFF, QVImageProperty::Exif, QVImageProperty::GPS}) {
        const std::string prefix = qvmetadata::exifPrefixOfGroup(group);
        const QVariantMap entries = options.properties.value(group).toMap();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            // A structural tag copied from the source would describe the source's storage, not
            // this file's.
            if (qvmetadata::isStructuralTag(group, it.key()))
                continue;
            // The result is ignored on purpose: a value that does not fit its tag is left out and
            // the rest of the metadata is still written.
            qvmetadata::setExifValue(exif, prefix + it.key().toStdString(), it.value());
        }
    }
    // The pixels as written: upright, at their real size, with their resolution.
    const double dpiX = dpi(options.properties, QVImageProperty::DPIWidth);
    const double dpiY = dpi(options.properties, QVImageProperty::DPIHeight);
    // Assigned after the copied entries, so the source's orientation cannot win over the upright
    // pixels.
    exif["Exif.Image.Orientation"] = uint16_t(1);
    qvmetadata::setExifValue(exif, "Exif.Image.XResolution", dpiX);
    qvmetadata::setExifValue(exif, "Exif.Image.YResolution", dpiY);
    // Unit 2 means inches, which matches the dots-per-inch values above.
    exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
    // The Exif pixel sizes are added only when there are Exif entries to accompany.
    if (!options.properties.value(QVImageProperty::Exif).toMap().isEmpty()) {
        exif["Exif.Photo.PixelXDimension"] = uint32_t(width);
        exif["Exif.Photo.PixelYDimension"] = uint32_t(height);
    }
    image->setExifData(exif);

    Exiv2::IptcData iptc;
    const QVariantMap iptcEntries = options.properties.value(QVImageProperty::IPTC).toMap();
    for (auto it = iptcEntries.cbegin(); it != iptcEntries.cend(); ++it) {
        // A field such as keywords may hold a list, and every element becomes its own IPTC entry.
        // A single value is treated as a list of one.
        const QStringList values = it.value().typeId() == QMetaType::QStringList ? it.value().toStringList()
                                                                                 : QStringList{it.value().toString()};
        for (const QString& value : values) {
            // The try sits inside the loop, so an unknown field name or rejected value costs that
            // one entry and not the whole save.
            try {
                Exiv2::IptcKey key("Iptc.Application2." + it.key().toStdString());
                auto v = Exiv2::Value::create(Exiv2::IptcDataSets::dataSetType(key.tag(), key.record()));
                if (v->read(value.toStdString()) == 0)
                    iptc.add(key, v.get());
            } catch (const Exiv2::AnyError&) {
            }
        }
    }
    // For a TIFF without new IPTC entries, whatever was read from the encoded file is left as it
    // is.
    if (!tiff || !iptc.empty())
        image->setIptcData(iptc);

    const QString xmp = xmpForPixels(options.properties.value(QVImageProperty::XMPPacket).toString(), width, height);
    // Without a usable packet the XMP is cleared, except in a TIFF, where the packet is not
    // touched.
    if (!xmp.isEmpty())
        image->setXmpPacket(xmp.toStdString());
    else if (!tiff)
        image->clearXmpPacket();
    if (options.type == QLatin1String("public.jpeg-2000") && !options.iccProfile.isEmpty()) {
        // The JPEG 2000 encoder writes no profile; the metadata writer puts it in the header box.
        Exiv2::DataBuf icc(reinterpret_cast<const Exiv2::byte*>(options.iccProfile.constData()),
                           long(options.iccProfile.size()));
        image->setIccProfile(icc, false);
    }
    image->writeMetadata();
}

// Moves the finished file into place; with noReplace an existing target stays.
int moveIntoPlace(const QByteArray& from, const QByteArray& to, bool noReplace)
{
    if (!noReplace)
        return std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    // RENAME_NOREPLACE: the check and the rename are one step.
    if (syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 1u) == 0)
        return 0;
    // EEXIST and other real failures end here; only a missing renameat2 or an unsupported flag
    // goes on to the link method.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without it: link fails when the target exists.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    // The target now has its own link to the data, so dropping the temporary name does not affect
    // it.
    return 0;
}

} // namespace

// A type added here also needs a branch in encode, where anything unmatched is saved as PNG, and a
// suffix in writeImage.
QStringList QVImageWriter::writableTypes()
{
    return {QStringLiteral("public.jpeg"), QStringLiteral("public.jpeg-2000"), QStringLiteral("public.tiff"),
            QStringLiteral("public.png")};
}

bool QVImageWriter::canWriteType(const QString& type) { return writableTypes().contains(type); }

// Without a quality entry the struct's default of 0.85 stays; a given one is limited to 0..1, so
// 1.4 becomes 1. The profile and the replace rule are not read from the properties and remain for
// the caller to set.
QVImageWriteOptions QVImageWriter::optionsFromProperties(const QString& type, const QVariantMap& properties)
{
    QVImageWriteOptions options;
    options.type = type;
    if (properties.contains(QVImageProperty::LossyCompressionQuality))
        options.quality = std::clamp(properties.value(QVImageProperty::LossyCompressionQuality).toDouble(), 0.0, 1.0);
    const QVariantMap tiff = properties.value(QVImageProperty::TIFF).toMap();
    if (tiff.contains(QVImageProperty::TIFFCompression))
        options.tiffCompression = tiff.value(QVImageProperty::TIFFCompression).toInt();
    options.depth = properties.value(QVImageProperty::Depth).toInt() == 16 ? 16 : 8;
    options.properties = properties;
    return options;
}

std::optional<QVError> QVImageWriter::writeImage(const QImage& image, const QString& path,
                                                 const QVImageWriteOptions& options)
{
    if (image.isNull())
        return QVError(kErrorDomain, kErrorCreateImageSource,
                       {{QStringLiteral("NSLocalizedDescription"), QStringLiteral("Failed to create image source")}});
    if (!canWriteType(options.type))
        return writeError(QStringLiteral("%1 cannot be written as %2").arg(path, options.type));
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir())
        return writeError(QStringLiteral("Cannot write %1").arg(path), EISDIR);
    if (!target.dir().exists())
        // Said of the folder, so the photos of one export share one reason.
        return writeError(QStringLiteral("The folder %1 is gone").arg(target.path()), ENOENT);
    // An early answer that saves encoding for nothing. A file appearing after this point is still
    // caught by moveIntoPlace. isSymLink() covers links that lead nowhere.
    if (!options.replaceExisting && (target.exists() || target.isSymLink()))
        return writeError(QStringLiteral("%1 already exists").arg(path), EEXIST);

    // The encoders pick the container by the name's suffix (JP2 over a bare
    // JPEG 2000 stream), so the private name ends in the type's own.
    static const QHash<QString, QString> suffixes = {{QStringLiteral("public.jpeg"), QStringLiteral("jpg")},
                                                     {QStringLiteral("public.jpeg-2000"), QStringLiteral("jp2")},
                                                     {QStringLiteral("public.tiff"), QStringLiteral("tif")},
                                                     {QStringLiteral("public.png"), QStringLiteral("png")}};
    // The file is made in the target's folder because a rename cannot cross file systems. For
    // photo.jpg the name looks like .photo.jpg.AbC123.jpg, with Qt filling in the X's.
    QTemporaryFile temporary(
        target.dir().filePath(QStringLiteral(".%1.XXXXXX.%2").arg(target.fileName(), suffixes.value(options.type))));
    temporary.setAutoRemove(true);
    if (!temporary.open())
        return writeError(QStringLiteral("Cannot write into %1: %2").arg(target.path(), temporary.errorString()), errno);
    // Closing releases the handle but keeps the file and its name, which the encoder and Exiv2
    // open for themselves.
    temporary.close();
    const QByteArray file = QFile::encodeName(temporary.fileName());
    const bool jpegLike = options.type == QLatin1String("public.jpeg") || options.type == QLatin1String("public.jpeg-2000");
    try {
        // Declared outside the call so that the pixel buffer lives until encode returns.
        QImage keep;
        VImage pixels = toDepth(wrap(image, keep), jpegLike ? 8 : options.depth);
        // libvips counts pixels per millimetre: 300 dpi / 25.4 is about 11.81.
        const double xres = dpi(options.properties, QVImageProperty::DPIWidth) / 25.4;
        const double yres = dpi(options.properties, QVImageProperty::DPIHeight) / 25.4;
        pixels = pixels.copy(VImage::option()->set("xres", xres)->set("yres", yres));
        // The null free function means libvips does not own the profile's bytes; options keeps
        // them alive through the encode.
        if (!options.iccProfile.isEmpty())
            pixels.set(VIPS_META_ICC_NAME, nullptr, const_cast<char*>(options.iccProfile.constData()),
                       size_t(options.iccProfile.size()));
        encode(pixels, file, options);
    } catch (const vips::VError& e) {
        // Saved first, because the calls that follow may change errno.
        const int err = errno;
        // The libvips error buffer collects text across calls, so it is emptied to keep this
        // failure out of a later message.
        vips_error_clear();
        return writeError(encodeFailure(path, temporary.fileName(), QString::fromUtf8(e.what()), err), err);
    }
    try {
        writeMetadata(file, options, image.width(), image.height());
    } catch (const Exiv2::AnyError& e) {
        return writeError(QStringLiteral("Writing the metadata of %1 failed: %2").arg(path, QString::fromStdString(e.what())),
                          errno);
    }
    // QTemporaryFile creates its file for the owner alone. Read access for others is granted
    // before the move, so the target appears with its final permissions.
    QFile::setPermissions(temporary.fileName(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (const int err = moveIntoPlace(file, QFile::encodeName(path), !options.replaceExisting)) {
        return writeError(err == EEXIST ? QStringLiteral("%1 already exists").arg(path)
                                        : QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(err))),
                          err);
    }
    temporary.setAutoRemove(false); // renamed away
    return std::nullopt;
}
