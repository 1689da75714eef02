#include "run/RunController.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "matrix/DynamicMatrix.h"
#include "prediction/PredictionUpdate.h"
#include "results/ResultFiles.h"
#include "run/ControlPass.h"
#include "run/ControllerFiles.h"
#include "run/NumericChecks.h"
#include "run/Readers.h"
#include "run/Units.h"
#include "torve/library/LibraryFiles.h"
#include "torve/library/MovePlanOptimiser.h"
#include "torve/library/ProcessData.h"
#include "torve/library/Transforms.h"
#include "torve/textio/FiniteNumber.h"

namespace torve::library {
namespace {

bool IsWorkbenchContinuation(const ControllerCommon& cc, std::int32_t mode) {
  return mode == -1 && cc.START_MODE_AT_ENTRY == "CONTINUE";
}

// The rows a run writes into the trajectory tables: pass p writes up to row p + MAXSS - 1, and the
// result block reads the row of the last planned move. A run needing more rows than the tables hold
// is refused before any pass.
bool RunExceedsTrajectoryTables(const ControllerCommon& cc) {
  if (cc.SIMTIM < 1) return false;
  const int reach = std::max(cc.MAXSS, cc.NM >= 1 ? cc.MOVE_TIMES(cc.NM) : 1);
  return static_cast<long long>(cc.SIMTIM) + reach - 1 > kMaxTrajectoryRows;
}

void ReportError(ControllerCommon& cc, const LibraryContext& ctx, std::int32_t number,
                 const std::string& cause = {}) {
  cc.RESULT_CODE = number;
  WriteErrorReport(ctx, cc.CTRL_NAME, number, cause);
}

// Optimiser code 2: the pre-solve and the optimisation passes leave the plan in MOVE_PLAN. Code 3
// keeps the plan the process-data reader left (restored from the state file, or zero). Returns
// the optimiser's status.
std::int32_t OptimiseMovePlan(ControllerCommon& cc) {
  std::int32_t status = kOptimiserOk;
  if (cc.OPT == 2) {
    PRESOLVE(cc, status);
    BOX_OPTIMIZE(cc, status);
  }
  return status;
}

// Online predict mode without a simulation file: every good MV that is switched on is treated as
// a control handle for the calculation.
void TreatGoodMvsAsHandles(ControllerCommon& cc) {
  for (int i = 1; i <= cc.NMV; ++i) {
    if (cc.MV_QUALITY(i) == "GOOD" && cc.MV_STATUS(i) == "ON  ") cc.MV_MODE(i) = "COMP";
  }
}

// The passes of the run. Returns 0, or the error number of a failed optimisation (the solution
// file then ends where the error struck).
std::int32_t RunPasses(ControllerCommon& cc, const LibraryContext& ctx, std::int32_t mode,
                       const Name8& version, SolutionFile& solution) {
  const std::int32_t keepValues = version == "6.1.1_H " ? 1 : 0;
  for (cc.PASS_NO = 1;; ++cc.PASS_NO) {
    if (cc.RUN_FLAG > 0 && cc.SIMTIM <= 0) TreatGoodMvsAsHandles(cc);
    if (cc.PASS_NO == 1) MAKE_MATRIX_A(cc);
    CALC_RHS(cc, cc.PASS_NO, mode, cc.START_MODE, keepValues);
    SET_WEIGHTS(cc);
    if (cc.PASS_NO == 1) {
      cc.START_MODE = "OPENED  ";
      solution.WriteOpening(cc);
    }
    const std::int32_t status = OptimiseMovePlan(cc);
    if (status >= 2) return 10 + status;
    if (!PredictionAndPlanFinite(cc)) return kErrorNumericFailure;
    SpreadMovePlan(cc);
    const int moves = cc.PASS_NO == cc.SIMTIM ? cc.NM : 1;
    solution.WritePass(cc);
    ForecastCvs(cc, moves);
    ImplementFirstMove(cc);
    SimulateProcessStep(cc);
    if (!PassValuesFinite(cc)) return kErrorNumericFailure;
    WRITE_STATE_FILE(ctx, cc, ControllerFileName(cc.CTRL_NAME, "tvs"));
    if (cc.SIMTIM < 1 || cc.PASS_NO + 1 > cc.SIMTIM) return 0;
  }
}

// The result blocks in plant units: per MV its value after this run's move (taken back online in
// predict mode or with a simulation file), its first move divided by its scale multiplier and its
// value after the last planned move; per CV its bias, its prediction at the end of the horizon and
// its value at the start of the last pass.
void FillResultBlocks(ControllerCommon& cc, std::int32_t mode) {
  const int last = cc.PASS_NO;
  if (mode == 1 && (cc.RUN_FLAG != 0 || cc.SIMTIM >= 1)) {
    for (int i = 1; i <= cc.NMV; ++i) cc.MV_SP(i) = cc.MV_SP(i) - cc.STEP_MOVES(i, 1);
  }
  for (int i = 1; i <= cc.NMV; ++i) {
    const int tag = TagOfMv(cc, i);
    cc.MV_RESULT_BLOCK(i, 1) = PlantValue(cc, tag, cc.MV_SP(i));
    cc.MV_RESULT_BLOCK(i, 2) = cc.STEP_MOVES(i, 1) / cc.TAG_SCALE(tag);
    // A horizon shorter than the last move time ends the trajectory at its last step.
    const int lastMove = std::min(cc.MOVE_TIMES(cc.NM), cc.MAXSS);
    cc.MV_RESULT_BLOCK(i, 3) = PlantValue(cc, tag, cc.MV_TRAJECTORY(i, last + lastMove - 1));
  }
  for (int c = 1; c <= cc.NCV; ++c) {
    const int tag = TagOfCv(cc, c);
    const int end = std::min(last + cc.MAXSS - 1, 2 * cc.MAXSS);
    cc.CV_RESULT_BLOCK(c, 2) = PlantValue(cc, tag, cc.CV_TRAJECTORY(c, end));
    cc.CV_RESULT_BLOCK(c, 1) =
        PlantValue(cc, tag, cc.CV_PV(c) + cc.CV_BIAS(c)) - PlantValue(cc, tag, cc.CV_PV(c));
    cc.CV_RESULT_BLOCK(c, 3) = PlantValue(cc, tag, cc.CV_PV_START(c));
  }
}

// Online, for every platform but "AX": a negative integer at the start of the third record of
// torvedbs.tvx is a stop request. A missing or short file is no stop request.
bool StopRequested(ControllerCommon& cc, const LibraryContext& ctx, const FixedText<2>& platform,
                   std::int32_t mode) {
  if (mode != 1 || platform == "AX") return false;
  const std::optional<std::int32_t> flag = ReadStopFileRunFlag(ctx, cc.CTRL_NAME);
  if (!flag) return false;
  cc.RUN_FLAG = *flag;
  return cc.RUN_FLAG < 0;
}

// Places the files the run collected so far; false when the final values are among those that
// could not be placed.
bool FinalValuesPlaced(const ControllerCommon& cc, const LibraryContext& ctx) {
  if (ctx.outputs == nullptr) return true;
  const std::vector<std::string> failed = ctx.outputs->Place(ctx, cc.CTRL_NAME);
  return std::find(failed.begin(), failed.end(), ControllerFileName(cc.CTRL_NAME, "tvo")) ==
         failed.end();
}

// After success the result blocks take this run's values; when they are not finite, or the final
// values cannot be written, the blocks keep what they held before, as after any failure.
void Tail(ControllerCommon& cc, const LibraryContext& ctx, const FixedText<2>& platform,
          std::int32_t mode) {
  if (StopRequested(cc, ctx, platform, mode)) return;
  if (cc.RESULT_CODE != 0) return;
  const auto mvBlock = cc.MV_RESULT_BLOCK;
  const auto cvBlock = cc.CV_RESULT_BLOCK;
  FillResultBlocks(cc, mode);
  if (!ResultBlocksFinite(cc)) {
    ReportError(cc, ctx, kErrorNumericFailure);
  } else if (!WriteFinalValues(cc, ctx) || !FinalValuesPlaced(cc, ctx)) {
    cc.RESULT_CODE = kErrorResultsNotWritten;
  }
  if (cc.RESULT_CODE != 0) {
    cc.MV_RESULT_BLOCK = mvBlock;
    cc.CV_RESULT_BLOCK = cvBlock;
  }
}

// The name and run flag of the call: on platform "HP" from torvedbs.tvx, else from the call's
// name and command. False, with RESULT_CODE set, when the run must end here.
bool TakeNameAndRunFlag(ControllerCommon& cc, const LibraryContext& ctx,
                        const FixedText<2>& platform) {
  cc.CTRL_NAME = cc.CALL_NAME;
  cc.RUN_FLAG = RunFlagOfCommand(cc.RUN_COMMAND);
  if (platform == "HP") {
    const std::optional<HpRunData> hp = ReadHpRunData(ctx, cc.CALL_NAME, cc.RUN_COMMAND);
    if (!hp) {
      // The call's name still names the error report when it is usable.
      if (IsUsableControllerName(cc.CTRL_NAME)) {
        ReportError(cc, ctx, kErrorCommand);
      } else {
        cc.RESULT_CODE = kErrorCommand;
      }
      return false;
    }
    cc.RUN_FLAG = hp->runFlag;
    cc.CTRL_NAME = hp->name;
    if (cc.RUN_FLAG < 0) {
      cc.RESULT_CODE = kStoppedByRunFlag;
      return false;
    }
  }
  // Every file name is built from the name: one that is empty, names a path or a hidden file
  // could reach files outside the controller's own; no file is written for it.
  if (!IsUsableControllerName(cc.CTRL_NAME)) {
    cc.RESULT_CODE = kErrorCommand;
    return false;
  }
  return true;
}

// The run, with its output files collected in ctx.outputs.
void RunCollectingOutputs(ControllerCommon& cc, const LibraryContext& ctx,
                          const FixedText<2>& platform, std::int32_t mode, std::int32_t interval,
                          const Name8& version) {
  cc.RESULT_CODE = 0;
  if (!TakeNameAndRunFlag(cc, ctx, platform)) return;
  if (!(version == "6.1.1   ") && !(version == "6.1.1_H ")) {
    ReportError(cc, ctx, kErrorVersion);
    return;
  }
  cc.RUN_DATE_TIME = ctx.clock();
  cc.PASS_NO = 1;
  cc.START_MODE_AT_ENTRY = cc.START_MODE;
  if (!IsWorkbenchContinuation(cc, mode)) ClearControllerData(cc);

  std::string refusal;
  std::int32_t error = RunReaders(cc, ctx, mode, interval, &refusal);
  if (error == 0 && RunExceedsTrajectoryTables(cc)) error = kErrorRunTooLong;
  if (error != 0) {
    ReportError(cc, ctx, error, refusal);
    Tail(cc, ctx, platform, mode);
    return;
  }

  WriteInputEcho(cc, ctx);
  SolutionFile solution(ctx.outputs->TakeSpare());
  try {
    error = RunPasses(cc, ctx, mode, version, solution);
  } catch (const textio::NonFiniteNumber&) {
    error = kErrorNumericFailure;  // a number no check above caught, refused by the writer
  }
  if (error == 0) solution.WriteClosing(cc, cc.PASS_NO);
  WriteSolution(cc, ctx, solution);
  if (error != 0) ReportError(cc, ctx, error);
  Tail(cc, ctx, platform, mode);
}

}  // namespace

void RUN_CONTROLLER(ControllerCommon& cc, const LibraryContext& ctx, const FixedText<2>& platform,
                    std::int32_t mode, std::int32_t interval, const Name8& version) {
  // The room of the largest output file (the solution) is kept from call to call and the solution
  // collected in it again: fresh memory of that size costs a page fault per page in every call.
  static std::string room;
  OutputBatch outputs(std::exchange(room, {}));
  LibraryContext collecting = ctx;
  collecting.outputs = &outputs;
  RunCollectingOutputs(cc, collecting, platform, mode, interval, version);
  (void)outputs.Place(collecting, cc.CTRL_NAME);
  room = outputs.TakeSpare();
}

}  // namespace torve::library
