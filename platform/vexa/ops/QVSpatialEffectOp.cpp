#include "vexa/ops/QVSpatialEffectOp.h"

std::vector<const QVEffectOp*> QVSpatialEffectOps()
{
    static const std::vector<QVSpatialEffectOp> adapters = [] {
        std::vector<QVSpatialEffectOp> list;
        for (const QVSpatialOp* op : QVAllSpatialOps())
            list.emplace_back(*op);
        return list;
    }();
    std::vector<const QVEffectOp*> out;
    for (const QVSpatialEffectOp& adapter : adapters)
        out.push_back(&adapter);
    return out;
}
