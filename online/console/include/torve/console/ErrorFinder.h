#pragma once
// The limit and data error finder of the main window ("Error_&Find"): contradictory limits,
// negative penalties and inconsistent states of the displayed controller, as they stand in
// memory. It reads and changes nothing else.

#include <string>

#include "torve/common/ProcessData.h"
#include "torve/common/TagTable.h"
#include "torve/common/TuningData.h"

namespace torve::console {

inline constexpr const char* NoLimitErrorsText = "No Limit/Data Errors Found";
inline constexpr const char* ErrorFindFailurePrefix =
    "Error Find Procedure Has Encountered An Error: ";

// What the finder looks at: the displayed controller's tags, tuning and process tables and its
// mode (compared with "ON" without trailing blanks). `crlf` ends every line.
struct ErrorFinderInput {
  const common::TagTable& tags;
  const common::TuningData& tuning;
  const common::ProcessData& process;
  std::string controllerMode;
  std::string crlf;
};

// The problem list: the CV checks, the CV penalty summary, the MV checks, the MV move-size and
// control-mode summaries, then the DV checks, one line each (tag without trailing blanks, then
// the problem), every line ending with `crlf`; "No Limit/Data Errors Found" when there is none.
// Throws std::out_of_range when a count is negative or exceeds its table (more than 40 CVs, 30 MVs
// or 10 DVs).
std::string FindLimitErrors(const ErrorFinderInput& input);

}  // namespace torve::console
