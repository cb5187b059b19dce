#pragma once

#include <QString>

#include <optional>

// The camera and lens a photo was taken with, as its metadata names them.
struct QVLensSpec {
    QString cameraMaker;
    QString cameraModel;
    QString lensModel;
    double focalLength = 0.0;   // mm
    double aperture = 0.0;      // f-number, 0 when unknown
    double cropFactor = 0.0;    // 0 when unknown: the camera's entry in the database decides
    double distance = 1000.0;   // focus distance in metres; rarely recorded, so "far"

    bool isUsable() const { return !lensModel.isEmpty() && focalLength > 0.0; }

    // Reads the EXIF of a photo file with exiv2. Nothing when the file has no
    // readable metadata; a description that is not usable when the lens is not named.
    static std::optional<QVLensSpec> fromFile(const QString& path);
};
