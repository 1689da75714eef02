#include "torve/library/TuningFileReader.h"

#include <string>

#include "ReaderSession.h"
#include "torve/library/Transforms.h"
#include "torve/library/TuningChecks.h"

namespace torve::library {
namespace {

constexpr std::int32_t kCheckFailed = 1;
constexpr std::int32_t kNoMoves = 2;
constexpr std::int32_t kUnreadable = 3;

bool ReadTrajectory(textio::FreeFormatReader& reader, ControllerCommon& cc) {
  for (int k = 1; k <= 15; ++k) {
    std::int32_t minutes = 0;
    float penalty = 0.0f;
    if (!Ok(reader.Read({minutes, penalty}))) return false;
    const std::int32_t steps = TrajectorySteps(minutes, cc.STEPS_PER_MIN);
    cc.TRAJ_TIME(2 * k - 1) = cc.TRAJ_TIME(2 * k) = steps;
    cc.TRAJ_PENALTY(2 * k - 1) = cc.TRAJ_PENALTY(2 * k) = penalty;
  }
  return true;
}

bool ReadCv(textio::FreeFormatReader& reader, ControllerCommon& cc, int c) {
  std::string name, critical;
  std::int32_t reset = 0;
  if (!Ok(reader.Read({{name, 16}, {critical, 4}, reset}))) return false;
  cc.CV_CRITICAL(c) = critical;
  cc.CV_RESET(c) = reset;
  return Ok(
      reader.Read({cc.CV_VALID_HI(c), cc.CV_VALID_LO(c), cc.CV_HIHI(c), cc.CV_LOLO(c), cc.CV_HI(c),
                   cc.CV_LO(c), cc.CV_PEN_HIHI(c), cc.CV_PEN_LOLO(c), cc.CV_PEN_HI(c),
                   cc.CV_PEN_LO(c), cc.CV_PEN_RAMP(c), cc.CV_MAXDEV_HI(c), cc.CV_MAXDEV_LO(c)}));
}

bool ReadMv(textio::FreeFormatReader& reader, ControllerCommon& cc, int i) {
  std::string name, critical, restPoint;
  if (!Ok(reader.Read({{name, 16}, {critical, 4}, {restPoint, 4}}))) return false;
  cc.MV_CRITICAL(i) = critical;
  cc.MV_REST_POINT(i) = restPoint;
  return Ok(reader.Read({cc.MV_VALID_HI(i), cc.MV_VALID_LO(i), cc.MV_HI(i), cc.MV_LO(i),
                         cc.MV_MOVE_SIZE(i), cc.MV_MOVE_PENALTY(i), cc.MV_MOVE_COST(i),
                         cc.MV_REST_VALUE(i), cc.MV_ACTION(i)}));
}

bool ReadFf(textio::FreeFormatReader& reader, ControllerCommon& cc, int f) {
  std::string name, critical;
  if (!Ok(reader.Read({{name, 16}, {critical, 4}}))) return false;
  cc.FF_CRITICAL(f) = critical;
  return Ok(reader.Read({cc.FF_VALID_HI(f), cc.FF_VALID_LO(f)}));
}

// Reads `count` variables in turn with `read` and checks each with `check`. A record that cannot
// be read writes an entry and stops the reading (false); each variable that fails its check writes
// an entry and sets the check status, and reading goes on.
template <typename Read, typename Check>
bool ReadVariables(ReaderSession& session, int count, Read read, Check check,
                   std::int32_t& status) {
  for (int n = 1; n <= count; ++n) {
    if (!read(n)) {
      session.Log();
      return false;
    }
    if (check(n)) {
      session.Log();
      status = kCheckFailed;
    }
  }
  return true;
}

// "SOLUTION PASS = " and "MOVE SUP TYPE = ": each a text and an integer; the first that cannot
// be read ends the reading and leaves the defaults of what is not yet read.
void ReadSettings(textio::FreeFormatReader& reader, ControllerCommon& cc) {
  cc.SOLN_PASS = 1;
  cc.MOVE_SUP_TYPE = -1;
  for (std::int32_t* setting : {&cc.SOLN_PASS, &cc.MOVE_SUP_TYPE}) {
    std::string label;
    std::int32_t value = 0;
    if (!Ok(reader.Read({{label, 16}, value}))) return;
    *setting = value;
  }
}

}  // namespace

std::int32_t READ_TUNING_FILE(const LibraryContext& ctx, ControllerCommon& cc,
                              std::string_view tuningFile) {
  auto lines = OPEN_WITH_RETRY(ctx, cc.CTRL_NAME, tuningFile);
  if (!lines) return kUnreadable;
  ReaderSession session(ctx, cc.CTRL_NAME, ".TV3", std::move(*lines));
  auto& reader = session.reader();
  if (!session.Skip(4) || !ReadTrajectory(reader, cc)) {
    session.Log();
    return kUnreadable;
  }
  std::int32_t status = 0;
  const bool complete = ReadVariables(
                            session, cc.NCV, [&](int c) { return ReadCv(reader, cc, c); },
                            [&](int c) { return CheckCvTuning(cc, c); }, status) &&
                        ReadVariables(
                            session, cc.NMV, [&](int i) { return ReadMv(reader, cc, i); },
                            [&](int i) { return CheckMvTuning(cc, i); }, status) &&
                        ReadVariables(
                            session, cc.NFF, [&](int f) { return ReadFf(reader, cc, f); },
                            [&](int f) { return CheckFfTuning(cc, f); }, status);
  if (!complete) return kUnreadable;
  ReadSettings(reader, cc);

  if (XFORM_LIMITS(cc) != 0) status = kUnreadable;
  bool anyMove = false;
  for (int i = 1; i <= cc.NMV; ++i) anyMove = anyMove || cc.MV_MOVE_SIZE(i) > 0.0f;
  if (!anyMove) status = kNoMoves;
  return status;
}

}  // namespace torve::library
