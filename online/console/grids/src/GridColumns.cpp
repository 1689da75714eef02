/*
 * Holds the design of the four operator grids as constant tables and answers lookups on them. An
 * entry's position is its column number, and the checks and click handlers use those numbers as
 * literals, so entries cannot be inserted or reordered here alone. Columns picks the table, and
 * KindOf reads from it whether a cell is edited, toggled or just shown.
 */
#include "torve/console/grids/GridColumns.h"

#include <array>
#include <cmath>

namespace torve::console::grids {
namespace {

constexpr double kName = 1425;
// Half the name width, and not a whole number of twips: at scale 1 ScaledWidth turns 712.5 into
// 712, the even neighbour.
constexpr double kValue = 712.5;
constexpr double kWide = 855;

using K = CellKind;

// The stated size must match the list: a surplus entry does not compile, but a missing one leaves
// a column with null header texts. ToggleGridCell tests for column 10 and treats the other toggle,
// column 18, as the critical flag.
constexpr std::array<GridColumnDesign, 23> kCvColumns = {{
    {"TAG/VARIABLE", "QUALITY/CONTROLLED", kName, false, K::Fixed},
    {"TARGET", "HIGH", kValue, false, K::Edit},
    {"TARGET", "LOW", kValue, false, K::Edit},
    {"PROCESS", "VALUE", kValue, false, K::Display},
    {"LAST VALUE", "USED", kValue, false, K::Display},
    {"STEADY", "STATE", kValue, false, K::Display},
    {"PRED", "ERROR", kValue, false, K::Display},
    {"PENALTY", "DEV HIGH", kValue, false, K::Edit},
    {"PENALTY", "DEV LOW", kValue, false, K::Edit},
    {"PENALTY", "DEV RAMP", kValue, false, K::Edit},
    {"STATUS", "ON/OFF/CALC", kWide, true, K::Toggle},
    {"TARGET", "HIGH-HIGH", kValue, false, K::Edit},
    {"TARGET", "LOW-LOW", kValue, false, K::Edit},
    {"PENALTY", "DEV HI-HI", kValue, false, K::Edit},
    {"PENALTY", "DEV LO-LO", kValue, false, K::Edit},
    {"MAX DEV", "HIGH", kValue, false, K::Edit},
    {"MAX DEV", "LOW", kValue, false, K::Edit},
    {"QUALITY", "GOOD/BAD", kValue, true, K::Display},
    {"CRITICAL", "YES/NO", kValue, true, K::Toggle},
    {"VALIDITY", "HIGH LIMIT", kValue, false, K::Edit},
    {"VALIDITY", "LOW LIMIT", kValue, false, K::Edit},
    {"LAB-MODEL", "BIAS", kValue, false, K::Display},
    {"LAB SAMPLE", "TIME", kValue, false, K::Display},
}};

// The toggles are columns 11, 13, 16 and 17, and ToggleGridCell names the first three by number.
// Columns 17 and 18 belong together: the rest point word in 17 decides whether the value in 18 can
// be edited.
constexpr std::array<GridColumnDesign, 19> kMvColumns = {{
    {"TAG/VARIABLE", "SAFETY/MANIPULATED", kName, false, K::Fixed},
    {"LIMIT", "HIGH", kValue, false, K::Edit},
    {"LIMIT", "LOW", kValue, false, K::Edit},
    {"SETPOINT", "VALUE", kValue, false, K::Display},
    {"SETPOINT", "LAST MOVE", kValue, false, K::Display},
    {"STEADY", "STATE", kValue, false, K::Display},
    {"MOVE", "SIZE", kValue, false, K::Edit},
    {"MOVE", "COST", kValue, false, K::Edit},
    {"MOVE", "PENALTY", kValue, false, K::Edit},
    {"MODE", "MAN/DCS/CMP", kWide, true, K::Display},
    {"ATW", "HI/OK/LO", kWide, true, K::Display},
    {"STATUS", "ON/OFF", kValue, true, K::Toggle},
    {"QUALITY", "GOOD/BAD", kValue, true, K::Display},
    {"CRITICAL", "YES/NO", kValue, true, K::Toggle},
    {"VALIDITY", "HIGH LIMIT", kValue, false, K::Edit},
    {"VALIDITY", "LOW LIMIT", kValue, false, K::Edit},
    {"ACTION", "DIR/REV", kValue, true, K::Toggle},
    {"REST", "POINT", kValue, true, K::Toggle},
    {"REST", "VALUE", kValue, false, K::Edit},
}};

// Columns 2 and 4 are the toggles. ToggleGridCell tests for 2 and takes the remaining one as the
// critical flag, so a third toggle would need its own branch there.
constexpr std::array<GridColumnDesign, 7> kDvColumns = {{
    {"TAG/VARIABLE", "DISTURBANCE", kName, false, K::Fixed},
    {"PROCESS", "VALUE", kValue, false, K::Display},
    {"STATUS", "ON/OFF", kValue, true, K::Toggle},
    {"QUALITY", "GOOD/BAD", kValue, true, K::Display},
    {"CRITICAL", "YES/NO", kValue, true, K::Toggle},
    {"VALIDITY", "HIGH LIMIT", kValue, false, K::Edit},
    {"VALIDITY", "LOW LIMIT", kValue, false, K::Edit},
}};

// Has no toggle column, which keeps trajectory clicks out of the DV branches that end the chain in
// ToggleGridCell.
constexpr std::array<GridColumnDesign, 2> kTrajectoryColumns = {{
    {"TRAJECTORY", "TIME", kWide, false, K::Fixed},
    {"TRAJECTORY", "PENALTY", kWide, false, K::Edit},
}};

}  // namespace

// The span refers to arrays of static lifetime, so callers may keep it.
std::span<const GridColumnDesign> Columns(OperatorGrid grid) {
  switch (grid) {
    case OperatorGrid::Cv:
      return kCvColumns;
    case OperatorGrid::Mv:
      return kMvColumns;
    case OperatorGrid::Dv:
      return kDvColumns;
    case OperatorGrid::Trajectory:
      break;
  }
  // Reached for the trajectory grid and also for a number cast to the enum that names none of the
  // four grids.
  return kTrajectoryColumns;
}

CellKind KindOf(OperatorGrid grid, int col) {
  const auto columns = Columns(grid);
  // The range test comes before the cast to an unsigned index, so a negative column gives Display
  // instead of reading outside the table.
  if (col < 0 || col >= static_cast<int>(columns.size())) return CellKind::Display;
  return columns[static_cast<std::size_t>(col)].kind;
}

double ScaledWidth(double width, float scale) {
  // nearbyint rounds in the default mode, to nearest with halves to even.
  return std::nearbyint(width * static_cast<double>(scale));
}

}  // namespace torve::console::grids
