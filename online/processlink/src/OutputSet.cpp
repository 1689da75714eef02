#include "OutputSet.h"

#include <algorithm>
#include <cmath>

#include "torve/common/Text.h"
#include "torve/online/ResultTables.h"
#include "torve/textio/NumberText.h"

namespace torve::processlink {
namespace {

bool IsBlank(const std::string& text) {
  return common::TrimRight(text).empty();
}

const OutputSlot NotWritten{SlotKind::NotWritten, 0, {}};

// An infinity or NaN (a failed result, a script's division by zero) is never written.
OutputSlot Single(float value) {
  if (!std::isfinite(value)) return NotWritten;
  return {SlotKind::Single, value, {}};
}

OutputSlot Code(int code) {
  return {SlotKind::Code, static_cast<float>(code), {}};
}

// Whether a new setpoint may go to the plant: within the MV's limits, or between its present
// setpoint and the limits, since the controller brings an MV that stands outside them back by at
// most its move size per run. The limits are widened by the rounding that the unit transforms and
// the six decimals of the results file may add (1E-5 of their size and 1E-6).
bool SetpointWithinLimits(float setpoint, const common::MvTuning& limits, float present) {
  if (!std::isfinite(setpoint)) return false;
  const double low = std::min<double>(limits.MvLimitLow, present);
  const double high = std::max<double>(limits.MvLimitHigh, present);
  const double slack = 1e-6 + 1e-5 * std::max(std::fabs(low), std::fabs(high));
  return setpoint >= low - slack && setpoint <= high + slack;
}

// The acknowledgement of the request the MV last received: the first request code equal to it.
OutputSlot Acknowledgement(const DcsTagConfig& c, int request, bool live) {
  if (!live) return NotWritten;
  for (int k = 1; k <= CodeCount; ++k) {
    if (c.InitRequestCodes[k] != request) continue;
    return c.InitAckCodes[k] == -99 ? NotWritten : Code(c.InitAckCodes[k]);
  }
  return NotWritten;
}

// Step `time` + 1 of a trajectory; a step beyond the trajectories is not written.
OutputSlot PredictionSlot(const online::PredictionTable& table, int variable, int time) {
  const int step = time + 1;
  if (step < 1 || step > online::MaxPredictionStep) return NotWritten;
  return Single(table(variable, step));
}

void AddPredictions(const online::OnlineState& state, const DcsTagConfig& c,
                    std::vector<OutputSlot>& set) {
  const online::ControllerContext& ctx = state.Displayed();
  const int count = PredictionPoints * (1 + ctx.Tags.NumMV + ctx.Tags.NumCV);
  if (state.DownloadPredictions != -1) {
    set.insert(set.end(), count, NotWritten);
    return;
  }
  for (int k = 1; k <= PredictionPoints; ++k)
    set.push_back({SlotKind::PredictionTime, static_cast<float>(c.PredictionTimes[k]), {}});
  for (int i = 1; i <= ctx.Tags.NumMV; ++i)
    for (int k = 1; k <= PredictionPoints; ++k)
      set.push_back(PredictionSlot(ctx.Prediction.PredMvValue, i, c.PredictionTimes[k]));
  for (int j = 1; j <= ctx.Tags.NumCV; ++j)
    for (int k = 1; k <= PredictionPoints; ++k)
      set.push_back(PredictionSlot(ctx.Prediction.PredCvValue, j, c.PredictionTimes[k]));
}

}  // namespace

int WatchdogValue(const LinkState& link) {
  return link.Config.WatchdogOption == "ALT " && link.WatchdogEcho == 1 ? 0 : 1;
}

std::string ProgramVersionText() {
  const std::string full = TORVE_VERSION;  // "major.minor.revision"
  const std::size_t dot = full.find('.');
  std::string text = full.substr(0, dot + 1);
  for (char ch : full.substr(dot + 1))
    if (ch != '.') text += ch;
  return text;
}

std::vector<OutputSlot> BuildOutputSet(const online::OnlineState& state, const LinkState& link,
                                       const PlantMessage& message, bool forOutputFile) {
  const DcsTagConfig& c = link.Config;
  const online::ControllerContext& ctx = state.Displayed();
  const int entry = state.Queue.Index();
  const bool controlling = common::TrimRight(state.RunSettings.Mode(entry)) == "ON";
  const bool handshake = c.LoopHandshake == "YES ";
  const online::SolverResults& results = ctx.Results;

  std::vector<OutputSlot> set{{SlotKind::Watchdog, static_cast<float>(WatchdogValue(link)), {}},
                              {SlotKind::Status, static_cast<float>(message.status), {}},
                              Single(message.serviceFactor)};
  for (int i = 1; i <= ctx.Tags.NumMV; ++i) {
    const bool live = controlling && ctx.Process.Mv[i].MvMode == "COMP";
    if (handshake) set.push_back(Acknowledgement(c, link.MvInitRequest[i], live));
    set.push_back(Single(results.MvSteadyState[i]));
    set.push_back(Single(results.MvLastMove[i]));
    const bool newSetpoint = live && state.SolverStatus[entry] <= 0 &&
                             SetpointWithinLimits(results.MvNewSetpoint[i], ctx.Tuning.Mv[i],
                                                  ctx.Process.Mv[i].MvSetpointInitial);
    set.push_back(newSetpoint ? Single(results.MvNewSetpoint[i]) : NotWritten);
    if (handshake)
      set.push_back(newSetpoint && c.HandshakeCode != -99 ? Code(c.HandshakeCode) : NotWritten);
  }
  for (int j = 1; j <= ctx.Tags.NumCV; ++j) {
    set.push_back(Single(results.CvPredError[j]));
    set.push_back(Single(results.CvModelValue[j]));
    set.push_back(Single(results.CvSteadyState[j]));
  }
  if (!IsBlank(c.PredictionTimeTag)) AddPredictions(state, c, set);
  if (!IsBlank(c.VersionTags[1])) {
    const std::string version = ProgramVersionText();
    set.push_back({SlotKind::ProgramVersion, textio::ParseFloat(version).value_or(0.0f), version});
  }
  if (forOutputFile && !IsBlank(c.VersionTags[2]))
    set.push_back({SlotKind::LinkVersion, 0, link.LinkClientVersion});
  // The lab update switch is the plant's to set: its slot carries nothing.
  if (!IsBlank(c.LabUpdateSwitchTag)) set.push_back(NotWritten);
  const int misc = std::clamp(c.MiscTagCount, 0, MaxMiscTags);
  for (int m = 1; m <= misc; ++m) {
    const std::string& entryText = c.MiscTagList[m];
    if (entryText.size() >= 2 && entryText.compare(entryText.size() - 2, 2, ",W") == 0)
      set.push_back(Single(state.MiscTags.Value(m)));
  }
  if (!message.results) std::fill(set.begin() + 3, set.end(), NotWritten);
  return set;
}

}  // namespace torve::processlink
