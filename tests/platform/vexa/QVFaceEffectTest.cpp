// Faces and eyes: detection on real photographs that Debian ships (a
// public-domain portrait and photos without people), and the face effect's
// promise that it touches only faces (skin) and small discs around the eyes.
#include "TestSupport.h"
#include "VexaFixtures.h"
#include "vexa/engine/QVColour.h"
#include "vexa/ops/QVSpatialOp.h"
#include "vexa/ops/face/QVFaceDetector.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <vips/vips8>

#include <cmath>

namespace {

const QString kData = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/");

vips::VImage loadPhoto(const QString& name)
{
    static const bool started = VIPS_INIT("face-tests") == 0;
    EXPECT_TRUE(started);
    return vips::VImage::new_from_file((kData + name).toUtf8().constData()).extract_band(0, vips::VImage::option()->set("n", 3));
}

QVFloatImage linearImage(const vips::VImage& photo)
{
    vips::VImage rgb = photo.cast(VIPS_FORMAT_UCHAR);
    size_t size = 0;
    auto* bytes = static_cast<unsigned char*>(rgb.write_to_memory(&size));
    QVFloatImage image;
    image.width = rgb.width();
    image.height = rgb.height();
    image.rgb.resize(size);
    for (size_t i = 0; i < size; ++i)
        image.rgb[i] = qvcolour::srgbToLinear(bytes[i] / 255.0f);
    g_free(bytes);
    return image;
}

const QVFaceSet& astronautFaces()
{
    static const QVFaceSet faces = QVFaceDetector::shared().detect(loadPhoto(QStringLiteral("astronaut.png")));
    return faces;
}

// Pixel-space discs the magnification may touch: 0.75 of the eye box's larger side, plus the bilinear pixel.
bool nearAnEye(const QVFaceSet& faces, int x, int y, int width, int height)
{
    for (const QVFace& face : faces.faces) {
        for (const QRectF& eye : face.eyes) {
            const double cx = eye.center().x() * width - 0.5, cy = eye.center().y() * height - 0.5;
            const double r = 0.75 * std::max(eye.width() * width, eye.height() * height) + 1.5;
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                return true;
        }
    }
    return false;
}

std::vector<double> faceValues(double enlarge, double soften) { return {enlarge, soften}; }

const QVSpatialOp& faceOp()
{
    const QVSpatialOp* op = QVFindSpatialOp(QStringLiteral("VEXAFaceEffect"));
    EXPECT_NE(op, nullptr);
    return *op;
}

} // namespace

TEST(FaceDetection, PortraitHasOneFaceWithTwoEyes)
{
    ASSERT_TRUE(QFileInfo::exists(kData + QStringLiteral("astronaut.png")));
    const QVFaceSet& faces = astronautFaces();
    ASSERT_EQ(faces.faces.size(), 1);
    const QVFace& face = faces.faces.first();
    ASSERT_EQ(face.eyes.size(), 2);
    // Both eyes inside the upper part of the face, left one first, on one level.
    for (const QRectF& eye : face.eyes) {
        EXPECT_TRUE(face.bounds.contains(eye.center()));
        EXPECT_LT(eye.center().y(), face.bounds.center().y());
    }
    EXPECT_LT(face.eyes[0].center().x(), face.eyes[1].center().x());
    EXPECT_NEAR(face.eyes[0].center().y(), face.eyes[1].center().y(), face.bounds.height() * 0.15);
}

// Photos without people: real ones from the same package and our synthetic landscape.
TEST(FaceDetection, PhotosWithoutPeopleHaveNoFaces)
{
    for (const char* name : {"coffee.png", "rocket.jpg"}) {
        const QString path = kData + QLatin1String(name);
        if (!QFileInfo::exists(path))
            continue;
        EXPECT_TRUE(QVFaceDetector::shared().detect(loadPhoto(QLatin1String(name))).isEmpty()) << name;
    }
    const vexatest::LinearImage scene = vexatest::makeScene(900, 600, 3);
    const std::vector<quint8> bytes = vexatest::encode8(scene);
    const vips::VImage landscape = vips::VImage::new_from_memory(const_cast<quint8*>(bytes.data()), bytes.size(), scene.width,
                                                                 scene.height, 3, VIPS_FORMAT_UCHAR);
    EXPECT_TRUE(QVFaceDetector::shared().detect(landscape).isEmpty());
}

