#pragma once

#include "vexa/ops/QVEffectOp.h"
#include "vexa/ops/QVSpatialOp.h"

#include <vector>

// A spatial operation as layers hold it: the parameter table and identifier of
// the spatial operation, a per-row kernel that does nothing, and the spatial
// operation for the renderer's whole-image pass.
class QVSpatialEffectOp final : public QVEffectOp {
public:
    explicit QVSpatialEffectOp(const QVSpatialOp& spatial) : m_spatial(spatial) {}

    const char* identifier() const override { return m_spatial.identifier(); }
    std::span<const QVParamSpec> parameters() const override { return m_spatial.parameters(); }
    std::shared_ptr<const QVOpState> prepare(const QVFloatImage&, const std::vector<double>&) const override
    {
        return std::make_shared<QVOpState>();
    }
    void apply(const QVOpState&, QVPixelRow&) const override {}

    const QVSpatialOp& spatial() const { return m_spatial; }

private:
    const QVSpatialOp& m_spatial;
};

// One adapter per registered spatial operation, for the operation registry.
std::vector<const QVEffectOp*> QVSpatialEffectOps();
