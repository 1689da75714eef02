/*
 * Derives a controller's mode from the flags of its queue line and passes start, predict and stop
 * requests to the queue. Each request takes the same path: it is posted, the queue is written, and
 * the mode is worked out again from the flags. The mode shown thus follows the queue and not the
 * request. The two period functions stand apart and change no state.
 */
#include "torve/console/ControllerModes.h"

#include <algorithm>
#include <charconv>

#include "torve/common/Text.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/RunSettings.h"
#include "torve/textio/Rounding.h"

namespace torve::console {

// A countdown alone is enough to leave OFF: start 0, countdown 3 and predict 1 give PREDICT. The
// predict flag without a start or countdown stays OFF. The result is padded to ModeWidth, so
// comparisons should use ModeOf, which trims it.
std::string ModeFromFlags(int startFlag, int countdown, int predictFlag) {
  std::string mode = "OFF";
  if (countdown > 0 || startFlag > 0) mode = predictFlag == 1 ? "PREDICT" : "ON";
  return common::FixedWidth(mode, ModeWidth);
}

namespace {

// The entry's mode as its queue line now stands.
void ShowMode(online::OnlineState& state, int entry) {
  online::ShowMode(state, entry,
                   ModeFromFlags(state.Queue.StartFlag(entry), state.Queue.Countdown(entry),
                                 state.Queue.PredictFlag(entry)));
}

// Posts the entry's request to the queue, writes the queue, which takes it, and shows the mode its
// flags then give.
template <class Ask>
void AskQueue(online::OnlineState& state, int entry, Ask ask) {
  ask(state.Requests.Queue);
  online::WriteOnlineQueue(state);
  ShowMode(state, entry);
}

}  // namespace

void UpdateControllerModes(online::OnlineState& state) {
  for (int i = 1; i <= state.Queue.Count(); ++i) ShowMode(state, i);
}

std::string ModeOf(const online::OnlineState& state, int entry) {
  return common::TrimRight(state.RunSettings.Mode(entry));
}

void RequestPredictStart(online::OnlineState& state, int entry) {
  AskQueue(state, entry, [entry](online::QueueRequests& queue) { queue.AskPredictStart(entry); });
}

void PredictFromRunning(online::OnlineState& state, int entry) {
  AskQueue(state, entry,
           [entry](online::QueueRequests& queue) { queue.AskPredictFromRunning(entry); });
}

void TurnOn(online::OnlineState& state, int entry) {
  AskQueue(state, entry, [entry](online::QueueRequests& queue) { queue.AskControl(entry); });
}

void RequestStop(online::OnlineState& state, int entry) {
  AskQueue(state, entry, [entry](online::QueueRequests& queue) { queue.AskStop(entry); });
}

// Empty text, text after the number and values outside linkPeriod to MaximumRunFrequency all give
// no value. Halves round to the even number, so "12.5" becomes 12 before the range is checked.
std::optional<int> ParseRunFrequency(std::string_view text, int linkPeriod) {
  const std::string trimmed = common::Trim(text);
  const char* first = trimmed.data();
  const char* last = first + trimmed.size();
  // std::from_chars does not accept a leading plus sign.
  if (first != last && *first == '+') ++first;
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (trimmed.empty() || error != std::errc{} || end != last) return std::nullopt;
  const std::optional<std::int16_t> rounded = textio::RoundHalfEvenToInt16(value);
  if (!rounded || *rounded > MaximumRunFrequency || *rounded < linkPeriod) return std::nullopt;
  return *rounded;
}

// A third of the run frequency, so 100 gives 33. A smaller third, or one that does not fit 16
// bits, becomes MinimumLinkPeriod.
int SuggestedLinkPeriodFor(int runFrequency) {
  const int third = textio::RoundHalfEvenToInt16(runFrequency / 3.0).value_or(0);
  return std::max(third, MinimumLinkPeriod);
}

}  // namespace torve::console
