#include "torve/library/RandomUniform.h"

namespace torve::library {

void ReseedGenerator(ControllerCommon& cc, std::int32_t value) {
  cc.RANDOM_STATE = value;
}

std::int32_t NextRandomState(ControllerCommon& cc) {
  constexpr std::int32_t kMultiplier = 48271;
  constexpr std::int32_t kQ = 44488;  // modulus div multiplier
  constexpr std::int32_t kR = 3399;   // modulus mod multiplier
  std::int32_t s = cc.RANDOM_STATE == 0 ? -1 : cc.RANDOM_STATE;
  // C++ division truncates toward zero, as the method requires for a negative state.
  s = kMultiplier * (s % kQ) - kR * (s / kQ);
  if (s <= 0) s += kRandomModulus;
  cc.RANDOM_STATE = s;
  return s;
}

float RANDOM_UNIFORM(ControllerCommon& cc, std::int32_t& seed) {
  if (seed == 1) {
    ReseedGenerator(cc, 1);
    seed = -1;
  }
  // The product with 2^-31 is exact in double; the one rounding is the narrowing to float.
  const double scaled = static_cast<double>(NextRandomState(cc)) * 0x1p-31;
  return static_cast<float>(scaled);
}

double RandomUniformDouble(ControllerCommon& cc) {
  return static_cast<double>(NextRandomState(cc)) / static_cast<double>(kRandomModulus);
}

}  // namespace torve::library
