/*
 * Finds faces with two OpenCV Haar cascades and keeps those that also show an eye and enough skin
 * colour. A QImage is first repacked as a tightly packed RGB VImage, and the VImage overload does
 * the search: faces on a reduced grey copy, then eyes and skin on crops of the full-size image.
 * The cascades load on first use, under the same mutex that guards detection. Bounds come back
 * normalised to the image size, and a failure is logged and gives an empty set.
 */
#include "vexa/ops/face/QVFaceDetector.h"

#include "foundation/QVLog.h"

#include <QDir>
#include <QFileInfo>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>

using vips::VImage;

namespace {

constexpr const char* kSystemFolder = "/usr/share/opencv4/haarcascades";
constexpr const char* kFaceCascade = "haarcascade_frontalface_alt2.xml";
constexpr const char* kEyeCascade = "haarcascade_eye.xml";
// Faces are searched again at this width to find their eyes.
constexpr int kEyeSearchWidth = 240;

// 8-bit luma of the first three bands (or the only one), as an OpenCV matrix.
cv::Mat greyMat(VImage image, double scale)
{
    // Brings 16-bit values down to 0..255; without this the cast to 8 bits would clip nearly all
    // of them to white.
    if (image.format() == VIPS_FORMAT_USHORT)
        image = image / 256.0;
    if (scale < 1.0)
        image = image.resize(scale);
    VImage luma = image.bands() >= 3 ? image[0] * 0.299 + image[1] * 0.587 + image[2] * 0.114 : image[0];
    luma = luma.cast(VIPS_FORMAT_UCHAR);
    size_t size = 0;
    // The buffer belongs to the caller, so it is copied into the matrix, which owns its own
    // memory, and then freed.
    void* bytes = luma.write_to_memory(&size);
    cv::Mat mat(luma.height(), luma.width(), CV_8UC1);
    std::memcpy(mat.data, bytes, std::min(size, mat.total()));
    g_free(bytes);
    return mat;
}

// Share of the face's middle (cheeks, nose, forehead) in the range of skin
// tones of any complexion: chroma in the usual Cb/Cr box, neither near black
// nor near white.
double skinFraction(VImage image, int left, int top, int width, int height)
{
    // Without three bands there is no chroma to judge, so the result is 0.
    if (image.bands() < 3 || width < 4 || height < 4)
        return 0.0;
    if (image.format() == VIPS_FORMAT_USHORT)
        image = image / 256.0;
    // Takes the middle three fifths each way: a 200 x 250 box gives 120 x 150 starting 40 across
    // and 50 down. The box must lie inside the image, or extract_area throws.
    VImage middle = image.extract_area(left + width / 5, top + height / 5, std::max(1, width * 3 / 5), std::max(1, height * 3 / 5));
    const double shrink = std::min(1.0, 48.0 / std::max(middle.width(), middle.height()));
    if (shrink < 1.0)
        middle = middle.resize(shrink);
    // Dropping any further band, such as alpha, makes the bytes plain triples, which the loop's
    // indexing relies on.
    middle = middle.extract_band(0, VImage::option()->set("n", 3)).cast(VIPS_FORMAT_UCHAR);
    size_t size = 0;
    auto* bytes = static_cast<uchar*>(middle.write_to_memory(&size));
    size_t skin = 0;
    const size_t pixels = size / 3;
    for (size_t i = 0; i < pixels; ++i) {
        const double r = bytes[i * 3], g = bytes[i * 3 + 1], b = bytes[i * 3 + 2];
        const double y = 0.299 * r + 0.587 * g + 0.114 * b;
        const double cb = 128.0 - 0.168736 * r - 0.331264 * g + 0.5 * b;
        const double cr = 128.0 + 0.5 * r - 0.418688 * g - 0.081312 * b;
        // For example (200, 150, 120) gives y 162, cb 105 and cr 155 and counts as skin. A pure
        // grey has cb and cr at 128 and fails the cr limit.
        skin += y > 40.0 && y < 245.0 && cb > 77.0 && cb < 127.0 && cr > 133.0 && cr < 173.0 ? 1 : 0;
    }
    g_free(bytes);
    return pixels > 0 ? static_cast<double>(skin) / pixels : 0.0;
}

} // namespace

