#pragma once
// The model horizon: the longest settling time of the first-order models in use, raised to the
// horizon of every step-response file in use, within 10..480 minutes.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "torve/common/ModelData.h"
#include "torve/common/TagTable.h"

namespace torve::common {

// The horizon of the step-response file <NAME>.tw<digit>, or nothing when that file is missing.
using StepResponseHorizon = std::function<std::optional<int>(int digit)>;

// Sets model.ModelHorizon (and ModelHorizonAux to 0) from the first-order models in use, the ramp
// flags of the sorted tag table, and the horizons of the step-response files in use: <NAME>.tw0
// when CurrentModelFile is "0", and <NAME>.tw1..tw3 when a pair takes its response from the file
// or `selected` chooses it for an overlay plot. `horizonOf` is asked only for those files; its
// errors reach the caller.
void ComputeModelHorizon(ModelData& model, const TagTable& tags, const ModelFileSelection& selected,
                         const StepResponseHorizon& horizonOf);

// The horizon of the step-response file `path`: the first integer of its fourth line, from a file
// its one reading (ReadStepResponseFile) takes. Nothing when the file is missing. Throws FileError
// when the file cannot be read or is refused (the error's text names the file, line and item).
[[nodiscard]] std::optional<int> ReadStepResponseHorizon(const std::filesystem::path& path);

// ComputeModelHorizon with the step-response files <NAME>.tw0..tw3 of the controller `name` in
// `folder` (names resolved case-insensitively).
void ComputeModelHorizon(ModelData& model, const TagTable& tags, const ModelFileSelection& selected,
                         const std::filesystem::path& folder, std::string_view name);

}  // namespace torve::common
