#pragma once

#include <QString>
#include <QStringList>

// System and service answers. Stateless; safe on any thread.
class QVServiceUtils {
public:
    // Prefix of the app-group identifier: the group folder is
    // "$XDG_DATA_HOME/group.com.vntrl3.na" (see QVPaths::appGroupIdentifier).
    static QString containerIdentifier();
    // The operating system's version, e.g. "12" on Debian 12.
    static QString systemVersion();
    // A well-formed address: local part, "@", a dotted domain ending in two
    // or more letters; no spaces anywhere.
    static bool validateEmail(const QString& email);

    // RAW decoder choice. Camera models are compared without case and after
    // trimming, and match when the model starts with a table entry:
    //  - skipped cameras: Foveon sensors ("SIGMA SD", "SIGMA DP"), whose
    //    layered data the RAW library does not decode;
    //  - forced cameras: monochrome sensors ("LEICA M MONOCHROM", "LEICA Q2
    //    MONOCHROM"), whose DNG files the generic TIFF reader shows as a raw
    //    mosaic, so the RAW library must read them.
    // Skipped formats (lower-case extensions): "x3f" (Foveon).
    static bool isLibrawSkippedCamera(const QString& cameraModel);
    static bool isLibrawForcedCamera(const QString& cameraModel);
    static bool isLibrawSkippedFormat(const QString& extension);

    static QStringList librawSkippedCameras();
    static QStringList librawForcedCameras();
    static QStringList librawSkippedFormats();
};
