// A DNG camera profile's look (hue/saturation map, look table, tone curve),
// applied wherever a style names a profile; profiles are made for RAW photos,
// so styles for other photos should not carry one. A profile that cannot be
// read leaves the photo as it is.
#include "vexa/ops/style/QVDCPProfile.h"
#include "vexa/ops/style/QVPixelMapOp.h"
#include "vexa/ops/style/QVStyleOps.h"

namespace {

struct CameraProfileTraits {
    using Resource = QVDCPProfile;
    static constexpr const char* kIdentifier = "VEXACameraProfileEffect";
    static constexpr const char* kWhat = "Camera profile";

    static std::optional<QVDCPProfile> load(const QVariant& data, QString* error)
    {
        auto profile = QVDCPProfile::load(qvresource::pathOf(data), error);
        if (profile && !profile->hasLook())
            profile.reset();
        return profile;
    }

    static void map(const QVDCPProfile& profile, float* p) { profile.apply(p); }
};

} // namespace

const QVEffectOp& VEXACameraProfileEffectOp()
{
    static const QVPixelMapOp<CameraProfileTraits> op;
    return op;
}
