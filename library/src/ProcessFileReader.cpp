#include <string>

#include "ReaderSession.h"
#include "StateFileRestore.h"
#include "torve/library/ProcessData.h"
#include "torve/library/Transforms.h"
#include "torve/textio/Rounding.h"

namespace torve::library {
namespace {

// A CV or feedforward value against its validity limits: a critical variable must be good, on
// and within them; any other is clamped into them. True when the critical test failed.
bool CheckMeasured(const Word& critical, const Word& quality, const Word& status, float& value,
                   float validHi, float validLo) {
  if (critical == "YES ") {
    return !(quality == "GOOD") || !(status == "ON  ") || value > validHi || value < validLo;
  }
  if (value > validHi) value = validHi;
  if (value < validLo) value = validLo;
  return false;
}

enum class Reading { kOk, kUnreadable };

Reading ReadCvs(ReaderSession& session, ControllerCommon& cc, std::int32_t mode,
                std::int32_t& status) {
  auto& reader = session.reader();
  for (int c = 1; c <= cc.NCV; ++c) {
    std::string name, quality, switchWord;
    double first = 0.0, second = 0.0;
    if (!Ok(reader.Read({{name, 16}, {quality, 4}, {switchWord, 4}})) ||
        !Ok(reader.Read({cc.CV_PV(c), first, second, cc.CV_HOLD(c)}))) {
      return Reading::kUnreadable;
    }
    cc.CV_QUALITY(c) = quality;
    cc.CV_STATUS(c) = switchWord;
    if (mode == 1 && cc.CV_ANALYZER(c) == 1) {
      cc.CV_LAB_BIAS(c) = first;
      cc.CV_LAB_TIME(c) = second;
    } else if (mode == -1) {
      cc.CV_NOISE_BIAS(c) = static_cast<float>(first);
      cc.CV_NOISE_VAR(c) = static_cast<float>(second);
    }
    cc.CV_PV(c) = textio::RoundTo1e5(cc.CV_PV(c));
    if (CheckMeasured(cc.CV_CRITICAL(c), cc.CV_QUALITY(c), cc.CV_STATUS(c), cc.CV_PV(c),
                      cc.CV_VALID_HI(c), cc.CV_VALID_LO(c))) {
      session.Log();
      status = kProcessCriticalBad;
    }
  }
  return Reading::kOk;
}

Reading ReadMvs(ReaderSession& session, ControllerCommon& cc, std::int32_t& status) {
  auto& reader = session.reader();
  int notOnComputer = 0;
  for (int i = 1; i <= cc.NMV; ++i) {
    std::string name, quality, switchWord, mode;
    float dropped = 0.0f;
    if (!Ok(reader.Read({{name, 16}, {quality, 4}, {switchWord, 4}, {mode, 4}})) ||
        !Ok(reader.Read({cc.MV_SP(i), cc.MV_ATW(i), dropped, cc.MV_HOLD(i)}))) {
      return Reading::kUnreadable;
    }
    cc.MV_QUALITY(i) = quality;
    cc.MV_STATUS(i) = switchWord;
    cc.MV_MODE(i) = mode;
    std::int32_t e = 0;
    if (cc.MV_STATUS(i) == "OFF " && cc.MV_MODE(i) == "COMP") e = kProcessNoMvOnComputer;
    if (!(cc.MV_MODE(i) == "COMP")) ++notOnComputer;
    cc.MV_SP(i) = textio::RoundTo1e5(cc.MV_SP(i));
    if (cc.MV_SP(i) > cc.MV_VALID_HI(i) || cc.MV_SP(i) < cc.MV_VALID_LO(i)) e = kProcessCriticalBad;
    if (cc.MV_CRITICAL(i) == "YES " &&
        (!(cc.MV_QUALITY(i) == "GOOD") || !(cc.MV_STATUS(i) == "ON  "))) {
      e = kProcessCriticalBad;
    }
    if (e != 0) {
      session.Log();
      status = e;
    }
  }
  if (notOnComputer == cc.NMV) status = kProcessNoMvOnComputer;
  return Reading::kOk;
}

Reading ReadFfs(ReaderSession& session, ControllerCommon& cc, std::int32_t& status) {
  auto& reader = session.reader();
  for (int f = 1; f <= cc.NFF; ++f) {
    std::string name, quality, switchWord;
    if (!Ok(reader.Read({{name, 16}, {quality, 4}, {switchWord, 4}})) ||
        !Ok(reader.Read({cc.FF_PV(f), cc.FF_NOISE_BIAS(f), cc.FF_NOISE_VAR(f), cc.FF_HOLD(f)}))) {
      return Reading::kUnreadable;
    }
    cc.FF_QUALITY(f) = quality;
    cc.FF_STATUS(f) = switchWord;
    cc.FF_PV(f) = textio::RoundTo1e5(cc.FF_PV(f));
    if (CheckMeasured(cc.FF_CRITICAL(f), cc.FF_QUALITY(f), cc.FF_STATUS(f), cc.FF_PV(f),
                      cc.FF_VALID_HI(f), cc.FF_VALID_LO(f))) {
      session.Log();
      status = kProcessCriticalBad;
    }
  }
  return Reading::kOk;
}

// No restore: held values become the present ones, unless a critical variable is bad.
bool HoldPresentValues(ControllerCommon& cc) {
  for (int c = 1; c <= cc.NCV; ++c) {
    if (!(cc.CV_QUALITY(c) == "GOOD") && cc.CV_CRITICAL(c) == "YES ") return false;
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
    for (int k = 1; k <= cc.MAXSS; ++k) cc.FREE_PRED(c, k) = -1.0E6f;
  }
  for (int v = 1; v <= MoveVariableCount(cc); ++v) cc.MOVE_PLAN(v) = 0.0f;
}

}  // namespace

std::int32_t READ_PROCESS_FILE(const LibraryContext& ctx, ControllerCommon& cc, std::int32_t passNo,
                               std::string_view processFile, std::string_view stateFile,
                               std::int32_t mode, const Name8& startMode,
                               std::int32_t intervalSeconds) {
  if (mode == -1 && passNo > 1) return 0;
  auto lines = OPEN_WITH_RETRY(ctx, cc.CTRL_NAME, processFile);
  if (!lines) return kProcessUnreadable;
  ReaderSession session(ctx, cc.CTRL_NAME, ".TV4", std::move(*lines));
  auto& reader = session.reader();

  std::int32_t status = 0;
  if (!session.Skip(3) || !Ok(reader.Read({cc.SIMNUM, cc.SIMTIM, cc.PRINT, cc.PLOT, cc.OPT}))) {
    session.Log();
    return kProcessUnreadable;
  }
  cc.PLOT = 0;
  cc.PRINT = 3;
  if (cc.OPT != 2 && cc.OPT != 3) status = kProcessBadOptimiserCode;
  if (ReadCvs(session, cc, mode, status) != Reading::kOk ||
      ReadMvs(session, cc, status) != Reading::kOk ||
      ReadFfs(session, cc, status) != Reading::kOk) {
    session.Log();
    return kProcessUnreadable;
  }
  if (XFORM_VALUES(cc) != 0) return kProcessXformFailed;

  if (!(mode == -1 && startMode == "START   ")) {
    switch (RestoreState(ctx, cc, stateFile, mode, intervalSeconds)) {
      case RestoreResult::kRestored:
        return status;
      case RestoreResult::kBrokeOff:
        return kProcessNoHeldValues;
      case RestoreResult::kNotRestored:
        if (!HoldPresentValues(cc)) return kProcessNoHeldValues;
        break;
    }
  }
  StartAfresh(cc);
  return status;
}

}  // namespace torve::library
