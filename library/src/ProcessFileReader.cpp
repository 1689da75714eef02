/*
 * Reads the process-data file into the data area, checks each variable, converts the values into
 * model units and sets up the held values and predictions for the run. The three Take functions
 * run in the order CVs, MVs, feedforwards and share one status, in which a later finding replaces
 * an earlier one. The checks need plant units and so come before XFORM_VALUES; restoring or
 * holding values comes after it and works in model units. A finding in the status does not stop
 * the reading, while an unreadable file, a failed conversion or missing held values end it at
 * once.
 */
#include <string>
#include <variant>

#include "ForeignFile.h"
#include "NameTable.h"
#include "StateFileRestore.h"
#include "torve/common/ProcessDataLines.h"
#include "torve/library/LibraryFiles.h"
#include "torve/library/ProcessData.h"
#include "torve/library/Transforms.h"
#include "torve/textio/Rounding.h"

namespace torve::library {
namespace {

// A CV or feedforward value against its validity limits: a critical variable must be good, on
// and within them; any other is clamped into them. True when the critical test failed.
bool CheckMeasured(const Word& critical, const Word& quality, const Word& status, float& value,
                   float validHi, float validLo) {
  // A critical value is tested but left as it is; for any other the quality and status are ignored
  // and only the value is clamped.
  if (critical == "YES ") {
    return !(quality == "GOOD") || !(status == "ON  ") || value > validHi || value < validLo;
  }
  if (value > validHi) value = validHi;
  if (value < validLo) value = validLo;
  return false;
}

// The process-data file's lines, each variable's two lines after the four of the header and the
// run line: the event-log entry of a finding names the variable's values line.
class ProcessLines {
 public:
  ProcessLines(const LibraryContext& ctx, const ControllerCommon& cc,
               const std::vector<std::string>& lines)
      : ctx_(ctx), cc_(cc), lines_(lines) {}

  // Logs the values line of the n-th variable (1-based over CVs, MVs and feedforwards).
  void LogVariable(int n) const {
    // Index 4 is the run line, so variable 1 starts at index 5. With two CVs, the first MV is n =
    // 3 and its line is at index 9.
    const std::size_t at = static_cast<std::size_t>(3 + 2 * n);
    LOG_EVENT(ctx_, cc_.CTRL_NAME, ".TV4", at < lines_.size() ? lines_[at] : std::string());
  }

