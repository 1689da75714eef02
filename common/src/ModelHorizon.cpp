#include "torve/common/ModelHorizon.h"

#include <algorithm>
#include <cmath>

#include "torve/textio/WholeNumber.h"

namespace torve::common {
namespace {

bool HasModel(float gain) {
  return std::fabs(gain - NoModelGain) >= NoModelTolerance;
}

// A settling time rounded to the nearest integer, halves to the even one. A time beyond the
// 16-bit range saturates there: the horizon is cut to 480 minutes in the end anyway. One that is
// not a number counts as 0.
int RoundSettlingTime(float u) {
  if (u >= 32767.0f) return 32767;
  return static_cast<int>(textio::RoundedWithin(u, INT32_MIN, 32767).value_or(0));
}

// The ramp flag of the tag of CV `cv`'s own name, wherever its line is in the tag file.
bool IsRampCv(const TagTable& tags, int cv) {
  return cv >= 1 && cv <= MaxCV && TagNamed(tags, tags.OutputNames[cv]).TagRampFlag == 'X';
}

}  // namespace

void ComputeModelHorizon(ModelData& model, const TagTable& tags, const ModelFileSelection& selected,
                         const StepResponseHorizon& horizonOf) {
  const int numInputs = std::clamp(tags.NumMV + tags.NumDV, 0, MaxInputs);
  const int numCV = std::clamp(tags.NumCV, 0, MaxCV);

  // Settling times are computed in 32-bit floats, as the parameters are stored.
  int m = 1;
  int z = 0;
  for (int j = 1; j <= numInputs; ++j) {
    for (int i = 1; i <= numCV; ++i) {
      const auto& pair = model.ModelParams[i][j];
      if (!HasModel(pair[ModelGain]) || model.ModelSource[i][j] != ' ' ||
          model.CurrentModelFile != ' ') {
        continue;
      }
      const float tau = pair[ModelTau];
      const float delay = pair[ModelDelay];
      const float u = IsRampCv(tags, i) ? tau + delay : 4.0f * tau + delay;
      if (u > static_cast<float>(m)) m = RoundSettlingTime(u);
      if (tau == 0.0f) ++z;
    }
  }
  if (z == numInputs * numCV && m < DefaultModelHorizon) {
    m *= 2;
    if (m < DefaultModelHorizon) m = DefaultModelHorizon;
  }
  model.ModelHorizon = m;
  model.ModelHorizonAux = 0;

  auto raiseTo = [&](int digit) {
    if (const auto horizon = horizonOf(digit); horizon && *horizon > model.ModelHorizon) {
      model.ModelHorizon = *horizon;
    }
  };
  // Only the digits name a step-response file; any other character names a file that cannot exist.
  if (model.CurrentModelFile >= '0' && model.CurrentModelFile < '0' + StepResponseFiles) {
    raiseTo(model.CurrentModelFile - '0');
  }
  for (int n = 1; n < StepResponseFiles; ++n) {
    bool inUse = selected[n + 1] == 1;
    for (int i = 1; i <= numCV && !inUse; ++i) {
      for (int j = 1; j <= numInputs && !inUse; ++j) {
        inUse = model.ModelSource[i][j] == static_cast<char>('0' + n);
      }
    }
    if (inUse) raiseTo(n);
  }

  if (model.ModelHorizon > MaxModelHorizon) model.ModelHorizon = MaxModelHorizon;
  if (model.ModelHorizon < MinModelHorizon) model.ModelHorizon = DefaultModelHorizon;
}

}  // namespace torve::common
