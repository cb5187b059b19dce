#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QVPreset;

// Reads style packages once they are unpacked.
class QVStylesHelper {
public:
    // The first extension of the bundle's "Style" document type (the last such
    // entry when several), computed once; "vstyle" when the bundle declares none.
    static QString styleFileExtension();
    // The same rule over an information dictionary. A type name counts as the
    // style type when it is "Style" or ends in " Style" (a product name in front).
    static QString styleFileExtensionFromInfo(const QVariantMap& info);

    // The style dictionary of an unpacked entry: "Contents/preset.vstyle" of a
    // folder, or the file itself, as a property list or as the Base64 text of
    // one, whose root is a dictionary. A folder's "CachedResources" become
    // absolute paths under its "Contents" folder. Nothing when unreadable, or
    // when a resource path is absolute or leads outside the package.
    static std::optional<QVariantMap> styleDicFromPath(const QString& path);
    static std::shared_ptr<QVPreset> stylePresetFromPath(const QString& path);
};
