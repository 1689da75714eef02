#pragma once
// The program's shared tables: the prepared data of every input and of the dependent in hand,
// their good segments, the overall segments and fit points of the dependent in hand, and the model
// prediction. Point numbers are 1-based (point k of the run is value FirstPoint + k - 1 of each
// data file); every table is allocated once, at its full capacity, when the tables are created.
#include <array>
#include <cstddef>
#include <vector>

#include "torve/identify/Limits.h"

namespace torve::identify {

// Good segments of one variable: inclusive point ranges 1..count.
struct VarSegments {
  int count = 0;
  std::array<int, MAX_VAR_SEGMENTS + 1> start{};
  std::array<int, MAX_VAR_SEGMENTS + 1> end{};
};

// Rows of one point series: index 0 is unused, points are 1..MAX_POINTS.
inline constexpr int SERIES_ROW = MAX_POINTS + 1;

struct IdentTables {
  IdentTables();

  // Counts of the job and of the run.
  int InputCount = 0;
  int PointsUsed = 0;
  int ResponseTime = 0;
  int FirstPoint = 1;

  // Per input j (1-based): its values, then its moves, and the distance back to its last move.
  std::vector<float> InputMoves;  // row j: SERIES_ROW values
  std::vector<int> MoveGap;       // row j: SERIES_ROW values
  std::array<VarSegments, MAX_INPUTS + 1> InputSegs{};
  std::array<int, MAX_INPUTS + 1> InputFilterLevel{};

  float* moves(int j) { return &InputMoves[static_cast<std::size_t>(j - 1) * SERIES_ROW]; }
  const float* moves(int j) const {
    return &InputMoves[static_cast<std::size_t>(j - 1) * SERIES_ROW];
  }
  int* gaps(int j) { return &MoveGap[static_cast<std::size_t>(j - 1) * SERIES_ROW]; }
  const int* gaps(int j) const { return &MoveGap[static_cast<std::size_t>(j - 1) * SERIES_ROW]; }

  // The dependent in hand.
  std::vector<float> CvSeries;         // prepared data
  std::vector<float> CvActual;         // data after the transform alone
  std::vector<float> ModelSeries;      // prediction of the current parameters
  std::vector<float> FullModelSeries;  // copy of the full model's prediction
  std::vector<int> GoodPointFlag;
  VarSegments DepSegs;
  int AbsoluteFitFlag = 0;

  // Overall good segments and fit points of the dependent in hand.
  int SegmentCount = 0;
  std::array<int, MAX_SEGMENTS + 1> SegStart{};
  std::array<int, MAX_SEGMENTS + 1> SegEnd{};
  int FitStride = 1;
  int FitPointCount = 0;
  std::array<int, MAX_FIT_POINTS + 1> FitPoints{};

  // Step response of the input last built (1..480).
  std::array<float, STEP_TABLE_SIZE + 1> StepResponse{};
};

}  // namespace torve::identify
