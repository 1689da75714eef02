/*
 * Converts values between plant units and the scaled units of the model. Going in, a LOG tag first
 * takes its base-10 logarithm, then the multiplier and the addend apply; coming back, the steps
 * are undone in reverse order. XFORM_LIMITS and XFORM_VALUES overwrite the data area in place, so
 * each needs fresh plant values: a second pass would scale them again. Both carry on after a bad
 * value and report it through the status.
 */
#include "torve/library/Transforms.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace torve::library {
namespace {

float Log10(float v) {
  return static_cast<float>(std::log10(static_cast<long double>(v)));
}
float Pow10(float m) {
  return static_cast<float>(std::pow(10.0L, static_cast<long double>(m)));
}

// Zero, negative values and NaN all fail the comparison and end as the logarithm of the floor.
float FloorLog(float v) {
  return Log10(v > kLogFloor ? v : kLogFloor);
}

// Limit rule: a negative limit (sign set, non-zero) is an error and keeps its value; a zero of
// either sign becomes the floor; everything else takes its own logarithm.
bool LimitLog(float& v) {
  if (std::signbit(v) && v != 0.0f) return false;
  v = Log10(v == 0.0f ? kLogFloor : v);
  return true;
}

float Full(const ControllerCommon& cc, int tag, float v) {
  return v * cc.TAG_SCALE(tag) + cc.TAG_OFFSET(tag);
}
// The addend cancels in a difference. With multiplier 0.5 and addend 10, 40 and 44 become 30 and
// 32, and their difference of 4 becomes 2.
float Difference(const ControllerCommon& cc, int tag, float v) {
  return v * cc.TAG_SCALE(tag);
}

bool AllFinite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

// Positions up to NMV never take the logarithm, even if their transform says LOG; the MV loops
// therefore call Full directly.
bool TagTakesLog(const ControllerCommon& cc, int tag) {
  return tag > cc.NMV && cc.TAG_XFORM(tag) == "LOG ";
}

std::int32_t XFORM_LIMITS(ControllerCommon& cc) {
  std::int32_t status = 0;
  // A negative multiplier would turn every high limit into a low one.
  auto convert = [&](int tag, float& v) {
    v = Full(cc, tag, v);
    if (!std::isfinite(v) || cc.TAG_SCALE(tag) < 0.0f) status = 1;
  };
  for (int c = 1; c <= cc.NCV; ++c) {
    const int tag = TagOfCv(cc, c);
    float* limits[] = {&cc.CV_HIHI(c), &cc.CV_LOLO(c), &cc.CV_HI(c), &cc.CV_LO(c)};
    for (float* v : limits) {
      // LimitLog must come before the scaling. A refused negative limit is still scaled as it
      // stands, with status 1 telling the caller.
      if (TagTakesLog(cc, tag) && !LimitLog(*v)) status = 1;
      convert(tag, *v);
    }
  }
  for (int i = 1; i <= cc.NMV; ++i) {
    const int tag = TagOfMv(cc, i);
    for (float* v : {&cc.MV_HI(i), &cc.MV_LO(i), &cc.MV_REST_VALUE(i)}) convert(tag, *v);
    // A move size is a difference: the addend does not apply, nor the multiplier's sign.
    const float size = cc.MV_MOVE_SIZE(i);
    // A size of 3 with a multiplier of -2 becomes 6.
    cc.MV_MOVE_SIZE(i) = size * std::fabs(cc.TAG_SCALE(tag));
    // Catches a positive size that scaling turned into zero, infinity or NaN; a size of zero
    // passes.
    if (size > 0.0f && !(cc.MV_MOVE_SIZE(i) > 0.0f && std::isfinite(cc.MV_MOVE_SIZE(i)))) {
      status = 1;
    }
  }
  return status;
}

namespace {

// One CV or feedforward: the present value with its negative test, then the floor rule for the
// other three, then the scaling of all four.
bool ConvertMeasured(const ControllerCommon& cc, int tag, float& pv, float& hold, float& bias,
                     float& var) {
  bool ok = true;
  if (TagTakesLog(cc, tag)) {
    // Only the present value is refused when negative; the other three are raised to the floor
    // without an error.
    if (std::signbit(pv) && pv != 0.0f) {
      ok = false;
    } else {
      pv = FloorLog(pv);
    }
    hold = FloorLog(hold);
    bias = FloorLog(bias);
    var = FloorLog(var);
  }
  pv = Full(cc, tag, pv);
  hold = Full(cc, tag, hold);
  bias = Difference(cc, tag, bias);
  var = Difference(cc, tag, var);
  return ok && AllFinite({pv, hold, bias, var});
}

}  // namespace

std::int32_t XFORM_VALUES(ControllerCommon& cc) {
  std::int32_t status = 0;
  for (int c = 1; c <= cc.NCV; ++c) {
    if (!ConvertMeasured(cc, TagOfCv(cc, c), cc.CV_PV(c), cc.CV_HOLD(c), cc.CV_NOISE_BIAS(c),
                         cc.CV_NOISE_VAR(c))) {
      status = 1;
    }
  }
  for (int i = 1; i <= cc.NMV; ++i) {
    cc.MV_SP(i) = Full(cc, TagOfMv(cc, i), cc.MV_SP(i));
    cc.MV_HOLD(i) = Full(cc, TagOfMv(cc, i), cc.MV_HOLD(i));
    if (!AllFinite({cc.MV_SP(i), cc.MV_HOLD(i)})) status = 1;
  }
  for (int f = 1; f <= cc.NFF; ++f) {
    if (!ConvertMeasured(cc, TagOfFeedforward(cc, f), cc.FF_PV(f), cc.FF_HOLD(f),
                         cc.FF_NOISE_BIAS(f), cc.FF_NOISE_VAR(f))) {
      // Overwrites a 1 set by the CVs or MVs, so 2 does not mean that those were converted without
      // error.
      status = 2;
    }
  }
  return status;
}

float ModelValue(const ControllerCommon& cc, int tag, float value) {
  return Full(cc, tag, TagTakesLog(cc, tag) ? FloorLog(value) : value);
}

// Undoes ModelValue, and needs a non-zero multiplier. For a LOG tag with multiplier 2 and addend
// 1, 100 becomes 2 and then 5; back, (5 - 1) / 2 is 2, which gives 100.
float PlantValue(const ControllerCommon& cc, int tag, float m) {
  const float unscaled = (m - cc.TAG_OFFSET(tag)) / cc.TAG_SCALE(tag);
  return TagTakesLog(cc, tag) ? Pow10(unscaled) : unscaled;
}

float PlantDifference(const ControllerCommon& cc, int tag, float d) {
  const float unscaled = d / cc.TAG_SCALE(tag);
  return TagTakesLog(cc, tag) ? Pow10(unscaled) : unscaled;
}

SimulatedValue SimulatedMeasurement(const ControllerCommon& cc, int tag, float level,
                                    float noiseBias, float noiseVar, float r) {
  // Level and noise are already in model units here, so they add up directly; r = 0.5 gives no
  // random part.
  if (!TagTakesLog(cc, tag)) {
    return {(0.5f - r) * noiseVar + level + noiseBias, 0.0f};
  }
  // A zero bias or variance was stored as the floor's logarithm and comes back as roughly the
  // floor. The 1 % margin absorbs the rounding, so it counts as zero again.
  constexpr float kNoNoise = 1.01f * kLogFloor;
  const float a = PlantValue(cc, tag, level);
  float b = PlantDifference(cc, tag, noiseBias);
  float n = PlantDifference(cc, tag, noiseVar);
  if (b <= kNoNoise) b = 0.0f;
  if (n <= kNoNoise) n = 0.0f;
  // Noise can push the sum to zero or below, where the logarithm is undefined.
  const float x = std::max((0.5f - r) * n + b + a, kLogFloor);
  // The second member is what ConvertMeasured makes of a zero bias or variance on a LOG tag, the
  // counterpart of the plain 0 above.
  return {Full(cc, tag, Log10(x)), Difference(cc, tag, Log10(kLogFloor))};
}

}  // namespace torve::library
