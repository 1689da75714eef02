#pragma once
// The finding that holds back a run of a controller on its files as they are in its folder, for
// the programs that call the computation library: looked for before the call, so that a run the
// library would refuse on files every program takes is not made, and said in the same words.

#include <filesystem>
#include <optional>
#include <string_view>

#include "torve/common/RunFinding.h"

namespace torve::common {

// The files of controller `name` in `folder` in the order the library reads them: the first of the
// tag, model and tuning files that is empty, else the tuning file's finding (TuningRunFinding) on
// the tags of the tag file, else an empty process-data file. Nothing when the files give none, and
// nothing from a file missing, unreadable, of another controller or refused before a finding:
// those are said where the programs read them, and the library refuses them itself.
std::optional<RunFinding> ControllerRunFinding(const std::filesystem::path& folder,
                                               std::string_view name);

}  // namespace torve::common