// Something shaped like a face is not one without skin: the portrait with its
// colours turned to blue-green (a carving, a leaf pattern, a poster) keeps its
// shape and eyes for the cascades but is not confirmed, so the faces preset
// is not chosen for it.
TEST(FaceDetection, FaceShapedPatternWithoutSkinIsNotAFace)
{
    const vips::VImage portrait = loadPhoto(QStringLiteral("astronaut.png"));
    ASSERT_EQ(astronautFaces().faces.size(), 1);
    const vips::VImage recoloured = portrait[2].bandjoin(portrait[1]).bandjoin(portrait[0]);
    EXPECT_TRUE(QVFaceDetector::shared().detect(recoloured).isEmpty());
    const vips::VImage grey = (portrait[0] * 0.3 + portrait[1] * 0.59 + portrait[2] * 0.11).cast(VIPS_FORMAT_UCHAR);
    EXPECT_TRUE(QVFaceDetector::shared().detect(grey.bandjoin(grey).bandjoin(grey)).isEmpty());
}

TEST(FaceDetection, ConfirmationNeedsEyesSkinAndASensibleSize)
{
    struct Case {
        int eyes;
        double skin;
        double size;
        bool confirmed;
    };
    for (const Case& c : {Case{2, 0.6, 0.3, true}, Case{1, 0.3, 0.2, true}, Case{0, 0.8, 0.3, false},
                          Case{2, 0.05, 0.3, false}, Case{2, 0.6, 0.95, false}})
        EXPECT_EQ(QVFaceDetector::isConfirmed(c.eyes, c.skin, c.size), c.confirmed)
            << c.eyes << " eyes, skin " << c.skin << ", size " << c.size;
}

// The same faces at another size: detection is in normalised coordinates.
TEST(FaceDetection, ResultDoesNotDependOnTheImageSize)
{
    const QVFaceSet big = QVFaceDetector::shared().detect(loadPhoto(QStringLiteral("astronaut.png")).resize(2.5));
    ASSERT_EQ(big.faces.size(), 1);
    const QRectF a = astronautFaces().faces.first().bounds, b = big.faces.first().bounds;
    EXPECT_NEAR(a.center().x(), b.center().x(), 0.03);
    EXPECT_NEAR(a.center().y(), b.center().y(), 0.03);
    EXPECT_NEAR(a.width(), b.width(), 0.05);
}

TEST(FaceDetection, MissingCascadesMeanNoFacesNotACrash)
{
    QVFaceDetector detector(vantorel::test::makeTempDir(QStringLiteral("no-cascades")));
    EXPECT_FALSE(detector.isAvailable());
    EXPECT_TRUE(detector.detect(loadPhoto(QStringLiteral("astronaut.png"))).isEmpty());
}

TEST(FaceEffect, EnlargeEyesChangesOnlyPixelsNearTheEyes)
{
    const QVFaceSet& faces = astronautFaces();
    ASSERT_EQ(faces.faces.size(), 1);
    ASSERT_EQ(faces.faces.first().eyes.size(), 2);
    const QVFloatImage original = linearImage(loadPhoto(QStringLiteral("astronaut.png")));
    QVSpatialContext context;
    context.faces = std::make_shared<QVFaceSet>(faces);

    // Alone, and on top of skin softening (compared with softening alone).
    for (double soften : {0.0, 0.35}) {
        QVFloatImage reference = original;
        faceOp().apply(reference, faceValues(0.0, soften), context);
        QVFloatImage enlarged = original;
        faceOp().apply(enlarged, faceValues(0.4, soften), context);
        int changedNear = 0, changedFar = 0;
        for (int y = 0; y < original.height; ++y) {
            for (int x = 0; x < original.width; ++x) {
                const size_t i = (static_cast<size_t>(y) * original.width + x) * 3;
                const bool changed = std::fabs(enlarged.rgb[i] - reference.rgb[i]) > 0.0f
                    || std::fabs(enlarged.rgb[i + 1] - reference.rgb[i + 1]) > 0.0f
                    || std::fabs(enlarged.rgb[i + 2] - reference.rgb[i + 2]) > 0.0f;
                if (changed)
                    (nearAnEye(faces, x, y, original.width, original.height) ? changedNear : changedFar)++;
            }
        }
        EXPECT_EQ(changedFar, 0) << "soften " << soften;
        // The discs together cover a few hundred pixels of this 512 x 512 photo; most of them move.
        EXPECT_GT(changedNear, 200) << "soften " << soften;
    }
}

