#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <functional>

class QVBatchSettingsFormat;

// The metadata carried from a source file into a written image, the
// preset's format options and the output-extension rule. Any thread.
class QVExportManagerHelper {
public:
    // The properties an image about to be written has of its own: sizes,
    // depth, orientation 1, RGB. Empty for a null image.
    static QVariantMap propertiesOfImage(const QImage& image);

    // written's top-level entries over original's; in each of the 20 groups
    // original's entries over written's, for groups written has. Then the
    // DPI rule: RAW sources 240 × 240, else the TIFF resolution when not 0.
    // Empty when written is empty.
    static QVariantMap mergeProperties(const QVariantMap& written, const QVariantMap& original, bool sourceIsRAW);

    // mergeProperties of the image's own properties and the source file's.
    static QVariantMap imagePropertiesForImage(const QImage& image, const QString& originalImagePath);

    // The merge completed by a preset's format: TIFF types get the format's
    // compression and depth (an absent one removes the entry), other types
    // compression 5; the quality is the format's. A source's JFIF-only
    // resolution is kept as its DPI. Empty when merged is empty.
    static QVariantMap applyFormatOptions(const QVariantMap& merged, const QVBatchSettingsFormat& format);
    static QVariantMap imagePropertiesForImage(const QImage& image, const QString& originalImagePath,
                                               const QVBatchSettingsFormat& format);

    // "public.jpeg-2000" → "jp2", "com.adobe.photoshop-image" → "psd", else
    // the type's display name in lower case ("jpeg", "tiff", "png").
    static QString outputExtensionForType(const QString& type);
    // The display name of a type identifier; the identifier itself when unknown.
    static QString displayNameForType(const QString& type);

    // Hands one photo to the upload component: the object is an image, or
    // the path of a file holding one; anything else, or a file that cannot
    // be read, does nothing. Returns whether it was handed over.
    using SmugMugHandler = std::function<void(const QString& imageFile, const QString& imageName,
                                              const QVariantMap& properties)>;
    static bool exportToSmugMugForObject(const QVariant& object, const QString& originalImagePath);
    // The upload component installs its entry here.
    static void setSmugMugHandler(SmugMugHandler handler);
    static bool hasSmugMugHandler();
};
