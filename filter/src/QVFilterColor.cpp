/*
 * Moves an image's pixels from the ICC profile they carry to a target profile with Little CMS, and
 * tells whether profile bytes describe an RGB space. Each function that needs the library makes
 * its own context, opens profiles in it and lets both go on return. The context has to be declared
 * before the profiles, so that they are closed while it still exists.
 */
#include "QVFilterColor.h"

#include "QVFilterLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <lcms2.h>

namespace qvfilter {

namespace {

// A private lcms context so that the host's own use of the library (and its
// error handler) is left alone.
class ColorContext {
public:
    ColorContext() : m_context(cmsCreateContext(nullptr, nullptr))
    {
        // Little CMS takes a null context to mean the global one, so without this test a failed
        // creation would replace the host's error handler.
        if (m_context)
            cmsSetLogErrorHandlerTHR(m_context, [](cmsContext, cmsUInt32Number, const char* text) {
                QVFLogWarning("colour: %s", text);
            });
    }
    ~ColorContext()
    {
        if (m_context)
            cmsDeleteContext(m_context);
    }
    // A copy would delete the same context a second time.
    ColorContext(const ColorContext&) = delete;
    ColorContext& operator=(const ColorContext&) = delete;
    cmsContext get() const { return m_context; }

private:
    cmsContext m_context;
};

// Little CMS profile handles are void pointers, so unique_ptr needs this deleter. It is not called
// for null, so a failed open needs no special care.
struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// Empty bytes give the built-in sRGB profile; bytes that cannot be parsed give null, which callers
// must test.
Profile openProfile(cmsContext context, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return Profile(cmsCreate_sRGBProfileTHR(context));
    return Profile(cmsOpenProfileFromMemTHR(context, bytes.data(), cmsUInt32Number(bytes.size())));
}

// Builds Adobe RGB (1998) from its D65 white point, primaries and gamma of 563/256, about 2.2, so
// no profile file is needed.
Profile adobeRGB1998(cmsContext context)
{
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(context, 563.0 / 256.0);
    // One curve fills all three slots and is therefore freed once; the profile holds its own copy
    // by then.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    Profile profile(cmsCreateRGBProfileTHR(context, &white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return profile;
}

// The pixels are stored as bytes, so each float is copied out and back rather than reached through
// a cast pointer.
void clampFloats(QVFilterImage& image)
{
    const size_t count = image.pixels.size() / sizeof(float);
    for (size_t i = 0; i < count; ++i) {
        float v;
        std::memcpy(&v, image.pixels.data() + i * sizeof(float), sizeof v);
        // NaN needs its own test because std::clamp would let it through unchanged.
        v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
        std::memcpy(image.pixels.data() + i * sizeof(float), &v, sizeof v);
    }
}

} // namespace

// Empty bytes are refused here although they stand for device RGB elsewhere, so callers must
// handle that case themselves.
bool isUsableRGBProfile(const std::vector<uint8_t>& profile)
{
    if (profile.empty())
        return false;
    ColorContext context;
    Profile p = openProfile(context.get(), profile);
    return p && cmsGetColorSpace(p.get()) == cmsSigRgbData;
}

// The pixels change while iccProfile stays as it was, so a second call with the same target would
// convert them again.
bool renderIntoColorSpace(QVFilterImage& image, const std::vector<uint8_t>& target, std::string* error)
{
    // Profiles are compared byte by byte; two that differ only in their description still go
    // through a transform.
    const bool convert = !image.iccProfile.empty() && image.iccProfile != target;
    if (convert) {
        ColorContext context;
        Profile source = openProfile(context.get(), image.iccProfile);
        if (!source || cmsGetColorSpace(source.get()) != cmsSigRgbData) {
            // An unreadable or non-RGB tag says nothing reliable about the pixels.
            QVFLogWarning("Ignoring the result's colour profile: it is not a usable RGB profile.");
        } else {
            Profile destination = openProfile(context.get(), target);
            // An RGB profile may describe a device for input only and have no way back from the
            // connection space, so output support is tested as well.
            if (!destination || cmsGetColorSpace(destination.get()) != cmsSigRgbData ||
                !cmsIsIntentSupported(destination.get(), INTENT_RELATIVE_COLORIMETRIC, LCMS_USED_AS_OUTPUT))
                destination = adobeRGB1998(context.get());
            if (!destination) {
                *error = "Unable to make the output colour space.";
                return false;
            }
            // Depths other than 8 and 16 are taken as 32-bit float.
            const cmsUInt32Number format = image.bitsPerComponent == 8    ? TYPE_RGB_8
                                           : image.bitsPerComponent == 16 ? TYPE_RGB_16
                                                                          : TYPE_RGB_FLT;
            cmsHTRANSFORM transform =
                cmsCreateTransformTHR(context.get(), source.get(), format, destination.get(), format,
                                      INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_BLACKPOINTCOMPENSATION);
            if (!transform) {
                *error = "Unable to make the colour transform.";
                return false;
            }
            // Rows are converted separately so that bytesPerRow decides where each begins. Source
            // and destination formats are the same, which lets a row be overwritten in place.
            for (uint32_t y = 0; y < image.height; ++y) {
                uint8_t* row = image.pixels.data() + size_t(y) * image.bytesPerRow();
                cmsDoTransform(transform, row, row, image.width);
            }
            cmsDeleteTransform(transform);
        }
    }
    // Runs even when nothing was converted, so float pixels without a profile are limited too.
    if (image.bitsPerComponent == 32)
        clampFloats(image);
    return true;
}

} // namespace qvfilter
