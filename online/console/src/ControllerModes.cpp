#include "torve/console/ControllerModes.h"

#include <algorithm>
#include <charconv>

#include "torve/common/Text.h"
#include "torve/textio/Rounding.h"

namespace torve::console {

std::string ModeFromFlags(int startFlag, int countdown, int predictFlag) {
  std::string mode = "OFF";
  if (countdown > 0 || startFlag > 0) mode = predictFlag == 1 ? "PREDICT" : "ON";
  return common::FixedWidth(mode, ModeWidth);
}

void UpdateControllerModes(online::OnlineState& state) {
  for (int i = 1; i <= state.QueueCount; ++i) {
    state.ControllerMode[i] =
        ModeFromFlags(state.QueueStartFlag[i], state.QueueCountdown[i], state.QueuePredictFlag[i]);
  }
}

std::string ModeOf(const online::OnlineState& state, int entry) {
  return common::TrimRight(state.ControllerMode[entry]);
}

namespace {

void SetFlags(online::OnlineState& state, int entry, int start, int countdown, int predict) {
  state.QueueStartFlag[entry] = start;
  state.QueueCountdown[entry] = countdown;
  state.QueuePredictFlag[entry] = predict;
  state.ControllerMode[entry] = ModeFromFlags(start, countdown, predict);
}

}  // namespace

void RequestPredictStart(online::OnlineState& state, int entry) {
  SetFlags(state, entry, 1, 0, 1);
}

void PredictFromRunning(online::OnlineState& state, int entry) {
  SetFlags(state, entry, 0, state.QueuePeriod[entry], 1);
}

void TurnOn(online::OnlineState& state, int entry) {
  if (state.QueueStartFlag[entry] == 1) {
    SetFlags(state, entry, 1, 0, 0);
  } else {
    SetFlags(state, entry, 0, state.QueueCountdown[entry], 0);
  }
}

void RequestStop(online::OnlineState& state, int entry) {
  SetFlags(state, entry, -1, 0, 1);
}

std::optional<int> ParseRunFrequency(std::string_view text, int linkPeriod) {
  const std::string trimmed = common::Trim(text);
  const char* first = trimmed.data();
  const char* last = first + trimmed.size();
  if (first != last && *first == '+') ++first;
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (trimmed.empty() || error != std::errc{} || end != last) return std::nullopt;
  const std::optional<std::int16_t> rounded = textio::RoundHalfEvenToInt16(value);
  if (!rounded || *rounded > MaximumRunFrequency || *rounded < linkPeriod) return std::nullopt;
  return *rounded;
}

int SuggestedLinkPeriodFor(int runFrequency) {
  const int third = textio::RoundHalfEvenToInt16(runFrequency / 3.0).value_or(0);
  return std::max(third, MinimumLinkPeriod);
}

}  // namespace torve::console
