/*
 * Turns a photo's EXIF into a lens description through two small readers that map a missing tag to
 * an empty string or to 0. Only metadata that is absent or makes exiv2 throw gives no result;
 * otherwise the fields that were found are returned and isUsable tells whether they suffice for a
 * lookup.
 */
#include "vexa/ops/lens/QVLensSpec.h"

#include "foundation/QVLog.h"

#include <exiv2/exiv2.hpp>

#include <cmath>

namespace {

QString text(const Exiv2::ExifData& exif, const char* key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0)
        return {};
    return QString::fromStdString(it->toString()).trimmed();
}

double number(const Exiv2::ExifData& exif, const char* key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0)
        return 0.0;
    const Exiv2::Rational r = it->toRational();
    // A rational with denominator 0 carries no value, so it counts as unknown. A stored 350/10
    // gives 35.0.
    if (r.second == 0)
        return 0.0;
    const double value = static_cast<double>(r.first) / r.second;
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

} // namespace

std::optional<QVLensSpec> QVLensSpec::fromFile(const QString& path)
{
    try {
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        if (!image.get())
            return std::nullopt;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        if (exif.empty())
            return std::nullopt;
        QVLensSpec spec;
        spec.cameraMaker = text(exif, "Exif.Image.Make");
        spec.cameraModel = text(exif, "Exif.Image.Model");
        spec.lensModel = text(exif, "Exif.Photo.LensModel");
        if (spec.lensModel.isEmpty()) {
            // Maker notes name the lens for cameras that leave the standard tag empty.
            const auto it = Exiv2::lensName(exif);
            // print gives the readable lens name, where the raw maker note value may be just a
            // numeric code.
            if (it != exif.end())
                spec.lensModel = QString::fromStdString(it->print(&exif)).trimmed();
        }
        spec.focalLength = number(exif, "Exif.Photo.FocalLength");
        spec.aperture = number(exif, "Exif.Photo.FNumber");
        const double equivalent = number(exif, "Exif.Photo.FocalLengthIn35mmFilm");
        // 75 mm equivalent over a real 50 mm gives 1.5. If either length is unknown, the factor
        // stays 0.
        if (equivalent > 0.0 && spec.focalLength > 0.0)
            spec.cropFactor = equivalent / spec.focalLength;
        return spec;
    } catch (const Exiv2::AnyError& e) {
        QVLogDebug("No lens metadata in %s: %s", qUtf8Printable(path), e.what());
        return std::nullopt;
    }
}
