/*
 * Makes small gradient photos with libvips, adds metadata to them with exiv2, and reads a file
 * back into a plain struct for comparison. writePhoto has to run before addCameraMetadata, which
 * opens an existing file and rewrites it. readBack takes the pixel facts from libvips, the
 * compression tag from libtiff and the metadata from exiv2, and turns a reader's failure into a
 * test failure without throwing.
 */
#include <vips/vips8>

#include "PhotoFixtures.h"

#include <exiv2/exiv2.hpp>

#include <QFile>
#include <gtest/gtest.h>

#include <tiffio.h>

namespace fixtures {

QImage gradient(int width, int height, bool sixteen)
{
    QImage image(width, height, sixteen ? QImage::Format_RGBA64 : QImage::Format_RGB888);
    // Red grows with x and green with y while blue is constant, so a swapped axis or channel
    // shows. With width 100, x = 50 gives red 0.5; 1.0 is not reached because x stays below width.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor::fromRgbF(float(x) / width, float(y) / height, 0.25f));
    return image;
}

void writePhoto(const QString& path, int width, int height, int jfifDpi)
{
    const QImage image = gradient(width, height).convertToFormat(QImage::Format_RGB888);
    // QImage pads each row to a multiple of 4 bytes, while libvips expects rows without gaps. At
    // width 10 a row has 30 bytes of pixels but takes 32 in the QImage, hence the copy row by row.
    std::vector<uchar> packed(size_t(width) * 3 * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(packed.data() + size_t(width) * 3 * y, image.constScanLine(y), size_t(width) * 3);
    // libvips does not copy this buffer, so packed must stay alive until the save below is done.
    vips::VImage v = vips::VImage::new_from_memory(packed.data(), packed.size(), width, height, 3, VIPS_FORMAT_UCHAR);
    const QByteArray file = QFile::encodeName(path);
    // libvips counts pixels per millimetre: 300 dpi becomes 300 / 25.4, about 11.81. Without a
    // positive jfifDpi, 72 is used.
    v = v.copy(vips::VImage::option()->set("xres", (jfifDpi > 0 ? jfifDpi : 72) / 25.4)
                   ->set("yres", (jfifDpi > 0 ? jfifDpi : 72) / 25.4));
    // The suffix test is case-sensitive, and any other name is written as JPEG.
    if (path.endsWith(".tif") || path.endsWith(".tiff"))
        v.tiffsave(file.constData(), vips::VImage::option()->set("resunit", VIPS_FOREIGN_TIFF_RESUNIT_INCH));
    else
        v.jpegsave(file.constData(), vips::VImage::option()->set("Q", 90));
}

void addCameraMetadata(const QString& path, int dpi)
{
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Make"] = "Testcam";
    // The casts here and below choose the Exif type of the stored value, 16 or 32 bits.
    exif["Exif.Image.Orientation"] = uint16_t(6);
    if (dpi > 0) {
        exif["Exif.Image.XResolution"] = Exiv2::URational(dpi, 1);
        exif["Exif.Image.YResolution"] = Exiv2::URational(dpi, 1);
        exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
    }
    exif["Exif.Photo.DateTimeOriginal"] = "2021:05:04 10:11:12";
    // A fixed value not taken from the image, so it disagrees with any photo that is not 9999
    // pixels wide.
    exif["Exif.Photo.PixelXDimension"] = uint32_t(9999);
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    exif["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 0/1";
    // The thumbnail helper works on the same exif data by reference, so what it sets is saved by
    // writeMetadata below.
    Exiv2::ExifThumb thumb(exif);
    // The bytes come from an 8 by 8 black JPEG written under HOME and read back. That file is left
    // there, and the next call overwrites it.
    const QByteArray tiny = [] {
        QByteArray bytes;
        const QString tmp = QString::fromLocal8Bit(qgetenv("HOME")) + "/thumb-src.jpg";
        vips::VImage::black(8, 8).jpegsave(QFile::encodeName(tmp).constData());
        QFile f(tmp);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        return bytes;
    }();
    thumb.setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(tiny.constData()), tiny.size());
    image->iptcData()["Iptc.Application2.Keywords"] = "holiday";
    image->iptcData()["Iptc.Application2.City"] = "Paris";
    image->xmpData()["Xmp.xmp.Rating"] = "4";
    image->xmpData()["Xmp.tiff.Orientation"] = "6";
    // Until this call all changes exist in memory only.
    image->writeMetadata();
}

ReadBack readBack(const QString& path)
{
    ReadBack r;
    // The application blocks this untrusted loader; reading our own output back is fine.
    vips_operation_block_set("VipsForeignLoadJp2k", FALSE);
    VipsImage* image = vips_image_new_from_file(QFile::encodeName(path).constData(), nullptr);
    if (!image) {
        ADD_FAILURE() << "libvips cannot read " << path.toStdString() << ": " << vips_error_buffer();
        // The libvips error buffer accumulates, so it is cleared to keep this message out of a
        // later failure. The caller gets ok == false.
        vips_error_clear();
        return r;
    }
    // The wrapper takes over the reference and releases the image when it goes out of scope.
    vips::VImage v(image);
    r.ok = true;
    r.loader = QString::fromUtf8(v.get_string("vips-loader"));
    r.width = v.width();
    r.height = v.height();
    r.bands = v.bands();
    r.bits = v.format() == VIPS_FORMAT_USHORT ? 16 : 8;
    // The reverse of the conversion in writePhoto: 11.81 pixels per millimetre reads as about 300
    // dpi.
    r.xdpi = v.xres() * 25.4;
    if (v.get_typeof(VIPS_META_ICC_NAME)) {
        size_t length = 0;
        const void* data = v.get_blob(VIPS_META_ICC_NAME, &length);
        r.hasIcc = length > 0;
        // The profile is copied, since data belongs to the image and ends with it.
        r.icc = QByteArray(static_cast<const char*>(data), int(length));
    }
    if (r.loader.startsWith("tiffload")) {
        if (TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r")) {
            uint16_t compression = 0;
            TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
            r.tiffCompression = compression;
            TIFFClose(tiff);
        }
    }
    // The three kinds share one map without clashing, because their keys start with Exif, Iptc or
    // Xmp. A key that occurs more than once keeps its last value.
    try {
        auto meta = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        meta->readMetadata();
        for (const auto& d : meta->exifData())
            r.exif.insert(QString::fromStdString(d.key()), QString::fromStdString(d.toString()));
        for (const auto& d : meta->iptcData())
            r.exif.insert(QString::fromStdString(d.key()), QString::fromStdString(d.toString()));
        for (const auto& d : meta->xmpData())
            r.exif.insert(QString::fromStdString(d.key()), QString::fromStdString(d.toString()));
        // libvips' JPEG 2000 loader reads no profile; the header box holds it.
        if (!r.hasIcc && meta->iccProfileDefined()) {
            r.icc = QByteArray(reinterpret_cast<const char*>(meta->iccProfile()->pData_), int(meta->iccProfile()->size_));
            r.hasIcc = true;
        }
        Exiv2::ExifThumbC thumb(meta->exifData());
        r.hasThumbnail = thumb.copy().size_ > 0;
    } catch (const Exiv2::AnyError& e) {
        // ok stays true here, as it tells only that libvips opened the file.
        ADD_FAILURE() << "exiv2 cannot read " << path.toStdString() << ": " << e.what();
    }
    return r;
}

} // namespace fixtures
