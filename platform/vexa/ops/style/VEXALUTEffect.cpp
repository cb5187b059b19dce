// A 3D lookup table from a ".cube" file the style carries, blended with the
// input by its strength. Tables that are the identity are skipped, so they
// leave the pixels exactly as they were.
#include "vexa/ops/style/QVCubeLUT.h"
#include "vexa/ops/style/QVPixelMapOp.h"
#include "vexa/ops/style/QVStyleMath.h"
#include "vexa/ops/style/QVStyleOps.h"

namespace {

struct LUTTraits {
    using Resource = QVCubeLUT;
    static constexpr const char* kIdentifier = "VEXALUTEffect";
    static constexpr const char* kWhat = "Lookup table";

    static std::optional<QVCubeLUT> load(const QVariant& data, QString* error)
    {
        auto lut = QVCubeLUT::load(qvresource::pathOf(data), error);
        if (lut && lut->isIdentity())
            lut.reset();
        return lut;
    }

    static void map(const QVCubeLUT& lut, float* p)
    {
        float e[3], mapped[3];
        qvstyle::toEncoded(p, e);
        lut.apply(e, mapped);
        qvstyle::toLinear(mapped, p);
    }
};

} // namespace

const QVEffectOp& VEXALUTEffectOp()
{
    static const QVPixelMapOp<LUTTraits> op;
    return op;
}
