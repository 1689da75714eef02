#pragma once
// The model matrix: per pair of a CV and a model input (MVs, then DVs) a first-order model and the
// source of the response, with the model horizon and the data interval of the identified models.

#include <array>

#include "torve/common/Limits.h"

namespace torve::common {

// Items of a pair in ModelParams.
inline constexpr int ModelGain = 1;
inline constexpr int ModelTau = 2;    // time constant, minutes
inline constexpr int ModelDelay = 3;  // dead time, minutes

struct ModelData {
  // [cv 0..40][input 0..40][item 0..3]; index 0 and item 0 carry nothing.
  std::array<std::array<std::array<float, 4>, MaxInputs + 1>, MaxCV + 1> ModelParams{};
  // [cv][input]: ' ' first order, 'Z' zero model, '0'..'3' the response in <NAME>.tw0..tw3.
  std::array<std::array<char, MaxInputs + 1>, MaxCV + 1> ModelSource{};
  char CurrentModelFile = ' ';  // ' ' or '0'
  int ModelHorizon = DefaultModelHorizon;
  int ModelHorizonAux = 0;
  int DataInterval = DefaultDataInterval;

  ModelData() { ClearPairs(); }
  // Every pair to gain 0, time constant 0, dead time 0 and source blank.
  void ClearPairs();
};

// Element n (1..4) is 1 while <NAME>.tw(n-1) is chosen for an overlay plot on the model screens.
using ModelFileSelection = std::array<int, StepResponseFiles + 1>;

}  // namespace torve::common
