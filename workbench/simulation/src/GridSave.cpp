/*
 * Turns the texts of the four tuning grids back into tuning and process data for a save.
 * ReadTuningGrids goes through the variables row by row, and a RowReader converts each cell by the
 * kind of its column. The first number that does not read ends the pass through an exception
 * caught in the same function, so the caller gets a cell position and unchanged tables.
 * UnreadableCellMessage then turns that position into a text for the user.
 */
#include "torve/simulation/GridSave.h"

#include "torve/common/Text.h"
#include "torve/simulation/TuningNumbers.h"
#include "torve/textio/Rounding.h"

namespace torve::simulation {
namespace {

struct Unreadable {
  UnreadableCell cell;
};

// Reads the cells of one grid row; a number or integer that does not read throws Unreadable.
class RowReader {
 public:
  // Only a reference to the cell callback is kept, so the callback must outlive the reader.
  RowReader(const GridTexts& cells, TuningGrid grid, int row)
      : cells_(cells), grid_(grid), row_(row) {}
  std::string Text(int col) const { return cells_(grid_, row_, col); }
  // A limit never stops the save: "+INF" gives 1000000, and empty or unreadable text gives 0.
  float Limit(int col) const { return ParseLimitValue(Text(col)); }
  // ReadNumber only decides whether the text is a number, so "+INF" throws here although
  // ParseLimitValue would accept it. The value itself comes from ParseLimitValue, which saturates
  // it to the float range.
  float Number(int col) const {
    const auto value = ReadNumber(Text(col));
    if (!value) throw Unreadable{{grid_, row_, col}};
    return ParseLimitValue(Text(col));
  }
  // Text that is no number and a number for which the rounding gives no 16-bit result end the same
  // way, in Unreadable.
  int Integer(int col) const {
    const auto value = ReadNumber(Text(col));
    const auto rounded = value ? textio::RoundHalfEvenToInt16(*value) : std::nullopt;
    if (!rounded) throw Unreadable{{grid_, row_, col}};
    return *rounded;
  }
  // State words are stored at a fixed width. The limit checks compare them with padded words such
  // as "ON  ", which an unpadded word would not equal.
  std::string State(int col) const { return common::FixedWidth(Text(col), common::StateWordWidth); }

