#pragma once
// The modes of the queued controllers and the rules the main window's buttons and run-frequency
// box follow: a controller's mode is derived from its three queue flags, and each button asks the
// queue for a change of only those flags (QueueRequests.h), which it takes as the queue is written;
// the scheduler acts on them at its next pass.

#include <optional>
#include <string>
#include <string_view>

#include "torve/online/OnlineState.h"

namespace torve::console {

inline constexpr int ModeWidth = 8;
inline constexpr int MaximumRunFrequency = 240;
inline constexpr int MinimumLinkPeriod = 5;

// "OFF", "PREDICT" or "ON" padded to 8 characters: OFF while neither the start flag nor the
// countdown is positive, else PREDICT with the predict flag 1 and ON without it.
std::string ModeFromFlags(int startFlag, int countdown, int predictFlag);
// Shows the modes of entries 1..Queue.Count() as their flags give them.
void UpdateControllerModes(online::OnlineState& state);
// The mode of `entry` without its trailing blanks.
std::string ModeOf(const online::OnlineState& state, int entry);

// The flags each change leaves on `entry`: each asks the queue, writes the queue (which takes the
// request and puts it in the file) and shows the mode derived from the flags.
// A start request in PREDICT (start 1, countdown 0, predict 1).
void RequestPredictStart(online::OnlineState& state, int entry);
// PREDICT on a running controller: no start request, the next run one full period away.
void PredictFromRunning(online::OnlineState& state, int entry);
// PREDICT to ON: a pending start request stays with its countdown cleared; otherwise the start
// flag is cleared and the countdown kept; predict flag 0.
void TurnOn(online::OnlineState& state, int entry);
// A stop request (start -1, countdown 0, predict 1); the scheduler's next pass clears it.
void RequestStop(online::OnlineState& state, int entry);

// The run period typed in the run-frequency box, rounded to whole seconds (halves to even), when
// it is a number from `linkPeriod` to 240; nothing otherwise.
std::optional<int> ParseRunFrequency(std::string_view text, int linkPeriod);
// A third of the run period, rounded (halves to even), at least 5 s.
int SuggestedLinkPeriodFor(int runFrequency);

}  // namespace torve::console
