#include "vexa/ops/QVSpatialOpRegistry.h"

#include "vexa/ops/QVSpatialOp.h"

std::vector<const QVSpatialOp*> QVAllSpatialOps()
{
    return {
        &VEXALensCorrectionEffectOp(),
        &VEXAFaceEffectOp(),
    };
}

const QVSpatialOp* QVFindSpatialOp(const QString& identifier)
{
    // Never destroyed: engine workers may still look operations up at exit.
    static const auto* all = new std::vector<const QVSpatialOp*>(QVAllSpatialOps());
    for (const QVSpatialOp* op : *all) {
        if (identifier == QLatin1String(op->identifier()))
            return op;
    }
    return nullptr;
}
