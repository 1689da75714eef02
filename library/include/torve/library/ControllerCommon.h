#pragma once
// CONTROLLER_COMMON: the computation library's one data area. It holds one controller (counts,
// names, tag columns, step responses, tuning, process values, predictions, the move plan, the
// working tables of the computation and the call's own data and results), keeps its contents from
// one call to the next, and is cleared only by ClearControllerData.
//
// Bounds: 40 CVs, 30 MVs, 10 feedforward variables (the workbench's DVs), 80 tags, 40 model
// inputs, horizon 2880 controller intervals, 30 trajectory points per CV, 10 moves per MV.
//
// Index conventions (every library routine uses them; all tables are indexed from 1):
// - CV c = 1..NCV, MV i = 1..NMV, feedforward f = 1..NFF, each in the order of its tag-file line.
// - Model input j: 1..NMV are the MVs, NMV + f is feedforward f (ModelInputOfFeedforward).
// - Tag position (TAG_OFFSET, TAG_SCALE, TAG_XFORM): the tag reader puts each tag's columns in
//   role order, whatever the order of the file's lines: MV i is tag i, CV c is tag NMV + c,
//   feedforward f is tag NMV + NCV + f; model input j has tag j when j <= NMV and tag j + NCV
//   otherwise (TagOfMv, TagOfCv, TagOfFeedforward, TagOfModelInput).
// - Step k = 1..MAXSS is k controller intervals after now.
// - Move j of MV i is variable (i - 1) * NM + j (MoveVariable).
// - Trajectory point p of CV c is row (c - 1) * NP + p (TrajectoryRow).
// - Values are in model units (Transforms.h) once the readers have converted them.
//
// The area is about 28 MB: the export uses CONTROLLER_COMMON(); tests create their own with
// CreateControllerCommon. Never put one on the stack.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "torve/library/Tables.h"
#include "torve/textio/DateTime.h"

namespace torve::library {

// Bounds of the data area.
inline constexpr int kMaxCv = 40;
inline constexpr int kMaxMv = 30;
inline constexpr int kMaxFf = 10;
inline constexpr int kMaxTags = kMaxMv + kMaxCv + kMaxFf;                        // 80
inline constexpr int kMaxInputs = kMaxMv + kMaxFf;                               // 40
inline constexpr int kMaxSteps = 2880;                                           // MAXSS bound
inline constexpr int kMaxPoints = 30;                                            // NP bound
inline constexpr int kMaxMoves = 10;                                             // NM bound
inline constexpr int kMaxMoveVars = kMaxMv * kMaxMoves;                          // 300
inline constexpr int kMaxPointRows = kMaxCv * kMaxPoints;                        // 1200
inline constexpr int kMaxMatrixRows = kMaxPointRows + kMaxMoveVars;              // 1500
inline constexpr int kMaxBoundRows = kMaxPointRows + 3 * kMaxMoveVars + kMaxMv;  // 2130
inline constexpr int kMaxTrajectoryRows = 2 * kMaxSteps;                         // 5760
inline constexpr int kMaxSparseEntries = 451202;
inline constexpr int kMaxWeights = 3 * kMaxMoveVars + 2 * kMaxPointRows + kMaxMv;  // 3330
inline constexpr int kMaxVertices = 2 * kMaxMoveVars;                              // 600
inline constexpr int kMaxVariables = 2 * kMaxMoveVars;                             // 600

// CVs 1..cvs, model inputs 1..inputs, steps 1..steps of a table of step responses.
struct ResponseExtent {
  int cvs = kMaxCv;
  int inputs = kMaxInputs;
  int steps = kMaxSteps;
};

using Word = FixedText<4>;     // state words and flags: "GOOD", "ON  ", "YES ", "LOG ", ...
using Name8 = FixedText<8>;    // controller name, run selectors
using Name16 = FixedText<16>;  // tag names

// A clock reading as GET_DATE_TIME gives it: year, month, day, hour, minute, second, hundredths.
using DateTime = textio::DateTimeFields;

struct ControllerCommon {
  // --- Counts and run settings ---
  std::int32_t NMV = 0, NFF = 0, NCV = 0;
  std::int32_t NP = 0;     // trajectory points per CV (tag file value doubled)
  std::int32_t NM = 0;     // moves per MV; SELECT_TRAJECTORY sets 10
  std::int32_t MAXSS = 0;  // model horizon in controller intervals
  std::int32_t HORIZON_AUX = 0;
  float STEPS_PER_MIN = 0.0f;  // 60 / interval in seconds
  std::int32_t SIMNUM = 0, SIMTIM = 0, PRINT = 0, PLOT = 0, OPT = 0;
  std::int32_t SOLN_PASS = 1, MOVE_SUP_TYPE = -1;

