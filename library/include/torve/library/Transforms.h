#pragma once
// Transforms and scaling between plant units and the library's model units.
//
// A tag's model value is its plant value put through the tag's transform (base-10 logarithm for a
// CV or feedforward whose TAG_XFORM is exactly "LOG "; nothing for every other text and for every
// MV) and then scaled: full scaling m = v * TAG_SCALE + TAG_OFFSET for levels, difference scaling
// m = v * TAG_SCALE for the noise bias and variance. The back-conversion undoes exactly that order:
// unscale first, then the power of ten.
//
// Precision: values, scaling and its inverse are 32-bit floats, each operation rounded on its own;
// logarithms and powers of ten are computed in long double and stored as 32-bit floats.

#include <cstdint>

#include "torve/library/ControllerCommon.h"

namespace torve::library {

inline constexpr float kLogFloor = 1.0E-5f;

// True when tag `tag` takes the logarithm: a CV or feedforward whose transform is "LOG ".
bool TagTakesLog(const ControllerCommon& cc, int tag);

// Converts the tuning quantities in place: the four CV limits (limit rule for "LOG " CVs, then full
// scaling), MV_HI, MV_LO and MV_REST_VALUE (full scaling) and MV_MOVE_SIZE, a difference, by the
// magnitude of the multiplier alone. Returns 0, or 1 when a limit of a "LOG " CV was negative (that
// limit is then only scaled), a CV or MV has a negative multiplier (its limits would change
// places), a converted value is not finite, or a positive move size converts to none.
std::int32_t XFORM_LIMITS(ControllerCommon& cc);

// Converts the process quantities in place: CV and feedforward present, held, noise-bias and
// noise-variance values (floor rule for "LOG " tags; full scaling for values, difference scaling
// for the noise), MV_SP and MV_HOLD (full scaling). Returns 0; 1 when a "LOG " CV's present value
// was negative or a CV's or MV's converted value is not finite; 2 when the same holds for a
// feedforward (2 wins). A negative present value is only scaled.
std::int32_t XFORM_VALUES(ControllerCommon& cc);

// Model value of plant level `value` of tag `tag` (floor rule for a "LOG " tag, then full scaling).
float ModelValue(const ControllerCommon& cc, int tag, float value);

// Plant value of model level `m` of tag `tag`: (m - a) / f, followed for a "LOG " tag by the power
// of ten. The exact inverse of ModelValue for values above the floor.
float PlantValue(const ControllerCommon& cc, int tag, float m);

// Plant value of a difference-scaled model quantity (noise bias or variance) of tag `tag`: d / f,
// followed for a "LOG " tag by the power of ten.
float PlantDifference(const ControllerCommon& cc, int tag, float d);

// One simulated measurement of tag `tag` (a CV or feedforward) with noise: from its model level,
// its noise bias and variance (model units) and a uniform draw r in (0, 1].
// - "LOG " tag: with the level a, the bias b and the variance n taken back to plant units (b and
//   n as 0 when at most 1.01 x 1.0E-5), x = max((0.5 - r) x n + b + a, 1.0E-5), and the value
//   is x in model units; the bias afterwards is the model value of no bias (-5 x multiplier).
// - any other tag: value = (0.5 - r) x variance + level + bias; the bias afterwards is 0.
// The bias is thus a one-pass step. Rounding of the value is the caller's.
struct SimulatedValue {
  float value;
  float biasAfter;
};
SimulatedValue SimulatedMeasurement(const ControllerCommon& cc, int tag, float level,
                                    float noiseBias, float noiseVar, float r);

}  // namespace torve::library
