#pragma once
// The model-file utilities: batch rewrites of the controller's step-response files <NAME>.TW0 ..
// <NAME>.TW3, file by file: SCALE, COPY, COMPACT, COMPRESS and EXTRACT.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/ControllerFiles.h"
#include "torve/common/Limits.h"
#include "torve/common/ModelData.h"
#include "torve/common/TagTable.h"

namespace torve::models {

enum class ModelUtility { Scale, Copy, Compact, Compress, Extract };

// The caption of the utilities' run button for each utility, and back.
std::string UtilityCaption(ModelUtility utility);
std::optional<ModelUtility> UtilityFromCaption(const std::string& caption);

// The "All" line of the From lists.
inline constexpr const char* AllTags = "All";

// The choices of the utilities' frame. A list without a chosen line holds nothing; a chosen line
// holds "All" or a 16-character tag name.
struct UtilityChoices {
  std::optional<std::string> FromInput;
  std::optional<std::string> FromCv;
  std::optional<std::string> ToInput;
  std::optional<std::string> ToCv;
  std::array<bool, common::StepResponseFiles> Files{};  // element n: <NAME>.TW<n> ticked
  float Factor = 1.0f;
};

// The digits n of the step-response files <NAME>.TW<n> that exist in files.folder, ascending.
std::vector<int> ExistingModelFiles(const common::ControllerFiles& files);
// The list line of file n: the name without trailing blanks, ".TW" and n.
std::string ModelFileLine(const std::string& name, int n);

// The message of the first check the choices fail for `utility`, or nothing when they pass.
std::optional<std::string> CheckUtilityChoices(ModelUtility utility, const UtilityChoices& choices);

// Shows a progress text (the frame's label).
using UtilityLabel = std::function<void(const std::string& text)>;

// Runs `utility` over the ticked files that exist, in the order n = 0..3, and returns the final
// label text. Each file is read whole and replaced in one step (the extract beside it); a file
// that cannot be read whole (unreadable, a word among its ordinates, a horizon over 480) is left
// as it is after the message "Unable To Read Model File " and its name, and a file that cannot be
// replaced shows "Unable To Write Model File " and its name. COPY of a pair onto itself rewrites
// nothing. The choices must have passed CheckUtilityChoices. Waits 0.2 s after each file.
std::string RunModelFileUtility(const common::ControllerFiles& files, const common::TagTable& tags,
                                const common::ModelData& model, ModelUtility utility,
                                const UtilityChoices& choices, const UtilityLabel& label);

}  // namespace torve::models
