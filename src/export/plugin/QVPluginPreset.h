#pragma once

#include "foundation/QVError.h"

#include <QString>

#include <optional>

// The choices of one plug-in run that a host keeps in its recorded action
// (the bytes of the file named by "-QVPresetPath") and hands back when the
// action is replayed. An XML property list:
//   "Version"       integer, kVersion when written
//   "BoostAmount"   real 0..1
//   "StyleUUID"     string, absent for no style
//   "FaceEnhancer", "EyesEnlarge", "LensCorrection"   booleans, absent: the user's settings
// Files of any version are read: unknown keys are ignored and missing ones
// keep their defaults, so actions recorded by older and newer builds replay.
struct QVPluginPreset {
    static constexpr int kVersion = 1;

    double boostAmount = 1.0;
    QString styleUUID;
    std::optional<bool> faceEnhancer;
    std::optional<bool> eyesEnlarge;
    std::optional<bool> lensCorrection;

    // Nothing for a missing, empty or unreadable file (the error says why when
    // the file had content); out-of-range values are clamped, wrong types ignored.
    static std::optional<QVPluginPreset> readFromFile(const QString& path, QVError* error = nullptr);
    // Replaces the file atomically.
    bool writeToFile(const QString& path, QVError* error = nullptr) const;

    bool operator==(const QVPluginPreset&) const = default;
};
