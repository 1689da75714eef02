#pragma once
// The finding that holds back a run of a controller on its files as they are in its folder, for
// the programs that call the computation library: looked for before the call, so that a run the
// library would refuse on files every program takes is not made, and said in the same words.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "torve/common/RunFinding.h"

namespace torve::common {

// The files of controller `name` in `folder` in the order the library reads them, for a call of
// `mode` (-1 workbench, 1 online) at a control interval of `intervalSeconds`: an empty tag file, a
// tag with a zero multiplier (TagRunFinding), an empty model file, a horizon that gives no run at
// the interval (HorizonRunFinding), a missing step-response file that a pair takes its model from
// (MissingStepResponseFinding; none looked for online while the work file <NAME>.tvk is in place),
// an empty tuning file, the tuning file's finding (TuningRunFinding) on the tags of the tag file,
// an empty process-data file: the first of these. Nothing when the files give none, and nothing
// from a file missing, unreadable, of another controller or refused before a finding: those are
// said where the programs read them, and the library refuses them itself.
std::optional<RunFinding> ControllerRunFinding(const std::filesystem::path& folder,
                                               std::string_view name, std::int32_t mode,
                                               std::int32_t intervalSeconds);

}  // namespace torve::common
