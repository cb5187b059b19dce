#pragma once

#include "vexa/ops/QVEffectOp.h"

#include <vector>

// The style effects, one accessor per operation file. Those that read a file
// or structured data also implement QVResourceOp.
const QVEffectOp& VEXAToneCurveEffectOp();
const QVEffectOp& VEXALUTEffectOp();
const QVEffectOp& VEXASplitToneEffectOp();
const QVEffectOp& VEXAVignetteEffectOp();
const QVEffectOp& VEXAGrainEffectOp();
const QVEffectOp& VEXATextureEffectOp();
const QVEffectOp& VEXACameraProfileEffectOp();

std::vector<const QVEffectOp*> QVStyleEffectOps();
