#pragma once

#include "vexa/engine/QVFloatImage.h"

#include <memory>
#include <span>
#include <vector>

// One parameter of an operation, declared once: preset reading, the value
// mappers and validation all read this table.
struct QVParamSpec {
    const char* identifier;
    double minimum;      // in preset units
    double maximum;      // in preset units
    double defaultValue; // in preset units
    double presetScale;  // direction 0 mapper: preset units -> internal units
    double rawScale;     // direction 1 mapper: RAW preset units -> preset units
};

// What one render derives for an operation (lookup tables, maps, gains).
struct QVOpState {
    virtual ~QVOpState() = default;
};

// A row of linear working pixels (three floats each) with its place on the
// canvas in normalised coordinates, for operations that read derived maps.
struct QVPixelRow {
    float* rgb = nullptr;
    int count = 0;
    float v = 0.0f;  // vertical position of the row, 0..1 over the canvas
    float u0 = 0.0f; // horizontal position of the first pixel
    float du = 0.0f; // step per pixel
};

// An image operation: its identifier, its parameter table, what it derives
// from the statistics image it is given, and its per-row kernel. Kernels are
// pure: the same state and row always give the same pixels.
class QVEffectOp {
public:
    virtual ~QVEffectOp() = default;
    virtual const char* identifier() const = 0;
    virtual std::span<const QVParamSpec> parameters() const = 0;
    // values are internal units, one per parameter in table order.
    virtual std::shared_ptr<const QVOpState> prepare(const QVFloatImage& input, const std::vector<double>& values) const = 0;
    virtual void apply(const QVOpState& state, QVPixelRow& row) const = 0;
};

// Every registered operation, looked up by identifier (nullptr when unknown).
const QVEffectOp* QVFindEffectOp(const QString& identifier);
std::vector<const QVEffectOp*> QVAllEffectOps();
