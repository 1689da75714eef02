#pragma once
// The tuning of a controller: limits, targets, penalties and move settings per variable, the 15
// trajectory points and two solver options. Tables are 1-based by variable (CV i is OutputNames(i),
// MV j is InputNames(j), DV k is InputNames(NumMV + k)). Unbounded limits are kept as +-1000000.

#include <array>
#include <string>

#include "torve/common/Limits.h"

namespace torve::common {

struct CvTuning {
  float CvValidHigh = Unbounded, CvValidLow = -Unbounded;
  float CvTargetHighHigh = Unbounded, CvTargetLowLow = -Unbounded;
  float CvTargetHigh = 0, CvTargetLow = 0;
  float CvPenaltyHighHigh = 0, CvPenaltyLowLow = 0;
  float CvPenaltyHigh = 0, CvPenaltyLow = 0;
  float CvPenaltyRamp = 0;
  float CvMaxDevHigh = Unbounded, CvMaxDevLow = Unbounded;
  std::string CvCritical = "NO  ";  // "YES " or "NO  "
  int CvResetFlag = 0;
  bool operator==(const CvTuning&) const = default;
};

struct MvTuning {
  float MvValidHigh = Unbounded, MvValidLow = -Unbounded;
  float MvLimitHigh = 0, MvLimitLow = 0;
  float MvMoveSize = 0;
  float MvMovePenalty = 0;
  float MvMoveCost = 0;
  float MvRestValue = 0;
  int MvAction = 1;  // 1 direct, -1 reverse
  std::string MvCritical = "NO  ";
  std::string MvRestPoint = "NO  ";
  bool operator==(const MvTuning&) const = default;
};

struct DvTuning {
  float DvValidHigh = Unbounded, DvValidLow = -Unbounded;
  std::string DvCritical = "NO  ";
  bool operator==(const DvTuning&) const = default;
};

struct TuningData {
  std::array<CvTuning, MaxCV + 1> Cv{};
  std::array<MvTuning, MaxMV + 1> Mv{};
  std::array<DvTuning, MaxDV + 1> Dv{};
  std::array<int, TrajectoryPoints + 1> TrajectoryTime{};  // minutes, 1..15
  std::array<float, TrajectoryPoints + 1> TrajectoryPenalty{};
  int SolutionPass = 1;          // 1 "One Pass Solution", 0 "Auto: 1 and 2 Pass"
  int MoveSuppressionType = -1;  // -1 "Small Moves", 1 "OverDamped"
  std::string LastTuningDate;
  std::string LastTuningTime;
};

// The default trajectory times for the model horizon `h`: point i (1..14) at i x (h / 15), the
// quotient a 32-bit float and the product rounded to the nearest integer (halves to even), at
// least 1; point 15 at h. Element 0 is unused.
std::array<int, TrajectoryPoints + 1> DefaultTrajectoryTimes(int h);

// The defaults of every table for horizon `h`: limits, penalties, trajectory times and penalties
// (100), SolutionPass 1, MoveSuppressionType -1. The date and time texts are left as they are.
void SetTuningDefaults(TuningData& tuning, int h);

}  // namespace torve::common
