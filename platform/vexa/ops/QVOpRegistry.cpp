/*
 * Builds one list of operations from the ones named here plus the spatial and style families, and
 * finds them by identifier. Lookups scan a copy of that list which is made on the first call and
 * kept from then on.
 */
#include "vexa/ops/QVOpRegistry.h"

#include "vexa/ops/QVEffectOp.h"
#include "vexa/ops/QVSpatialEffectOp.h"
#include "vexa/ops/style/QVStyleOps.h"

std::vector<const QVEffectOp*> QVAllEffectOps()
{
    std::vector<const QVEffectOp*> all{
        &VEXAWhiteBalanceEffectOp(),
        &VEXAExposureEffectOp(),
        &VEXAToneEffectOp(),
        &VEXALocalContrastEffectOp(),
        &VEXAVibranceEffectOp(),
    };
    for (const auto& family : {QVSpatialEffectOps(), QVStyleEffectOps()})
        all.insert(all.end(), family.begin(), family.end());
    return all;
}

const QVEffectOp* QVFindEffectOp(const QString& identifier)
{
    // Never destroyed: engine workers may still look operations up at exit.
    static const auto* all = new std::vector<const QVEffectOp*>(QVAllEffectOps());
    // The first match in list order wins, so an operation whose identifier is already taken would
    // never be found.
    for (const QVEffectOp* op : *all) {
        if (identifier == QLatin1String(op->identifier()))
            return op;
    }
    return nullptr;
}