  // --- Names and tag data (tag file) ---
  Name8 CTRL_NAME;
  Table1<Name16, kMaxCv> CV_NAMES;
  Table1<Name16, kMaxMv> MV_NAMES;
  Table1<Name16, kMaxFf> FF_NAMES;
  Table1<float, kMaxTags> TAG_OFFSET;        // scale addend
  Table1<float, kMaxTags> TAG_SCALE;         // scale multiplier, never 0 after a successful read
  Table1<Word, kMaxTags> TAG_XFORM;          // "LOG " or anything else (linear)
  Table1<std::int32_t, kMaxCv> CV_ANALYZER;  // 1 analyzer, 0 not, -1 analyzer without a new value
  Table1<std::int32_t, kMaxCv> CV_RAMP;      // 1 integrating CV
  Table2<std::int32_t, kMaxCv, kMaxMv> MV_ACTS_ON;  // (c, i) 1 handle, 0 disturbance only

  // --- Model and trajectory (model file, step-response files) ---
  SeriesTable3<float, kMaxCv, kMaxInputs, kMaxSteps> STEP_RESPONSES;  // S(c, j, k), model units
  // The part of STEP_RESPONSES that may hold non-zero values: the whole table in a fresh area,
  // then what the response writers filled since the last clearing, so that clearing zeroes only
  // that part.
  ResponseExtent STEP_RESPONSES_FILLED;
  Table2<char, kMaxCv, kMaxInputs> PAIR_SOURCE;     // ' ' or '0'..'3' while still to be read
  Table2<std::int32_t, kMaxCv, kMaxPoints> TRAJEC;  // step of trajectory point (c, p)
  Table1<std::int32_t, kMaxMoves> MOVE_TIMES;       // step of move j

  // --- Tuning (tuning file); limits and move settings in model units after XFORM_LIMITS ---
  Table1<std::int32_t, kMaxPoints> TRAJ_TIME;  // in controller intervals
  Table1<float, kMaxPoints> TRAJ_PENALTY;
  Table1<Word, kMaxCv> CV_CRITICAL;
  Table1<std::int32_t, kMaxCv> CV_RESET;
  Table1<float, kMaxCv> CV_VALID_HI, CV_VALID_LO;  // plant units, never converted
  Table1<float, kMaxCv> CV_HIHI, CV_LOLO, CV_HI, CV_LO;
  Table1<float, kMaxCv> CV_PEN_HIHI, CV_PEN_LOLO, CV_PEN_HI, CV_PEN_LO, CV_PEN_RAMP;
  Table1<float, kMaxCv> CV_MAXDEV_HI, CV_MAXDEV_LO;
  Table1<Word, kMaxMv> MV_CRITICAL, MV_REST_POINT;
  Table1<float, kMaxMv> MV_VALID_HI, MV_VALID_LO;  // plant units, never converted
  Table1<float, kMaxMv> MV_HI, MV_LO, MV_MOVE_SIZE, MV_MOVE_PENALTY, MV_MOVE_COST, MV_REST_VALUE;
  Table1<std::int32_t, kMaxMv> MV_ACTION;  // 1 direct, -1 reverse
  Table1<Word, kMaxFf> FF_CRITICAL;
  Table1<float, kMaxFf> FF_VALID_HI, FF_VALID_LO;  // plant units, never converted

  // --- Process values (process-data file, state file); model units after XFORM_VALUES ---
  Table1<Word, kMaxCv> CV_QUALITY, CV_STATUS;           // "GOOD"/other; "ON  ", "OFF ", "CALC"
  Table1<Word, kMaxMv> MV_QUALITY, MV_STATUS, MV_MODE;  // MV_MODE "COMP" = computer control
  Table1<Word, kMaxFf> FF_QUALITY, FF_STATUS;
  Table1<std::int32_t, kMaxMv> MV_ATW;  // 1 held high, 0 free, -1 held low
  Table1<float, kMaxCv> CV_PV, CV_HOLD;
  Table1<float, kMaxMv> MV_SP, MV_HOLD;
  Table1<float, kMaxFf> FF_PV, FF_HOLD;
  Table1<float, kMaxCv> CV_NOISE_BIAS, CV_NOISE_VAR;
  Table1<float, kMaxFf> FF_NOISE_BIAS, FF_NOISE_VAR;
  Table1<double, kMaxCv> CV_LAB_BIAS, CV_LAB_TIME, CV_LAB_BIAS_OLD, CV_LAB_TIME_OLD;
  Table2<float, kMaxCv, kMaxSteps> FREE_PRED;  // -1.0E6 marks a prediction not yet initialised
  Table1<float, kMaxMoveVars> MOVE_PLAN;       // variable (i - 1) * NM + j