 private:
  const GridTexts& cells_;
  TuningGrid grid_;
  int row_;
};

// The column numbers must follow the layout of the CV grid. Columns 4 and 5 are passed over, so
// nothing typed or shown there reaches the tables.
void ReadCvRow(const RowReader& r, common::CvTuning& t, common::CvProcess& p) {
  t.CvTargetHigh = r.Limit(1);
  t.CvTargetLow = r.Limit(2);
  p.CvProcessValue = r.Number(3);
  t.CvPenaltyHigh = r.Number(6);
  t.CvPenaltyLow = r.Number(7);
  t.CvPenaltyRamp = r.Number(8);
  p.CvStatus = r.State(9);
  t.CvTargetHighHigh = r.Limit(10);
  t.CvTargetLowLow = r.Limit(11);
  t.CvPenaltyHighHigh = r.Number(12);
  t.CvPenaltyLowLow = r.Number(13);
  t.CvMaxDevHigh = r.Limit(14);
  t.CvMaxDevLow = r.Limit(15);
  p.CvQuality = r.State(16);
  t.CvCritical = r.State(17);
  t.CvValidHigh = r.Limit(18);
  t.CvValidLow = r.Limit(19);
  p.CvNoise[1] = r.Number(20);
  p.CvNoise[2] = r.Number(21);
}

// Column 5 is passed over. Columns 10 and 16 hold words for codes and cannot fail: an unknown word
// becomes anti-windup 0 or action -1.
void ReadMvRow(const RowReader& r, common::MvTuning& t, common::MvProcess& p) {
  t.MvLimitHigh = r.Limit(1);
  t.MvLimitLow = r.Limit(2);
  p.MvSetpointInitial = r.Number(3);
  p.MvSetpointPrevious = r.Number(4);
  t.MvMoveSize = r.Number(6);
  t.MvMoveCost = r.Number(7);
  t.MvMovePenalty = r.Number(8);
  p.MvMode = r.State(9);
  p.MvAntiWindup = AntiWindupCode(r.Text(10));
  p.MvStatus = r.State(11);
  p.MvQuality = r.State(12);
  t.MvCritical = r.State(13);
  t.MvValidHigh = r.Limit(14);
  t.MvValidLow = r.Limit(15);
  t.MvAction = ActionCode(r.Text(16));
  t.MvRestPoint = r.State(17);
  t.MvRestValue = r.Number(18);
}

void ReadDvRow(const RowReader& r, common::DvTuning& t, common::DvProcess& p) {
  p.DvProcessValue = r.Number(1);
  p.DvInitialValue = r.Number(2);
  p.DvStatus = r.State(3);
  p.DvQuality = r.State(4);
  t.DvCritical = r.State(5);
  t.DvValidHigh = r.Limit(6);
  t.DvValidLow = r.Limit(7);
  p.DvNoise[1] = r.Number(8);
  p.DvNoise[2] = r.Number(9);
}

// Trajectory leaves the switch and takes the final return, which also gives every path a result.
const char* GridName(TuningGrid grid) {
  switch (grid) {
    case TuningGrid::Cv:
      return "CV";
    case TuningGrid::Mv:
      return "MV";
    case TuningGrid::Dv:
      return "DV";
    case TuningGrid::Trajectory:
      break;
  }
  return "Trajectory";
}

}  // namespace

// The cell returned is the first that fails in reading order: CV, MV, DV, then trajectory. Later
// unreadable cells are not collected.
std::optional<UnreadableCell> ReadTuningGrids(const GridTexts& cells, const common::TagTable& tags,
                                              common::TuningData& tuning,
                                              common::ProcessData& data) {
  // The rows are read into copies, so a bad cell in the last row cannot leave the caller's tables
  // half updated. Fields that no column supplies keep their present values through the copy.
  common::TuningData newTuning = tuning;
  common::ProcessData newData = data;
  try {
    for (int i = 1; i <= tags.NumCV; ++i) {
      // Variables count from 1 and start in grid row 2, hence i + 1: CV 3 is read from row 4.
      ReadCvRow({cells, TuningGrid::Cv, i + 1}, newTuning.Cv[i], newData.Cv[i]);
    }
    for (int i = 1; i <= tags.NumMV; ++i) {
      ReadMvRow({cells, TuningGrid::Mv, i + 1}, newTuning.Mv[i], newData.Mv[i]);
    }
    for (int i = 1; i <= tags.NumDV; ++i) {
      ReadDvRow({cells, TuningGrid::Dv, i + 1}, newTuning.Dv[i], newData.Dv[i]);
    }
    for (int p = 1; p <= common::TrajectoryPoints; ++p) {
      const RowReader r(cells, TuningGrid::Trajectory, p + 1);
      newTuning.TrajectoryTime[p] = r.Integer(0);
      newTuning.TrajectoryPenalty[p] = r.Number(1);
    }
  } catch (const Unreadable& unreadable) {
    return unreadable.cell;
  }
  // Reached only when every cell has read, so both tables change together.
  tuning = newTuning;
  data = newData;
  return std::nullopt;
}

std::string UnreadableCellMessage(const UnreadableCell& cell, const common::TagTable& tags) {
  // Undoes the row offset of the reading loops: row 4 is variable or point 3.
  const int index = cell.row - 1;
  std::string variable;
  switch (cell.grid) {
    case TuningGrid::Cv:
      variable = tags.OutputNames[index];
      break;
    case TuningGrid::Mv:
      variable = tags.InputNames[index];
      break;
    case TuningGrid::Dv:
      // InputNames lists the MVs first and the DVs after them: with 3 MVs, DV 2 is entry 5.
      variable = tags.InputNames[tags.NumMV + index];
      break;
    case TuningGrid::Trajectory:
      variable = "Point " + std::to_string(index);
      break;
  }
  return "Please Enter a Numeric Value\r\n" + std::string(GridName(cell.grid)) + " Grid, " +
         common::TrimRight(variable) + ", Column " + std::to_string(cell.col);
}

}  // namespace torve::simulation