bool QVFaceDetector::isConfirmed(int eyes, double skin, double sizeOfShorterSide)
{
    return eyes >= 1 && skin >= kMinSkinFraction && sizeOfShorterSide <= kMaxFaceSize;
}

QVFaceDetector::QVFaceDetector(const QString& cascadeFolder) : m_folder(cascadeFolder)
{
    // An explicit folder wins, then the environment variable, then the system folder.
    if (m_folder.isEmpty())
        m_folder = qEnvironmentVariableIsSet("VANTOREL_HAARCASCADES") ? qEnvironmentVariable("VANTOREL_HAARCASCADES")
                                                                      : QString::fromLatin1(kSystemFolder);
}

QVFaceDetector::~QVFaceDetector() = default;

QVFaceDetector& QVFaceDetector::shared()
{
    // Never deleted, so no destructor runs at exit while another thread is still detecting.
    static QVFaceDetector* detector = new QVFaceDetector();
    return *detector;
}

// Takes no lock itself: callers must hold m_mutex. Loading is tried once per detector, and a
// failure is remembered, so cascades installed later are not picked up.
bool QVFaceDetector::load()
{
    if (m_tried)
        return m_loaded;
    m_tried = true;
    const QString facePath = QDir(m_folder).filePath(QLatin1String(kFaceCascade));
    const QString eyePath = QDir(m_folder).filePath(QLatin1String(kEyeCascade));
    m_faces = std::make_unique<cv::CascadeClassifier>();
    m_eyes = std::make_unique<cv::CascadeClassifier>();
    try {
        m_loaded = QFileInfo(facePath).isFile() && QFileInfo(eyePath).isFile()
            && m_faces->load(facePath.toStdString()) && m_eyes->load(eyePath.toStdString());
    } catch (const cv::Exception& e) {
        QVLogError("Face detection: %s", e.what());
        m_loaded = false;
    }
    if (!m_loaded)
        QVLogError("Face detection is off: the cascades %s and %s cannot be read from %s", kFaceCascade, kEyeCascade,
                   qUtf8Printable(m_folder));
    return m_loaded;
}

bool QVFaceDetector::isAvailable()
{
    // The first call may load the cascades, and a call waits while a detection is running.
    std::lock_guard lock(m_mutex);
    return load();
}