// Skin loses its blotches (mid frequencies) but keeps its pores (the finest
// band); nothing outside the grown face box changes.
TEST(FaceEffect, SoftenSkinKeepsTextureAndStaysInTheFace)
{
    const QVFaceSet& faces = astronautFaces();
    ASSERT_FALSE(faces.isEmpty());
    const QVFloatImage original = linearImage(loadPhoto(QStringLiteral("astronaut.png")));
    QVSpatialContext context;
    context.faces = std::make_shared<QVFaceSet>(faces);
    QVFloatImage soft = original;
    faceOp().apply(soft, faceValues(0.0, 1.0), context);

    const QRectF box = faces.faces.first().bounds;
    const QRectF grown = box.adjusted(-box.width() * 0.16, -box.height() * 0.16, box.width() * 0.16, box.height() * 0.16);
    const QRectF cheeks(box.x() + box.width() * 0.2, box.y() + box.height() * 0.1, box.width() * 0.6, box.height() * 0.7);
    double fineBefore = 0, fineAfter = 0, midBefore = 0, midAfter = 0;
    int outsideChanged = 0;
    auto green = [](const QVFloatImage& img, int x, int y) { return qvcolour::linearToSrgb(img.row(y)[x * 3 + 1]); };
    auto mean = [&](const QVFloatImage& img, int x, int y, int r) {
        double s = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                s += green(img, x + dx, y + dy);
        return s / ((2 * r + 1) * (2 * r + 1));
    };
    for (int y = 8; y < original.height - 8; ++y) {
        for (int x = 8; x < original.width - 8; ++x) {
            const QPointF p((x + 0.5) / original.width, (y + 0.5) / original.height);
            if (!grown.contains(p)) {
                outsideChanged += std::memcmp(original.row(y) + x * 3, soft.row(y) + x * 3, 3 * sizeof(float)) != 0;
                continue;
            }
            // Skin away from features: the mouth, eyes and nose keep their edges by design.
            if (!cheeks.contains(p) || std::fabs(mean(original, x, y, 1) - mean(original, x, y, 6)) > 0.03)
                continue;
            auto bands = [&](const QVFloatImage& img, double& fine, double& mid) {
                const double m1 = mean(img, x, y, 1), m6 = mean(img, x, y, 6);
                fine += std::pow(green(img, x, y) - m1, 2);
                mid += std::pow(m1 - m6, 2);
            };
            bands(original, fineBefore, midBefore);
            bands(soft, fineAfter, midAfter);
        }
    }
    EXPECT_EQ(outsideChanged, 0);
    EXPECT_LT(midAfter, midBefore * 0.8) << "mid-frequency energy " << midBefore << " -> " << midAfter;
    EXPECT_GT(fineAfter, fineBefore * 0.5) << "fine texture " << fineBefore << " -> " << fineAfter;
}

TEST(FaceEffect, WithoutFacesNothingChanges)
{
    const QVFloatImage original = linearImage(loadPhoto(QStringLiteral("astronaut.png")));
    QVFloatImage image = original;
    QVSpatialContext context;
    faceOp().apply(image, faceValues(1.0, 1.0), context);
    context.faces = std::make_shared<QVFaceSet>();
    faceOp().apply(image, faceValues(1.0, 1.0), context);
    EXPECT_EQ(image.rgb, original.rgb);
}
