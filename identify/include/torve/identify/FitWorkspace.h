#pragma once
// Work arrays of the full-model fit, allocated once at their full capacity (360 parameters, 4500
// fit points) so that no allocation happens while a search runs.
#include <array>
#include <vector>

#include "torve/identify/IdentTables.h"

namespace torve::identify {

struct FitWorkspace {
  FitWorkspace();

  std::vector<float> IdentParams;  // B (1-based: index 0 unused)
  std::vector<float> ParamLower;
  std::vector<float> ParamUpper;
  std::vector<float> FitTarget;    // 1..N
  std::vector<float> FitModel;     // 1..N
  std::vector<float> TrialParams;  // W (1..K)
  std::vector<float> TrialModel;   // model values at W (1..N)

  std::vector<double> Jacobian;  // row j (0-based) holds column j's N values
  std::vector<double> Normal;    // K x K, row-major (0-based)
  std::vector<double> Gradient;
  std::vector<double> Scale;
  std::vector<double> Damped;  // K x (K + 1): the damped scaled system with its right-hand side
  std::vector<double> Correction;
  std::vector<double> Change;  // 1..N

  std::array<float, STEP_TABLE_SIZE + 1> PerturbedResponse{};
  int BaseHorizon = 0;  // horizon of the unperturbed table MODEL_DERIVATIVE keeps in StepResponse
};

}  // namespace torve::identify
