#pragma once
// The limit and data error report of the tuning screen: the controller's tables as they stand in
// memory tested against the limit order and the consistency rules, one line per finding.

#include <filesystem>
#include <string>

#include "torve/common/ProcessData.h"
#include "torve/common/TagTable.h"
#include "torve/common/TuningData.h"

namespace torve::simulation {

inline constexpr const char* NoLimitErrorsText = "No Limit/Data Errors Found";

// The report's text: per CV its findings, the CV penalty summary, per MV its findings, the two MV
// summaries, per DV its findings; each line the variable's name without trailing blanks and the
// finding (or a summary), ended by CR LF; last the finding that holds every run back
// (common::TuningRunFinding, naming `tuningFile`). NoLimitErrorsText when nothing is found.
std::string FindLimitErrors(const common::TagTable& tags, const common::TuningData& tuning,
                            const common::ProcessData& data,
                            const std::filesystem::path& tuningFile);

}  // namespace torve::simulation
