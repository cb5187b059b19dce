#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Questions about one photo path, asked by the menus, the facade, the
// automatic presets and the export screens.

// A camera RAW file, as the image library judges it; the refused-types rule
// of validation plays no part.
bool isRAW(const QString& path);

// The image properties of the file's first image: "PixelWidth",
// "PixelHeight" and, when the file carries them, "Orientation",
// "DPIWidth", "DPIHeight" and the metadata groups "{Exif}", "{TIFF}" and
// "{GPS}" (tag name to text). Nothing when the file cannot be read.
std::optional<QVariantMap> imageProperties(const QString& path);
