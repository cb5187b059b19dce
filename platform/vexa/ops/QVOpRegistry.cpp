#include "vexa/ops/QVOpRegistry.h"

#include "vexa/ops/QVEffectOp.h"

std::vector<const QVEffectOp*> QVAllEffectOps()
{
    return {
        &VEXAWhiteBalanceEffectOp(),
        &VEXAExposureEffectOp(),
        &VEXAToneEffectOp(),
        &VEXALocalContrastEffectOp(),
        &VEXAVibranceEffectOp(),
    };
}

const QVEffectOp* QVFindEffectOp(const QString& identifier)
{
    static const std::vector<const QVEffectOp*> all = QVAllEffectOps();
    for (const QVEffectOp* op : all) {
        if (identifier == QLatin1String(op->identifier()))
            return op;
    }
    return nullptr;
}
