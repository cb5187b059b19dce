#pragma once

class QVEffectOp;

// Each operation file defines one accessor; the registry lists them (a static
// library drops self-registering objects nobody references).
const QVEffectOp& VEXAExposureEffectOp();
const QVEffectOp& VEXAToneEffectOp();
const QVEffectOp& VEXAWhiteBalanceEffectOp();
const QVEffectOp& VEXAVibranceEffectOp();
const QVEffectOp& VEXALocalContrastEffectOp();
