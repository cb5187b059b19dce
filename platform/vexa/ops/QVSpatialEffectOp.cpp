#include "vexa/ops/QVSpatialEffectOp.h"

std::vector<const QVEffectOp*> QVSpatialEffectOps()
{
    // Never destroyed: engine workers may still render while the process runs its exit handlers.
    static const auto* adapters = [] {
        auto* list = new std::vector<QVSpatialEffectOp>;
        for (const QVSpatialOp* op : QVAllSpatialOps())
            list->emplace_back(*op);
        return list;
    }();
    std::vector<const QVEffectOp*> out;
    for (const QVSpatialEffectOp& adapter : *adapters)
        out.push_back(&adapter);
    return out;
}