  // --- Working tables of the computation ---
  Table1<float, kMaxCv> CV_BIAS;
  Table1<float, kMaxBoundRows> RHS_LOW, RHS_HIGH;
  Table2<float, kMaxMatrixRows, kMaxMoveVars> MATRIX_A;
  Table1<float, kMaxSparseEntries> MATRIX_A_VAL;
  Table1<std::int32_t, kMaxSparseEntries> MATRIX_A_IDX;
  Table1<float, kMaxWeights> OBJ_WEIGHTS;
  RowTable2<float, kMaxVertices, kMaxVariables> VERTEX_X;  // (vertex, variable)
  Table1<float, kMaxVertices> VERTEX_F;
  Table1<float, kMaxVariables> VAR_LOW, VAR_HIGH;
  Table1<float, kMaxPointRows> LL_MARGIN, HH_MARGIN, LL_FACTOR, HH_FACTOR;
  float OBJ_SCALE = 1.0f;

  // --- Call and run data (export and run driver) ---
  Name8 CALL_NAME, RUN_COMMAND, START_MODE, START_MODE_AT_ENTRY;
  FixedText<2> PLATFORM;
  std::int32_t PLATFORM_CODE = 0;  // 1 "PC", 2 "HP", 3 "AX", 4 "  "
  std::int32_t RESULT_CODE = 0;
  std::int32_t RUN_FLAG = 0;  // 0 control, 1 predict, negative stopped
  std::int32_t PASS_NO = 0;
  DateTime RUN_DATE_TIME;  // taken once before the readers; stamps .tv8, .tv9, .tvo
  Table2<float, kMaxMv, kMaxSteps> STEP_MOVES;
  Table2<float, kMaxCv, kMaxSteps> CV_FORECAST;
  Table2<float, kMaxCv, kMaxTrajectoryRows> CV_TRAJECTORY;
  Table2<float, kMaxMv, kMaxTrajectoryRows> MV_TRAJECTORY;
  Table1<float, kMaxCv> CV_PV_START;
  std::int32_t NOISE_SEED = 0;
  Table2<float, kMaxMv, 3> MV_RESULT_BLOCK;  // (i, row): row r of the MVs is contiguous
  Table2<float, kMaxCv, 3> CV_RESULT_BLOCK;  // (c, row)

  // --- The one uniform random-number generator (random_uniform.h) ---
  std::int32_t RANDOM_STATE = 0;
};

// The process's one data area: created (fresh, as below) at the first use and kept for as long as
// the library stays loaded. The export works on it; every routine takes the area it works on as a
// parameter, so tests use areas of their own.
ControllerCommon& CONTROLLER_COMMON();

// A fresh data area: zeros, blank texts, SOLN_PASS 1, MOVE_SUP_TYPE -1, OBJ_SCALE 1. Allocates
// the ~28 MB once.
std::unique_ptr<ControllerCommon> CreateControllerCommon();

// The clearing at the start of every online call and of every workbench call that does not
// continue a simulation: CV names blank; per CV slot CV_BIAS, CV_PV, CV_HOLD, the four lab values
// and CV_RESULT_BLOCK 0, CV_FORECAST 0, FREE_PRED -1000.0 at every step; per MV slot MV_SP,
// MV_HOLD and MV_RESULT_BLOCK 0; MOVE_PLAN 0; the generator reseeded with 1.
void ClearControllerData(ControllerCommon& cc);

// Index conventions (arguments 1-based; no bounds check beyond the tables' own).
inline int TagOfMv(const ControllerCommon&, int i) {
  return i;
}
inline int TagOfCv(const ControllerCommon& cc, int c) {
  return cc.NMV + c;
}
inline int TagOfFeedforward(const ControllerCommon& cc, int f) {
  return cc.NMV + cc.NCV + f;
}
inline int ModelInputOfFeedforward(const ControllerCommon& cc, int f) {
  return cc.NMV + f;
}
inline int TagOfModelInput(const ControllerCommon& cc, int j) {
  return j <= cc.NMV ? j : j + cc.NCV;
}
inline int MoveVariable(const ControllerCommon& cc, int i, int j) {
  return (i - 1) * cc.NM + j;
}
inline int TrajectoryRow(const ControllerCommon& cc, int c, int p) {
  return (c - 1) * cc.NP + p;
}
// NMV x NM, the number of move variables, never beyond the table.
inline int MoveVariableCount(const ControllerCommon& cc) {
  const std::int64_t count = std::int64_t{cc.NMV} * cc.NM;
  return static_cast<int>(std::clamp<std::int64_t>(count, 0, kMaxMoveVars));
}

}  // namespace torve::library