QVFaceSet QVFaceDetector::detect(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // This only wraps the pixels of rgb without copying them, hence the copy_memory before
    // detection.
    VImage copy = VImage::new_from_memory(const_cast<uchar*>(rgb.constBits()), static_cast<size_t>(rgb.sizeInBytes()),
                                          rgb.width(), rgb.height(), 3, VIPS_FORMAT_UCHAR);
    // Rows of a QImage are padded to four bytes; take them one by one when they are.
    if (rgb.bytesPerLine() != rgb.width() * 3) {
        // A row 101 pixels wide has 303 bytes but takes 304 in the QImage; read as packed, each
        // row would slip by one more byte.
        std::vector<uchar> packed(static_cast<size_t>(rgb.width()) * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(&packed[static_cast<size_t>(y) * rgb.width() * 3], rgb.constScanLine(y), static_cast<size_t>(rgb.width()) * 3);
        copy = VImage::new_from_memory(packed.data(), packed.size(), rgb.width(), rgb.height(), 3, VIPS_FORMAT_UCHAR).copy_memory();
        return detect(copy);
    }
    return detect(copy.copy_memory());
}

QVFaceSet QVFaceDetector::detect(const VImage& image)
{
    QVFaceSet result;
    if (image.width() < 16 || image.height() < 16)
        return result;
    // Held through loading and both searches, so the shared classifiers serve one call at a time.
    std::lock_guard lock(m_mutex);
    if (!load())
        return result;
    try {
        const int width = image.width();
        const int height = image.height();
        // Reduces the longer side to kDetectionSide; smaller images are not enlarged.
        const double scale = std::min(1.0, static_cast<double>(kDetectionSide) / std::max(width, height));
        cv::Mat grey = greyMat(image, scale);
        cv::equalizeHist(grey, grey);
        // The smallest face sought is 5 % of the longer side, with a floor of 24 pixels that
        // applies below 480.
        const int minFace = std::max(24, static_cast<int>(std::max(grey.cols, grey.rows) * 0.05));
        std::vector<cv::Rect> faces;
        m_faces->detectMultiScale(grey, faces, 1.1, 4, 0, cv::Size(minFace, minFace));
        for (const cv::Rect& face : faces) {
            QVFace found;
            // Back to full-size pixels, then normalised.
            const double fx = face.x / scale, fy = face.y / scale, fw = face.width / scale, fh = face.height / scale;
            found.bounds = QRectF(fx / width, fy / height, fw / width, fh / height);

            // The upper part of the face at a fixed width, where eyes have the size the cascade knows.
            const int left = std::clamp(static_cast<int>(fx), 0, width - 1);
            const int top = std::clamp(static_cast<int>(fy), 0, height - 1);
            // Rounding while scaling back can push a box past the image edge; the clamps keep each
            // crop inside and at least one pixel in size.
            const int cropW = std::clamp(static_cast<int>(fw), 1, width - left);
            const int cropH = std::clamp(static_cast<int>(fh * 0.62), 1, height - top);
            const double eyeScale = static_cast<double>(kEyeSearchWidth) / cropW;
            VImage crop = image.extract_area(left, top, cropW, cropH);
            cv::Mat eyeGrey;
            if (eyeScale < 1.0) {
                eyeGrey = greyMat(crop, eyeScale);
            } else {
                // greyMat only shrinks, so a crop narrower than the search width is enlarged here.
                eyeGrey = greyMat(crop, 1.0);
                cv::resize(eyeGrey, eyeGrey, cv::Size(), eyeScale, eyeScale, cv::INTER_LINEAR);
            }
            cv::equalizeHist(eyeGrey, eyeGrey);
            std::vector<cv::Rect> eyes;
            // At a width of 240 this allows eyes from 26 to 120 pixels.
            const int minEye = std::max(12, eyeGrey.cols / 9);
            const int maxEye = eyeGrey.cols / 2;
            m_eyes->detectMultiScale(eyeGrey, eyes, 1.1, 4, 0, cv::Size(minEye, minEye), cv::Size(maxEye, maxEye));
            // The largest candidate on each half of the face; eyes lie in its upper part.
            const cv::Rect* best[2] = {nullptr, nullptr};
            for (const cv::Rect& eye : eyes) {
                const double cy = eye.y + eye.height / 2.0;
                // The crop is the top 62 % of the face, so these limits keep centres between about
                // 16 % and 56 % of the face height.
                if (cy < eyeGrey.rows * 0.25 || cy > eyeGrey.rows * 0.9)
                    continue;
                const int side = eye.x + eye.width / 2 < eyeGrey.cols / 2 ? 0 : 1;
                if (!best[side] || eye.area() > best[side]->area())
                    best[side] = &eye;
            }
            for (const cv::Rect* eye : best) {
                if (!eye)
                    continue;
                // Undoes the eye scale first, then adds the crop's corner: at a scale of 0.5, x =
                // 60 lies 120 full-size pixels right of left.
                const double ex = left + eye->x / eyeScale, ey = top + eye->y / eyeScale;
                found.eyes.append(QRectF(ex / width, ey / height, eye->width / eyeScale / width, eye->height / eyeScale / height));
            }
            // A face-like pattern (leaves, a carving) is not a face without eyes and skin.
            const double skin = skinFraction(image, left, top, cropW, std::clamp(static_cast<int>(fh), 1, height - top));
            if (isConfirmed(static_cast<int>(found.eyes.size()), skin, std::max(fw, fh) / std::min(width, height)))
                result.faces.append(found);
        }
    } catch (const cv::Exception& e) {
        // Faces confirmed before the exception are dropped too.
        QVLogError("Face detection failed: %s", e.what());
        return {};
    } catch (const vips::VError& e) {
        QVLogError("Face detection could not read the image: %s", e.what());
        return {};
    }
    return result;
}
