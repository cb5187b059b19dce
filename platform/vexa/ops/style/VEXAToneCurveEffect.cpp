// Tone curves per channel on encoded values: the "RGB" curve first, then the
// red, green and blue curves, blended with the input by strength.
#include "vexa/ops/style/QVPixelMapOp.h"
#include "vexa/ops/style/QVStyleMath.h"
#include "vexa/ops/style/QVStyleOps.h"
#include "vexa/ops/style/QVToneCurve.h"

namespace {

struct ToneCurveTraits {
    using Resource = QVToneCurveSet;
    static constexpr const char* kIdentifier = "VEXAToneCurveEffect";
    static constexpr const char* kWhat = "Tone curves";

    static std::optional<QVToneCurveSet> load(const QVariant& data, QString* error)
    {
        auto curves = QVToneCurveSet::fromVariant(data, error);
        if (curves && curves->isEmpty())
            curves.reset();
        return curves;
    }

    static void map(const QVToneCurveSet& curves, float* p)
    {
        const std::optional<QVToneCurve>* channel[3] = {&curves.red, &curves.green, &curves.blue};
        float e[3];
        qvstyle::toEncoded(p, e);
        for (int k = 0; k < 3; ++k) {
            if (curves.master)
                e[k] = curves.master->map(e[k]);
            if (*channel[k])
                e[k] = (*channel[k])->map(e[k]);
        }
        qvstyle::toLinear(e, p);
    }
};

} // namespace

const QVEffectOp& VEXAToneCurveEffectOp()
{
    static const QVPixelMapOp<ToneCurveTraits> op;
    return op;
}
