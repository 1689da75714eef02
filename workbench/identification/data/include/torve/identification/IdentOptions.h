#pragma once
// The engineer's choices for the next identification, set in the options dialog and kept by the
// workbench for its whole run: per CV (1..NumCV) whether and how it is identified and whether its
// model is saved, and per input (1..NumMV+NumDV, the MVs first) whether it is left out. Every table
// is indexed from 1; element 0 is unused.

#include <array>
#include <cstdint>

#include "torve/identification/IdentData.h"

namespace torve::identification {

using CvFlags = std::array<std::int16_t, kMaxDataTags + 1>;
using InputFlags = std::array<std::int16_t, kMaxDataTags + 1>;

inline constexpr std::int16_t kYes = -1;
inline constexpr std::int16_t kNo = 0;

struct IdentOptions {
  CvFlags CvIdentify{};     // -1 identify this CV in the next run, 0 not
  CvFlags CvSaveModel{};    // -1 save its identified models, 0 not
  CvFlags CvFilterLevel{};  // -1 no filter, 0 automatic, 1..5 a fixed level
  CvFlags CvDetrend{};      // 1 remove the slope, 0 not
  CvFlags CvFirstOrder{};   // 1 first-order model, 0 full identification

  // Every option of CVs 1..numCv back to 0 (full model, no detrend, automatic filter, neither
  // identified nor saved).
  void ClearCvs(int numCv);
};

struct IdentChoices {
  IdentOptions Options;
  InputFlags ExcludedInputs{};  // -1 excluded from the identification, 0 included
};

}  // namespace torve::identification
