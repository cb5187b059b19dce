#pragma once

#include "vexa/engine/QVToneMath.h"

// Row kernels of the tone, local-contrast and vibrance operations. Each has a plain
// per-pixel reference and a fast path that works in passes over the row (a
// luminance pass, the table lookups, a branch-free rescale the compiler
// vectorises); the fast path is tested against the reference.
namespace qvkernel {

struct ToneParams {
    float black = 0.0f; // linear levels, applied first
    float scale = 1.0f;
    const qvtone::Curve* global = nullptr; // lightness -> lightness
    const qvtone::Curve* local = nullptr;  // blurred lightness -> offset; null without local recovery
    // decode(max(0, global(l))) over the same range, finer than global: one
    // lookup instead of a curve and a decode (fast path only).
    const qvtone::Curve* globalDecoded = nullptr;
};

// The composed table for ToneParams::globalDecoded.
qvtone::Curve decodedCurve(const qvtone::Curve& global);

void toneReference(const ToneParams& params, float* rgb, const float* blurred, int count);
// scratch holds at least 2 * count floats.
void tone(const ToneParams& params, float* rgb, const float* blurred, int count, float* scratch);

void localContrastReference(float amount, float* rgb, const float* detail, int count);
// scratch holds at least 2 * count floats.
void localContrast(float amount, float* rgb, const float* detail, int count, float* scratch);

// Vibrance (muted colours gain most, skin tones are spared) and saturation,
// keeping luminance and every channel inside 0..1.
void vibranceReference(float vibrance, float saturation, float* rgb, int count);
void vibrance(float vibrance, float saturation, float* rgb, int count);

// A per-thread buffer of at least count floats, kept between rows.
float* rowScratch(size_t count);

} // namespace qvkernel
