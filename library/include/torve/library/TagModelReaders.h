#pragma once
// The readers of the tag file and of the model file with its step-response files. They fill the
// counts, names, tag columns, step responses, trajectory points and move times of the data area.
// File names are bare names inside ctx.folder; every finding writes one event-log entry where
// said, tagged ".TV1" or ".TV2".

#include <cstdint>
#include <string>
#include <string_view>

#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"

namespace torve::library {

// Reads <NAME>.tv1 through the tag file's one reading (common::ReadTagFileLines), which the
// programs with windows share: the counts of line 4 (NP doubled, NM raised to 2), the tags (names
// per role, scale addend, multiplier, transform, the analyzer and ramp flags) and MV_ACTS_ON from
// the MvAsDv lines. Status 0, or 1 when the file is missing; when the reading refuses it (one
// event-log entry with the refusal, which names the file and line); when a tag line is of the
// previous layout or holds a scale that does not convert (logged with that line); when a
// multiplier is zero (each such line logged, the file read whole); when the file names another
// controller (its first line logged). Each tag's scale columns go to the position of the variable
// of its name (TagOfMv, TagOfCv, TagOfFeedforward), whatever the order of the lines. The refusal
// of a file refused whole, or the zero multiplier's finding (common::TagRunFinding), goes to
// `refusalText` when given.
std::int32_t READ_TAG_FILE(const LibraryContext& ctx, ControllerCommon& cc,
                           std::string_view tagFile, std::string* refusalText = nullptr);

// Reads <NAME>.tv2 through the model file's one reading (common::ReadModelFileLines) and the
// step-response files <stepBase>0..3 that its pair sources name through theirs
// (common::ReadStepResponseLines), which the programs with windows share (stepBase is "<NAME>.tw"):
// sets STEPS_PER_MIN and MAXSS, clears and fills STEP_RESPONSES, then places the trajectory points
// and move times (SELECT_TRAJECTORY). mode 1 with an existing work file keeps the responses in
// force and only re-reads the horizon. The horizon is the one every program takes, at most 480
// minutes (common::ModelHorizonInUse). Status 0; 2 when the interval is not positive, or when the
// horizon is not 1..2880 steps (common::HorizonRunFinding in `refusalText`); 1 when the model file
// is missing, a step-response file a pair takes its model from is missing
// (common::MissingStepResponseFinding in `refusalText`), a scaled response is not finite, or a
// reading refuses its file (empty, a line out of place, or another controller's): one event-log
// entry with the refusal, which names the file, line and item, and the same text in `refusalText`
// when given.
std::int32_t READ_MODEL_FILE(const LibraryContext& ctx, ControllerCommon& cc,
                             std::string_view modelFile, std::string_view workFile,
                             std::string_view stepBase, std::int32_t mode,
                             std::int32_t intervalSeconds, std::string* refusalText = nullptr);

}  // namespace torve::library
