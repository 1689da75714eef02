#pragma once
// The step-response model file that saving identified models writes: every CV-input pair of the
// controller, taken from the identification results of the CVs marked to save, from the models
// of the file being combined with, or zeros.

#include <optional>
#include <string>
#include <vector>

#include "torve/common/StepResponseFile.h"
#include "torve/common/TagTable.h"
#include "torve/identification/IdentResult.h"
#include "torve/identification/ModelPlotFiles.h"

namespace torve::identification {

struct SaveSources {
  // The CVs marked to save (indexes 1..NumCV) and their result files, in the same order.
  std::vector<int> Cvs;
  std::vector<IdentResult> Results;
  // The bytes of the existing model file when the new models are combined with it.
  std::optional<std::string> Combine;
  std::string CombineFileName;  // its name, for the messages
  int DataInterval = 60;
};

struct SavedModelFile {
  // The file to write; nothing when the combine was refused.
  std::optional<common::StepResponseFileData> Data;
  // Why the combine was refused (a warning for the engineer).
  std::string Refusal;
};

// Builds the model file: H is the longest of the new models and the combined file's length (at
// most 480); the second number of the horizon line is the combined file's, else 1; the time unit
// is DataInterval. Combined models of names the controller lacks are dropped; a new model replaces
// a combined one of the same pair; shorter responses are extended by holding their last value, or
// continuing their last slope for an integrating CV. A combine file that cannot be read, is
// longer than 480, or whose time unit differs from DataInterval is refused: its responses would be
// lost or read on another time scale.
[[nodiscard]] SavedModelFile BuildSavedModels(const SaveSources& sources,
                                              const common::TagTable& tags,
                                              const PlotFileHeader& header);

}  // namespace torve::identification