 private:
  const LibraryContext& ctx_;
  const ControllerCommon& cc_;
  const std::vector<std::string>& lines_;
};

void TakeCvs(const common::ProcessDataFileItems& items, const ProcessLines& lines,
             ControllerCommon& cc, std::int32_t mode, std::int32_t& status) {
  for (int c = 1; c <= cc.NCV; ++c) {
    // Relies on a successful reading having filled a record for each variable in the name table.
    const common::CvProcessRecord& r = *items.Cv[c];
    cc.CV_QUALITY(c) = r.quality;
    cc.CV_STATUS(c) = r.status;
    cc.CV_PV(c) = r.value;
    cc.CV_HOLD(c) = r.fourth;
    // The second and third items have two meanings: laboratory bias and time for an analyzer CV in
    // mode 1, noise bias and variance in mode -1. Otherwise they are not taken.
    if (mode == 1 && cc.CV_ANALYZER(c) == 1) {
      cc.CV_LAB_BIAS(c) = r.second;
      cc.CV_LAB_TIME(c) = r.third;
    } else if (mode == -1) {
      cc.CV_NOISE_BIAS(c) = static_cast<float>(r.second);
      cc.CV_NOISE_VAR(c) = static_cast<float>(r.third);
    }
    // Rounded before the check, so that the limits are compared with the value the controller goes
    // on to use.
    cc.CV_PV(c) = textio::RoundTo1e5(cc.CV_PV(c));
    if (CheckMeasured(cc.CV_CRITICAL(c), cc.CV_QUALITY(c), cc.CV_STATUS(c), cc.CV_PV(c),
                      cc.CV_VALID_HI(c), cc.CV_VALID_LO(c))) {
      lines.LogVariable(c);
      status = kProcessCriticalBad;
    }
  }
}

void TakeMvs(const common::ProcessDataFileItems& items, const ProcessLines& lines,
             ControllerCommon& cc, std::int32_t& status) {
  int notOnComputer = 0;
  for (int i = 1; i <= cc.NMV; ++i) {
    const common::MvProcessRecord& r = *items.Mv[i];
    cc.MV_QUALITY(i) = r.quality;
    cc.MV_STATUS(i) = r.status;
    cc.MV_MODE(i) = r.mode;
    cc.MV_SP(i) = r.setpoint;
    cc.MV_ATW(i) = r.antiWindup;
    cc.MV_HOLD(i) = r.previous;
    // The tests run from weakest to strongest: a later one overwrites e, so an MV that is off but
    // in "COMP" and also outside its validity limits counts as critically bad.
    std::int32_t e = 0;
    if (cc.MV_STATUS(i) == "OFF " && cc.MV_MODE(i) == "COMP") e = kProcessNoMvOnComputer;
    if (!(cc.MV_MODE(i) == "COMP")) ++notOnComputer;
    cc.MV_SP(i) = textio::RoundTo1e5(cc.MV_SP(i));
    // Unlike a CV or feedforward, a setpoint outside its validity limits is never clamped; it
    // fails even when the MV is not critical.
    if (cc.MV_SP(i) > cc.MV_VALID_HI(i) || cc.MV_SP(i) < cc.MV_VALID_LO(i)) e = kProcessCriticalBad;
    if (cc.MV_CRITICAL(i) == "YES " &&
        (!(cc.MV_QUALITY(i) == "GOOD") || !(cc.MV_STATUS(i) == "ON  "))) {
      e = kProcessCriticalBad;
    }
    if (e != 0) {
      lines.LogVariable(cc.NCV + i);
      status = e;
    }
  }
  // Replaces whatever the CVs and single MVs reported, and also holds when there are no MVs at
  // all. A bad critical feedforward, checked afterwards, can still replace it.
  if (notOnComputer == cc.NMV) status = kProcessNoMvOnComputer;
}

void TakeFfs(const common::ProcessDataFileItems& items, const ProcessLines& lines,
             ControllerCommon& cc, std::int32_t& status) {
  for (int f = 1; f <= cc.NFF; ++f) {
    const common::DvProcessRecord& r = *items.Dv[f];
    cc.FF_QUALITY(f) = r.quality;
    cc.FF_STATUS(f) = r.status;
    cc.FF_PV(f) = r.values[0];
    cc.FF_NOISE_BIAS(f) = r.values[1];
    cc.FF_NOISE_VAR(f) = r.values[2];
    cc.FF_HOLD(f) = r.values[3];
    cc.FF_PV(f) = textio::RoundTo1e5(cc.FF_PV(f));
    if (CheckMeasured(cc.FF_CRITICAL(f), cc.FF_QUALITY(f), cc.FF_STATUS(f), cc.FF_PV(f),
                      cc.FF_VALID_HI(f), cc.FF_VALID_LO(f))) {
      lines.LogVariable(cc.NCV + cc.NMV + f);
      status = kProcessCriticalBad;
    }
  }
}

// No restore: held values become the present ones, unless a critical variable is bad.
bool HoldPresentValues(ControllerCommon& cc) {
  for (int c = 1; c <= cc.NCV; ++c) {
    // Only the quality counts here, not the status. A false return leaves the variables before
    // this one already changed, so the caller must give up the run.
    if (!(cc.CV_QUALITY(c) == "GOOD") && cc.CV_CRITICAL(c) == "YES ") return false;
    // Overwrites the held value read from the file, which would otherwise stay in use.
    cc.CV_HOLD(c) = cc.CV_PV(c);
    cc.CV_LAB_BIAS_OLD(c) = cc.CV_LAB_BIAS(c);
    cc.CV_LAB_TIME_OLD(c) = cc.CV_LAB_TIME(c);
  }
  for (int i = 1; i <= cc.NMV; ++i) {
    if (!(cc.MV_QUALITY(i) == "GOOD") && cc.MV_CRITICAL(i) == "YES ") return false;
    cc.MV_HOLD(i) = cc.MV_SP(i);
  }
  for (int f = 1; f <= cc.NFF; ++f) {
    if (!(cc.FF_QUALITY(f) == "GOOD") && cc.FF_CRITICAL(f) == "YES ") return false;
    cc.FF_HOLD(f) = cc.FF_PV(f);
  }
  return true;
}

// Start afresh: predictions marked as not yet initialised, no planned moves.
void StartAfresh(ControllerCommon& cc) {
  for (int c = 1; c <= cc.NCV; ++c) {
    cc.CV_BIAS(c) = 0.0f;
    // Fills only the horizon in use, so MAXSS must already be set, as READ_MODEL_FILE does.
    for (int k = 1; k <= cc.MAXSS; ++k) cc.FREE_PRED(c, k) = -1.0E6f;
  }
  for (int v = 1; v <= MoveVariableCount(cc); ++v) cc.MOVE_PLAN(v) = 0.0f;
}

}  // namespace

std::int32_t READ_PROCESS_FILE(const LibraryContext& ctx, ControllerCommon& cc, std::int32_t passNo,
                               std::string_view processFile, std::string_view stateFile,
                               std::int32_t mode, const Name8& startMode,
                               std::int32_t intervalSeconds, std::string* refusalText) {
  // In mode -1 the file is read on the first pass only; later passes keep what the data area
  // holds.
  if (mode == -1 && passNo > 1) return 0;
  const auto lines = OPEN_WITH_RETRY(ctx, cc.CTRL_NAME, processFile);
  if (!lines) return kProcessUnreadable;
  if (RefusedAsEmpty(ctx, cc, processFile, *lines, ".TV4", refusalText) ||
      RefusedAsForeign(ctx, cc, processFile, *lines, common::ProcessDataFileControllerName(*lines),
                       ".TV4", refusalText)) {
    return kProcessUnreadable;
  }
  // Every record in the tag file's order under its exact name, every item checked: a file the
  // workbench or the online program refuses is refused here too, naming its line and item.
  auto read = common::ReadProcessDataLines(std::string(processFile), *lines, NameTableOf(cc),
                                           common::BlockOrder::InTableOrder);
  if (const auto* refusal = std::get_if<common::LineRefusal>(&read)) {
    // The refusal counts lines from 1. A line number of 0 would wrap to a huge index, which the
    // bounds test below turns into an empty log entry.
    const std::size_t at = refusal->line - 1;
    LOG_EVENT(ctx, cc.CTRL_NAME, ".TV4", at < lines->size() ? (*lines)[at] : std::string());
    if (refusalText) *refusalText = refusal->Text();
    return kProcessUnreadable;
  }
  const auto& items = std::get<common::ProcessDataFileItems>(read);
  std::int32_t status = 0;
  cc.SIMNUM = items.runLine[0];
  cc.SIMTIM = items.runLine[1];
  cc.OPT = items.runLine[4];
  cc.PLOT = 0;
  cc.PRINT = 3;
  // A wrong code does not stop the reading, and a finding on a variable below may replace it.
  if (cc.OPT != 2 && cc.OPT != 3) status = kProcessBadOptimiserCode;
  const ProcessLines logged(ctx, cc, *lines);
  TakeCvs(items, logged, cc, mode, status);
  TakeMvs(items, logged, cc, status);
  TakeFfs(items, logged, cc, status);
  // A failed conversion hides any status found so far.
  if (XFORM_VALUES(cc) != 0) return kProcessXformFailed;

  // A fresh start in mode -1 skips both the restore and HoldPresentValues, so the held values from
  // the file stay.
  if (!(mode == -1 && startMode == "START   ")) {
    switch (RestoreState(ctx, cc, stateFile, mode, intervalSeconds)) {
      case RestoreResult::kRestored:
        // Returns before StartAfresh, which would overwrite CV_BIAS, FREE_PRED and MOVE_PLAN.
        return status;
      case RestoreResult::kBrokeOff:
        return kProcessNoHeldValues;
      case RestoreResult::kNotRestored:
        if (!HoldPresentValues(cc)) return kProcessNoHeldValues;
        // Leaves the switch and goes on to StartAfresh: the values are held, but there are no
        // earlier predictions or moves to build on.
        break;
    }
  }
  StartAfresh(cc);
  return status;
}

}  // namespace torve::library
