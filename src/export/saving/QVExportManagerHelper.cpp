/*
 * Builds the property map that goes with an image about to be written. Facts read from the QImage
 * are merged with those read from the source file, and a preset's format then sets compression,
 * depth and quality. An empty map passes straight through each step, so a null image yields no
 * properties even when its source has metadata. The same merge supplies the properties for
 * uploads, which go through one process-wide handler guarded by a mutex. Type identifiers are
 * turned into display names and file extensions by a fixed table.
 */
#include "export/saving/QVExportManagerHelper.h"

#include "export/batch/QVBatchSettingsFormat.h"
#include "export/saving/QVImageProperties.h"
#include "export/saving/QVImagePropertyKeys.h"
#include "vexa/QVImageUtils.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <mutex>

namespace {
// The mutex guards handler; hold it for every read or replacement.
struct SmugMugState {
    std::mutex mutex;
    QVExportManagerHelper::SmugMugHandler handler;
};
SmugMugState& smugMug()
{
    // Deliberately left allocated, so the handler stays usable by code that runs during static
    // destruction.
    static auto* s = new SmugMugState;
    return *s;
}
} // namespace

QVariantMap QVExportManagerHelper::propertiesOfImage(const QImage& image)
{
    if (image.isNull())
        return {};
    // QImage's depth counts bits per pixel, not per channel: a 32-bit ARGB image gives 8, a 64-bit
    // RGBA one gives 16.
    const int depth = image.depth() > 32 ? 16 : 8;
    return {{QVImageProperty::PixelWidth, qlonglong(image.width())},
            {QVImageProperty::PixelHeight, qlonglong(image.height())},
            {QVImageProperty::Depth, depth},
            {QVImageProperty::Orientation, 1},
            {QVImageProperty::ColorModel, QStringLiteral("RGB")},
            {QVImageProperty::TIFF, QVariantMap{{QVImageProperty::Orientation, 1}}}};
}

// The two levels have opposite precedence. If written has PixelWidth 800 and a {TIFF} without
// XResolution, and original has PixelWidth 6000 and {TIFF} XResolution 300, the result has width
// 800 and still carries 300 inside {TIFF}.
QVariantMap QVExportManagerHelper::mergeProperties(const QVariantMap& written, const QVariantMap& original,
                                                   bool sourceIsRAW)
{
    if (written.isEmpty())
        return {};
    // Starting from original keeps top-level entries and groups that written lacks.
    QVariantMap result = original;
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        result.insert(it.key(), it.value());
    for (const QString& group : QVImageProperty::MergedGroups) {
        if (!result.contains(group))
            continue;
        // The pass above replaced whole groups with written's, so original's entries have to be
        // laid over them again here. Entries that only written has survive.
        QVariantMap merged = result.value(group).toMap();
        const QVariantMap source = original.value(group).toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it)
            merged.insert(it.key(), it.value());
        result.insert(group, merged);
    }
    // Read after the group merge, so the source's value counts before written's. A missing or zero
    // value leaves the DPI entries as merged above.
    const int x = result.value(QVImageProperty::TIFF).toMap().value(QVImageProperty::TIFFXResolution).toInt();
    if (sourceIsRAW) {
        result.insert(QVImageProperty::DPIWidth, 240);
        result.insert(QVImageProperty::DPIHeight, 240);
    } else if (x != 0) {
        result.insert(QVImageProperty::DPIWidth, x);
        result.insert(QVImageProperty::DPIHeight, x);
    }
    return result;
}

QVariantMap QVExportManagerHelper::imagePropertiesForImage(const QImage& image, const QString& originalImagePath)
{
    return mergeProperties(propertiesOfImage(image), QVImageProperties::imagePropertiesAtPath(originalImagePath),
                           QVImageUtils::isRawImage(originalImagePath));
}

