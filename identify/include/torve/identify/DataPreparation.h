#pragma once
// Preparation and validation of the data of every input and of the dependent in hand: transform
// and shift onto the run's points, validation with good segments, slope removal and filters, moves
// and move gaps, ramp differencing and analyzer interpolation. Means and deviations are formed in
// double precision; the data stay single precision.
#include <string_view>

#include "torve/identify/IdentTables.h"

namespace torve::identify {

// Validation errors.
inline constexpr int VALID_OK = 0;
inline constexpr int VALID_WARNING = -1;
inline constexpr int VALID_ALL_MISSING = 1;
inline constexpr int VALID_TOO_MANY_SEGMENTS = 2;
inline constexpr int VALID_NOT_PERTURBED = 3;

// What a validation found, for its report lines.
struct ValidationOutcome {
  int error = VALID_OK;
  int level = 0;  // filter level after the validation
  int count = 0;  // valid values
  double mean = 0.0;
  double avdev = 0.0;                // mean absolute deviation
  double maxdev = 0.0;               // largest absolute deviation
  bool perturbationWarning = false;  // mean absolute deviation below 1 % of the mean
  bool perturbationError = false;    // largest deviation below 2 % of the mean and below 2.0
  int segmentErrorPosition = 0;      // file position where an eleventh good segment began
};

// In place over series(1..): point k gets the file value firstPoint + k - 1, base-10 logarithm
// under "LOG " (-999.99 for a value that is not positive), unchanged under any other transform.
void transform_and_shift(float* series, int firstPoint, int pointsUsed, std::string_view transform);

// Validates input j (values in its InputMoves row); sets InputSegs[j] and InputFilterLevel[j].
// Error 3 is returned as found: the console question that may override it is the caller's.
ValidationOutcome VALIDATE_INPUT(IdentTables& t, int j, char setpointFlag);

// Filters input j within its good segments, turns its values into moves and indexes its move gaps.
void prepare_input_moves(IdentTables& t, int j, char setpointFlag);

// Sets MoveGap of input j from its moves.
void compute_move_gaps(IdentTables& t, int j);

// Removes the least-squares slope of each run of usable values (detrend > 0) and applies the fixed
// filter of the level (1..5; a higher level counts as 5) to y(first..last).
void DETREND_FILTER(float* y, int first, int last, int level, int detrend);

// Validates the dependent in CvSeries; level is the job's filter (negative: none) and becomes the
// automatic level. Sets DepSegs and AbsoluteFitFlag.
ValidationOutcome VALIDATE_DATA(IdentTables& t, int& level);

// The automatic filter of the dependent's good segments (jobFilter 0 and a level above 0).
void filter_dependent(IdentTables& t, int jobFilter, int& level);

// Differences an integrating dependent within its segments; each segment starts one point later.
void difference_ramp(IdentTables& t);

// Replaces held analyzer values by straight lines between the points where the value changed.
void ANALYZER_INTERPOLATION(float* y, VarSegments& segs);

}  // namespace torve::identify
