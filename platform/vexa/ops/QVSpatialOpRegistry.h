#pragma once

class QVSpatialOp;

// Each spatial operation file defines one accessor; the registry lists them.
const QVSpatialOp& VEXAFaceEffectOp();
const QVSpatialOp& VEXALensCorrectionEffectOp();