QVariantMap QVExportManagerHelper::applyFormatOptions(const QVariantMap& merged, const QVBatchSettingsFormat& format)
{
    // Without this check, the inserts below would turn an empty merge into a map that looks
    // usable.
    if (merged.isEmpty())
        return {};
    QVariantMap result = merged;
    // This is a copy; edits to it reach the result only through the insert after the branches.
    QVariantMap tiff = result.value(QVImageProperty::TIFF).toMap();
    if (format.exportType().compare(QLatin1String("public.tiff"), Qt::CaseInsensitive) == 0) {
        const auto& options = format.tiffImageProperties();
        if (options && options->compressionType())
            tiff.insert(QVImageProperty::TIFFCompression, options->compressionType()->value);
        else
            tiff.remove(QVImageProperty::TIFFCompression);
        if (options && options->depth())
            result.insert(QVImageProperty::Depth, options->depth()->value);
        else
            result.remove(QVImageProperty::Depth);
    } else {
        tiff.insert(QVImageProperty::TIFFCompression, QVTIFFCompressionLZW);
    }
    result.insert(QVImageProperty::TIFF, tiff);
    result.insert(QVImageProperty::LossyCompressionQuality, format.quality());
    // A JPEG source whose resolution lives only in its JFIF header keeps it.
    const QVariantMap jfif = result.value(QVImageProperty::JFIF).toMap();
    // A unit of 0, or no unit, gives no absolute resolution, so the DPI entries then stay as they
    // are.
    if (!tiff.contains(QVImageProperty::TIFFXResolution) && jfif.value(QVImageProperty::JFIFDensityUnit).toInt() != 0) {
        // Unit 2 means dots per centimetre: a density of 118 becomes 118 × 2.54 = 299.72 DPI.
        const double scale = jfif.value(QVImageProperty::JFIFDensityUnit).toInt() == 2 ? 2.54 : 1.0;
        result.insert(QVImageProperty::DPIWidth, jfif.value(QVImageProperty::JFIFXDensity).toDouble() * scale);
        result.insert(QVImageProperty::DPIHeight, jfif.value(QVImageProperty::JFIFYDensity).toDouble() * scale);
    }
    return result;
}

QVariantMap QVExportManagerHelper::imagePropertiesForImage(const QImage& image, const QString& originalImagePath,
                                                           const QVBatchSettingsFormat& format)
{
    return applyFormatOptions(imagePropertiesForImage(image, originalImagePath), format);
}

QString QVExportManagerHelper::displayNameForType(const QString& type)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("public.jpeg"), QStringLiteral("JPEG")},
        {QStringLiteral("public.jpeg-2000"), QStringLiteral("JPEG 2000")},
        {QStringLiteral("public.tiff"), QStringLiteral("TIFF")},
        {QStringLiteral("public.png"), QStringLiteral("PNG")},
        {QStringLiteral("com.adobe.photoshop-image"), QStringLiteral("Photoshop")},
        {QStringLiteral("com.compuserve.gif"), QStringLiteral("GIF")},
        {QStringLiteral("com.microsoft.bmp"), QStringLiteral("BMP")},
        {QStringLiteral("public.heic"), QStringLiteral("HEIC")},
    };
    return names.value(type, type);
}

QString QVExportManagerHelper::outputExtensionForType(const QString& type)
{
    // These two need their own answers because lowering their display names would give "jpeg 2000"
    // and "photoshop".
    if (type == QLatin1String("public.jpeg-2000"))
        return QStringLiteral("jp2");
    if (type == QLatin1String("com.adobe.photoshop-image"))
        return QStringLiteral("psd");
    // An unknown type comes back as its whole identifier in lower case, since displayNameForType
    // returns its argument.
    return displayNameForType(type).toLower();
}

// An empty handler switches uploading off: hasSmugMugHandler then returns false and exports are
// refused.
void QVExportManagerHelper::setSmugMugHandler(SmugMugHandler handler)
{
    std::lock_guard lock(smugMug().mutex);
    smugMug().handler = std::move(handler);
}

bool QVExportManagerHelper::hasSmugMugHandler()
{
    std::lock_guard lock(smugMug().mutex);
    return bool(smugMug().handler);
}

bool QVExportManagerHelper::exportToSmugMugForObject(const QVariant& object, const QString& originalImagePath)
{
    // Stays empty for a remote URL or another variant type, which the check below rejects.
    QString file;
    if (object.typeId() == QMetaType::QUrl && object.toUrl().isLocalFile())
        file = object.toUrl().toLocalFile();
    else if (object.typeId() == QMetaType::QString)
        file = object.toString();
    if (file.isEmpty() || !QVImageUtils::canOpenImageAtURL(file))
        return false;
    // The handler is copied under the lock and called after its release. Calling it while locked
    // would deadlock if it used setSmugMugHandler or hasSmugMugHandler, and would block other
    // threads for as long as it ran. A replaced handler may therefore still finish a call already
    // begun.
    SmugMugHandler handler;
    {
        std::lock_guard lock(smugMug().mutex);
        handler = smugMug().handler;
    }
    if (!handler)
        return false;
    // The name comes from the original photo, not from the exported file, and loses only its last
    // suffix: "a.b.jpg" gives "a.b".
    handler(file, QFileInfo(originalImagePath).completeBaseName(),
            mergeProperties(QVImageProperties::imagePropertiesAtPath(file),
                            QVImageProperties::imagePropertiesAtPath(originalImagePath),
                            QVImageUtils::isRawImage(originalImagePath)));
    // Tells only that the handler was called; it returns no result of its own.
    return true;
}
