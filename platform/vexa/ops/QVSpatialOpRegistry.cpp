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
    static const std::vector<const QVSpatialOp*> all = QVAllSpatialOps();
    for (const QVSpatialOp* op : all) {
        if (identifier == QLatin1String(op->identifier()))
            return op;
    }
    return nullptr;
}
