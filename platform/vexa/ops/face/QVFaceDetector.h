#pragma once

#include "vexa/ops/face/QVFaceSet.h"

#include <QImage>
#include <QString>

#include <vips/vips8>

#include <memory>
#include <mutex>

namespace cv {
class CascadeClassifier;
}

// Finds frontal faces and their eyes with the Haar cascades of opencv-data.
// Detection runs on a reduced grey copy of the photo (faces) and on crops of
// a finer copy (eyes). Thread-safe: the classifiers are loaded once and used
// under a lock.
class QVFaceDetector {
public:
    // The folder holding the cascade files; empty means the system's folder
    // (VANTOREL_HAARCASCADES overrides it).
    explicit QVFaceDetector(const QString& cascadeFolder = {});
    ~QVFaceDetector();

    static QVFaceDetector& shared();

    // False (and logged once) when the cascades are missing or unreadable;
    // detection then finds no faces.
    bool isAvailable();

    // Longer side of the grey copy faces are searched in.
    static constexpr int kDetectionSide = 512;

    // A candidate counts as a face with at least one eye found in it, enough
    // skin tones in its middle, and a size that leaves some of the photo
    // around it (relative to the photo's shorter side).
    static constexpr double kMinSkinFraction = 0.2;
    static constexpr double kMaxFaceSize = 0.9;
    static bool isConfirmed(int eyes, double skin, double sizeOfShorterSide);

    // image: any libvips image of the photo at any size (sRGB or grey, 8 or 16 bits).
    QVFaceSet detect(const vips::VImage& image);
    QVFaceSet detect(const QImage& image);

private:
    bool load();

    QString m_folder;
    std::mutex m_mutex;
    bool m_tried = false;
    bool m_loaded = false;
    std::unique_ptr<cv::CascadeClassifier> m_faces;
    std::unique_ptr<cv::CascadeClassifier> m_eyes;
};
