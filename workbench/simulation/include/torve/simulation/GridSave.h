#pragma once
// The tuning grids read back into the controller's tables: every value from the text its cell
// shows (limits through ParseLimitValue, numbers through ReadNumber, integers rounded half to even
// into 16 bits, state words blank-padded to four characters, the anti-windup and action words as
// their codes).

#include <functional>
#include <optional>
#include <string>

#include "torve/common/ProcessData.h"
#include "torve/common/TagTable.h"
#include "torve/common/TuningData.h"
#include "torve/simulation/ValueChecks.h"

namespace torve::simulation {

// The text of (row, col) of a grid.
using GridTexts = std::function<std::string(TuningGrid grid, int row, int col)>;

struct UnreadableCell {
  TuningGrid grid;
  int row = 0;
  int col = 0;
};

// Reads the CV, MV and DV grids (the DV grid only when there are DVs) and the 15 trajectory rows
// into `tuning` and `data`. A number or integer cell that does not read (or an integer beyond 16
// bits) leaves both tables untouched and is returned.
std::optional<UnreadableCell> ReadTuningGrids(const GridTexts& cells, const common::TagTable& tags,
                                              common::TuningData& tuning,
                                              common::ProcessData& data);

// "Please Enter a Numeric Value", then the grid, the variable's name and the column of `cell`.
std::string UnreadableCellMessage(const UnreadableCell& cell, const common::TagTable& tags);

}  // namespace torve::simulation
