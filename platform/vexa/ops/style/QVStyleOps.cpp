/*
 * Collects the style effect operations in a fixed order, as pointers to the objects their
 * accessors return.
 */
#include "vexa/ops/style/QVStyleOps.h"

std::vector<const QVEffectOp*> QVStyleEffectOps()
{
    return {
        &VEXACameraProfileEffectOp(),
        &VEXAToneCurveEffectOp(),
        &VEXALUTEffectOp(),
        &VEXASplitToneEffectOp(),
        &VEXATextureEffectOp(),
        &VEXAVignetteEffectOp(),
        &VEXAGrainEffectOp(),
    };
}
