#pragma once
// What a run of the identification program is given: the inputs it leaves out (no change over the
// range, or excluded by the engineer), the process response time the engineer types, and the job
// file <NAME>.TID that lists the CVs to identify with their options, the inputs to use and the
// range of points.

#include <optional>
#include <string>
#include <string_view>

#include "torve/common/TagTable.h"
#include "torve/identification/IdentData.h"
#include "torve/identification/IdentOptions.h"
#include "torve/textio/DateTime.h"

namespace torve::identification {

inline constexpr int kMinResponseTime = 5;
inline constexpr int kMaxResponseTime = 450;

// The inputs a run leaves out.
struct InputCheck {
  InputFlags InputOmitted{};  // 1 left out, 0 used
  int OmittedMvCount = 0;
  int OmittedDvCount = 0;
  // The information text naming every input left out; empty when none is.
  std::string message;

  int UsedInputs(const common::TagTable& tags) const {
    return tags.NumMV + tags.NumDV - OmittedMvCount - OmittedDvCount;
  }
};

// Leaves out every input whose values do not change over points start..end (the absolute changes
// summed in single precision are exactly 0; missing values count like any other) and every input
// the engineer excluded.
InputCheck Zero_check(const IdentData& data, const common::TagTable& tags,
                      const InputFlags& excludedInputs, int startPoint, int endPoint);

// The response time an answer gives: the number at its start (0 when it does not start with one)
// rounded to a whole number, a half to the even one; nothing when that is outside 5..450, so the
// question is asked again. A blank answer is the caller's: it ends the run.
std::optional<int> ResponseTimeAnswer(std::string_view answer);

struct IdentJobRange {
  int PointCount = 0;    // points loaded
  int ResponseTime = 0;  // data intervals
  int StartPoint = 0;
  int EndPoint = 0;
};

// The bytes of the job file: the controller's 8-character name, the date and time of `now`, the
// seven counts, one line per CV to identify and one per input used, every line ended by CR LF.
// Flags and transforms come from the first tag-table row of the CV's or input's name.
std::string IdentJobFileBytes(std::string_view controllerName, const textio::DateTimeFields& now,
                              const common::TagTable& tags, const IdentOptions& options,
                              const InputCheck& inputs, const IdentJobRange& range);

}  // namespace torve::identification
