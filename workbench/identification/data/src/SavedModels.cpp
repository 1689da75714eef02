/*
 * Builds the data of a model file that has one curve for every CV and input pair in the tag table.
 * An older file, when one is to be combined, is checked first and fills the table; the new results
 * are then laid over it, so they win where both have a pair. Pairs that neither source has stay
 * zero. A refusal returns before Data is set, so the caller gets either a reason or data.
 */
#include "torve/identification/SavedModels.h"

#include <algorithm>

namespace torve::identification {
namespace {

using Table = std::vector<std::vector<std::vector<float>>>;  // [cv][input] -> H values

// The ramp flag of the tag of CV `cv`'s own name, wherever its line is in the tag file.
bool IsRamp(const common::TagTable& tags, int cv) {
  return common::TagNamed(tags, tags.OutputNames[static_cast<std::size_t>(cv)]).TagRampFlag == 'X';
}

std::string Refused(const std::string& fileName, const std::string& why) {
  return "Model File " + fileName + " " + why + " - Nothing Saved";
}

}  // namespace

SavedModelFile BuildSavedModels(const SaveSources& sources, const common::TagTable& tags,
                                const PlotFileHeader& header) {
  SavedModelFile saved;
  std::optional<common::StepResponseRead> old;
  if (sources.Combine) {
    old = common::ReadStepResponseFile(*sources.Combine, common::NameColumns::Quoted);
    const std::string& name = sources.CombineFileName;
    if (!old->Complete) {
      saved.Refusal = Refused(name, "Cannot Be Read");
      return saved;
    }
    if (old->Data.Horizon > kMaxModelLength) {
      saved.Refusal = Refused(name, "Holds Models Longer Than 480");
      return saved;
    }
    // Curves are stored by point number, so ones made at another interval cannot be mixed in. An
    // old file that gives no time unit is accepted.
    if (old->Data.TimeUnit && *old->Data.TimeUnit != sources.DataInterval) {
      saved.Refusal = Refused(name, "Has A Time Unit Of " + std::to_string(*old->Data.TimeUnit) +
                                        " Seconds, Not " + std::to_string(sources.DataInterval));
      return saved;
    }
  }

  int horizon = old ? old->Data.Horizon : 0;
  for (const IdentResult& result : sources.Results) horizon = std::max(horizon, result.ModelLength);
  // Only new results can be cut here, as an old file above the limit was refused earlier. An old
  // horizon of 60 and a result of 90 give 90 for all curves, as long as the limit allows it.
  horizon = std::min(horizon, kMaxModelLength);

  const int numCv = tags.NumCV;
  const int numInputs = tags.NumInputs();
  // One row and one column more than needed, because CVs and inputs are numbered from 1 and index
  // 0 stays unused.
  Table table(static_cast<std::size_t>(numCv + 1),
              std::vector<std::vector<float>>(static_cast<std::size_t>(numInputs + 1),
                                              std::vector<float>(horizon, 0.0f)));
  if (old) {
    for (const common::StepResponseModel& model : old->Data.Models) {
      const int cv = common::FindName(tags.OutputNames, 0, numCv, model.CvName);
      const int input = common::FindName(tags.InputNames, 0, numInputs, model.InputName);
      // A model whose CV or input is no longer in the tag table is dropped, since 0 stands for a
      // name not found.
      if (cv == 0 || input == 0) continue;
      table[cv][input] = ExtendToHorizon(model.Ordinates, horizon, IsRamp(tags, cv));
    }
  }
  for (std::size_t r = 0; r < sources.Results.size(); ++r) {
    // Cvs and Results must match index for index, as ReadMarkedResults fills them.
    const int cv = sources.Cvs[r];
    const IdentResult& result = sources.Results[r];
    for (const IdentResultBlock& block : result.Blocks) {
      const int input = common::FindName(tags.InputNames, 0, numInputs, block.InputName);
      if (input == 0) continue;
      table[cv][input] = ExtendToHorizon(result.IsFull() ? block.Full : block.FirstOrder, horizon,
                                         IsRamp(tags, cv));
    }
  }

  common::StepResponseFileData& data = saved.Data.emplace();
  data.Name = header.Name;
  data.Date = header.Date;
  data.Time = header.Time;
  data.Horizon = horizon;
  data.HorizonAux = old ? old->Data.HorizonAux : 1;
  data.TimeUnit = sources.DataInterval;
  for (int cv = 1; cv <= numCv; ++cv) {
    for (int input = 1; input <= numInputs; ++input) {
      data.Models.push_back({common::PadName(tags.OutputNames[cv]),
                             common::PadName(tags.InputNames[input]), table[cv][input]});
    }
  }
  return saved;
}

}  // namespace torve::identification
