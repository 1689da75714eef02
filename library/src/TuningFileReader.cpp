/*
 * Loads a tuning file into the controller's common data and returns a status, 0 when nothing was
 * found wrong. The lines are opened, screened and parsed first, and a refusal at any of these
 * stages returns before Fill copies a value. The copied values are then checked and adjusted in
 * place, the limits are converted, and the moves are tested last. Nothing is rolled back after
 * Fill, so a nonzero status can come with newly loaded values.
 */
#include "torve/library/TuningFileReader.h"

#include <string>
#include <variant>

#include "ForeignFile.h"
#include "NameTable.h"
#include "torve/common/RunFinding.h"
#include "torve/common/TuningLines.h"
#include "torve/library/LibraryFiles.h"
#include "torve/library/Transforms.h"
#include "torve/library/TuningChecks.h"

namespace torve::library {
namespace {

// The numbers are not a ranking: a later finding overwrites an earlier one, so kNoMoves replaces
// kUnreadable, and either replaces kCheckFailed.
constexpr std::int32_t kCheckFailed = 1;
constexpr std::int32_t kNoMoves = 2;
constexpr std::int32_t kUnreadable = 3;

// The lines before the first CV's block: the version line, the header and the trajectory.
constexpr int kLinesBeforeBlocks = 4 + 15;

// NCV, NMV, NFF and STEPS_PER_MIN must already be set in `cc`, since they bound the loops and
// scale the times.
void Fill(const common::TuningFileItems& items, ControllerCommon& cc) {
  const common::TuningData& t = items.tuning;
  for (int k = 1; k <= 15; ++k) {
    const std::int32_t steps = TrajectorySteps(items.storedTimes[k], cc.STEPS_PER_MIN);
    // Each of the 15 file entries fills two neighbouring slots of the 30: entry 3 sets slots 5 and
    // 6.
    cc.TRAJ_TIME(2 * k - 1) = cc.TRAJ_TIME(2 * k) = steps;
    cc.TRAJ_PENALTY(2 * k - 1) = cc.TRAJ_PENALTY(2 * k) = t.TrajectoryPenalty[k];
  }
  for (int c = 1; c <= cc.NCV; ++c) {
    const common::CvTuning& cv = t.Cv[c];
    cc.CV_CRITICAL(c) = cv.CvCritical;
    cc.CV_RESET(c) = cv.CvResetFlag;
    cc.CV_VALID_HI(c) = cv.CvValidHigh;
    cc.CV_VALID_LO(c) = cv.CvValidLow;
    cc.CV_HIHI(c) = cv.CvTargetHighHigh;
    cc.CV_LOLO(c) = cv.CvTargetLowLow;
    cc.CV_HI(c) = cv.CvTargetHigh;
    cc.CV_LO(c) = cv.CvTargetLow;
    cc.CV_PEN_HIHI(c) = cv.CvPenaltyHighHigh;
    cc.CV_PEN_LOLO(c) = cv.CvPenaltyLowLow;
    cc.CV_PEN_HI(c) = cv.CvPenaltyHigh;
    cc.CV_PEN_LO(c) = cv.CvPenaltyLow;
    cc.CV_PEN_RAMP(c) = cv.CvPenaltyRamp;
    cc.CV_MAXDEV_HI(c) = cv.CvMaxDevHigh;
    cc.CV_MAXDEV_LO(c) = cv.CvMaxDevLow;
  }
  for (int i = 1; i <= cc.NMV; ++i) {
    const common::MvTuning& mv = t.Mv[i];
    cc.MV_CRITICAL(i) = mv.MvCritical;
    cc.MV_REST_POINT(i) = mv.MvRestPoint;
    cc.MV_VALID_HI(i) = mv.MvValidHigh;
    cc.MV_VALID_LO(i) = mv.MvValidLow;
    cc.MV_HI(i) = mv.MvLimitHigh;
    cc.MV_LO(i) = mv.MvLimitLow;
    cc.MV_MOVE_SIZE(i) = mv.MvMoveSize;
    cc.MV_MOVE_PENALTY(i) = mv.MvMovePenalty;
    cc.MV_MOVE_COST(i) = mv.MvMoveCost;
    cc.MV_REST_VALUE(i) = mv.MvRestValue;
    cc.MV_ACTION(i) = mv.MvAction;
  }
  for (int f = 1; f <= cc.NFF; ++f) {
    const common::DvTuning& dv = t.Dv[f];
    cc.FF_CRITICAL(f) = dv.DvCritical;
    cc.FF_VALID_HI(f) = dv.DvValidHigh;
    cc.FF_VALID_LO(f) = dv.DvValidLow;
  }
  cc.SOLN_PASS = t.SolutionPass;
  cc.MOVE_SUP_TYPE = t.MoveSuppressionType;
}

// Checks `count` variables with `check`; each that fails writes an entry naming its values line
// (the line `firstValuesLine` + 2 (n - 1)) and sets the check status.
template <typename Check>
void CheckVariables(const LibraryContext& ctx, const ControllerCommon& cc,
                    const std::vector<std::string>& lines, int count, int firstValuesLine,
                    Check check, std::int32_t& status) {
  for (int n = 1; n <= count; ++n) {
    if (!check(n)) continue;
    LOG_EVENT(ctx, cc.CTRL_NAME, ".TV3",
              lines[static_cast<std::size_t>(firstValuesLine + 2 * (n - 1) - 1)]);
    status = kCheckFailed;
  }
}

}  // namespace

// `refusalText` may be null. It is not written when the open fails or when the only finding is
// kCheckFailed, which is reported through the log alone.
std::int32_t READ_TUNING_FILE(const LibraryContext& ctx, ControllerCommon& cc,
                              std::string_view tuningFile, std::string* refusalText) {
  const auto lines = OPEN_WITH_RETRY(ctx, cc.CTRL_NAME, tuningFile);
  if (!lines) return kUnreadable;
  // The empty test comes first, and its short circuit keeps the controller name from being looked
  // up in an empty file.
  if (RefusedAsEmpty(ctx, cc, tuningFile, *lines, ".TV3", refusalText) ||
      RefusedAsForeign(ctx, cc, tuningFile, *lines, common::TuningFileControllerName(*lines),
                       ".TV3", refusalText)) {
    return kUnreadable;
  }
  // The library reads the current layout only, every block in the tag file's order; the model
  // horizon only shapes defaults, which a file taken here never keeps for its trajectory.
  const common::TagTable names = NameTableOf(cc);
  auto read = common::ReadTuningLines(std::string(tuningFile), *lines, names, 1,
                                      common::BlockOrder::InTableOrder);
  if (const auto* items = std::get_if<common::TuningFileItems>(&read);
      items && items->layout != common::TuningLayout::Current) {
    read = common::LineRefusal{std::string(tuningFile), 1, 0,
                               "Is Not The Version Line " + std::string(common::TuningVersion)};
  }
  if (const auto* refusal = std::get_if<common::LineRefusal>(&read)) {
    const std::size_t at = refusal->line - 1;
    // A refusal may name a line past the end of the file; an empty string is then logged instead
    // of reading outside the vector.
    LOG_EVENT(ctx, cc.CTRL_NAME, ".TV3", at < lines->size() ? (*lines)[at] : std::string());
    if (refusalText) *refusalText = refusal->Text();
    return kUnreadable;
  }
  const common::TuningFileItems& items = std::get<common::TuningFileItems>(read);
  Fill(items, cc);

  std::int32_t status = 0;
  const int firstCv = kLinesBeforeBlocks + 2;
  const int firstMv = firstCv + 2 * cc.NCV;
  const int firstFf = firstMv + 2 * cc.NMV;
  CheckVariables(
      ctx, cc, *lines, cc.NCV, firstCv, [&](int c) { return CheckCvTuning(cc, c); }, status);
  CheckVariables(
      ctx, cc, *lines, cc.NMV, firstMv, [&](int i) { return CheckMvTuning(cc, i); }, status);
  CheckVariables(
      ctx, cc, *lines, cc.NFF, firstFf, [&](int f) { return CheckFfTuning(cc, f); }, status);

  // Runs after the checks so that it works on the limits they adjusted.
  if (XFORM_LIMITS(cc) != 0) status = kUnreadable;
  bool anyMove = false;
  // One MV with a positive move size is enough; with no MVs at all the result is kNoMoves.
  for (int i = 1; i <= cc.NMV; ++i) anyMove = anyMove || cc.MV_MOVE_SIZE(i) > 0.0f;
  if (!anyMove) status = kNoMoves;
  // The conversion's failures and the want of moves are what every program finds in the file
  // before it runs it: the error report says the finding the programs say.
  if (status == kUnreadable || status == kNoMoves) {
    // `items.tuning` still holds the values as read from the file, without the adjustments the
    // checks made in `cc`.
    const auto finding = common::TuningRunFinding(std::string(tuningFile), names, items.tuning);
    if (finding && refusalText) *refusalText = finding->Text();
  }
  return status;
}

}  // namespace torve::library
