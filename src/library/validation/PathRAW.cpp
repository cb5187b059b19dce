/*
 * Tells whether a path is a RAW image and reads a file's metadata into a nested map.
 * imageProperties() installs the XMP lock, opens the file, settles the pixel size, sorts Exif tags
 * into groups and then copies orientation and resolution to the top level. A missing size or an
 * exception gives no map at all, never a partial one.
 */
#include "library/validation/PathRAW.h"

#include "foundation/QVLog.h"
#include "vexa/QVImageUtils.h"

#include <exiv2/exiv2.hpp>

#include <QFileInfo>

#include <mutex>

bool isRAW(const QString& path)
{
    return QVImageUtils::isRawImage(path);
}

namespace {

// The search at position 0 matches prefixes only. "Exif.Photo.FNumber" goes to "{Exif}", while
// "Exif.Thumbnail." keys get a null string and are skipped by the caller.
QString groupForKey(const std::string& key)
{
    if (key.rfind("Exif.GPSInfo.", 0) == 0)
        return QStringLiteral("{GPS}");
    if (key.rfind("Exif.Image.", 0) == 0)
        return QStringLiteral("{TIFF}");
    if (key.rfind("Exif.Photo.", 0) == 0)
        return QStringLiteral("{Exif}");
    return QString();
}

// Called with true to enter and false to leave; data is the mutex registered with the parser.
void xmpLock(void* data, bool lock)
{
    auto* mutex = static_cast<std::mutex*>(data);
    if (lock)
        mutex->lock();
    else
        mutex->unlock();
}

// The XMP toolkit inside the metadata library is not thread-safe unless it
// is given a lock before its first use.
void initialiseMetadataLibrary()
{
    // Threads arriving together wait here until the lock is installed. The mutex is never deleted,
    // so it stays valid for any later XMP call.
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::XmpParser::initialize(xmpLock, new std::mutex); });
}

} // namespace

std::optional<QVariantMap> imageProperties(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    initialiseMetadataLibrary();
    QVariantMap properties;
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path.toStdString());
        if (!image.get())
            return std::nullopt;
        // Pixel size and Exif data are filled in by this call, so it must come before they are
        // read.
        image->readMetadata();
        int width = image->pixelWidth();
        int height = image->pixelHeight();
        // The metadata may lack a usable size; QVImageUtils is then asked before giving up.
        if (width <= 0 || height <= 0) {
            const QSizeF size = QVImageUtils::sizeForImageWithPath(path);
            width = int(size.width());
            height = int(size.height());
        }
        if (width <= 0 || height <= 0)
            return std::nullopt;
        properties.insert(QStringLiteral("PixelWidth"), width);
        properties.insert(QStringLiteral("PixelHeight"), height);

        QMap<QString, QVariantMap> groups;
        const Exiv2::ExifData& exif = image->exifData();
        for (const Exiv2::Exifdatum& datum : exif) {
            const QString group = groupForKey(datum.key());
            if (group.isEmpty() || datum.size() > 4096) // skip maker notes and other blobs
                continue;
            // A group comes into being with its first tag, so empty groups never appear. A
            // repeated tag name keeps the last value.
            groups[group].insert(QString::fromStdString(datum.tagName()), QString::fromStdString(datum.toString()));
        }
        for (auto it = groups.cbegin(); it != groups.cend(); ++it)
            properties.insert(it.key(), it.value());

        // An absent or empty tag gives no value, so its key is left out instead of being stored as
        // 0.
        auto number = [&](const char* key) -> std::optional<double> {
            const auto found = exif.findKey(Exiv2::ExifKey(key));
            if (found == exif.end() || found->count() == 0)
                return std::nullopt;
            return double(found->toFloat());
        };
        if (const auto orientation = number("Exif.Image.Orientation"))
            properties.insert(QStringLiteral("Orientation"), int(*orientation));
        if (const auto x = number("Exif.Image.XResolution"))
            properties.insert(QStringLiteral("DPIWidth"), *x);
        if (const auto y = number("Exif.Image.YResolution"))
            properties.insert(QStringLiteral("DPIHeight"), *y);
    } catch (const std::exception& error) {
        // Only the file name is logged, not the full path.
        QVLogDebug("No image properties for %s: %s", qPrintable(QFileInfo(path).fileName()), error.what());
        return std::nullopt;
    }
    return properties;
}
