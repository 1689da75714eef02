#pragma once
// What holds a controller's run back on files that every program takes. The engineer opens and
// edits such files as any other, but no program runs the controller on them: the workbench does
// not start its simulation, the online program holds its pass back before calling the computation
// library, and the library refuses the run with its error number. Each says the same text.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/TagTable.h"
#include "torve/common/TuningData.h"

namespace torve::common {

struct RunFinding {
  std::filesystem::path file;
  std::string reason;

  // "File <path>: <reason> - Not Run".
  std::string Text() const;
};

// A controller file without lines. The readings take it as the tables' defaults (no tags, no
// model, the default tuning and process data), and the library runs on none of them.
std::optional<RunFinding> EmptyFileFinding(const std::filesystem::path& path,
                                           const std::vector<std::string>& lines);

// The first tag of `tags`, in the order of the file's lines, whose scale multiplier is 0 (of
// either sign): the library divides by it. `tagFile` is the file the finding names.
std::optional<RunFinding> TagRunFinding(const std::filesystem::path& tagFile,
                                        const TagTable& tags);

// A model horizon of `horizon` minutes on which no run is made at a control interval of
// `intervalSeconds`: the horizon every program takes (ModelHorizonInUse) covers fewer than 1 or
// more than 2880 steps of the interval (HorizonSteps): a horizon of 0, one shorter than an
// interval, or a long one at a short interval. `modelFile` is the file the finding names.
std::optional<RunFinding> HorizonRunFinding(const std::filesystem::path& modelFile, int horizon,
                                            std::int32_t intervalSeconds);

// The step-response file `stepFile` (its bare name) is missing while the pair of CV `cvName` and
// model input `inputName` of `modelFile` takes its model from it.
RunFinding MissingStepResponseFinding(const std::filesystem::path& modelFile,
                                      const std::string& stepFile, const std::string& cvName,
                                      const std::string& inputName);

// The first of the tuning tables' values that the library cannot run on once it has brought them
// into model units with the tags' transform and scale (tags found by name in `tags`): a CV limit
// (high-high, low-low, high, low) below 0 where the CV's tag takes the logarithm, a CV's or MV's
// tag with a negative scale multiplier, a limit, rest value or move size beyond the 32-bit float
// range once scaled, a move size above 0 that the scaling takes to 0; and, when none of these,
// no MV with a move size above 0 (also no MV at all). The variables are taken as the library takes
// them, a CV's high target raised by 0.0001 when below its low one and an MV's equal limits moved
// apart by 0.0001 each. `tuningFile` is the file the finding names.
std::optional<RunFinding> TuningRunFinding(const std::filesystem::path& tuningFile,
                                           const TagTable& tags, const TuningData& tuning);

}  // namespace torve::common
