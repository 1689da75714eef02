#pragma once
// Why a run's moves did not reach the plant although the library's call succeeded: the status
// its history record keeps (AbortCode). The library's own statuses are 1 to 20, a call that could
// not be made 21, results that are not finite 22, and a failed pre- or post-process script 30 and
// 40 plus its code; these follow them.

namespace torve::online {

// The run left no results to take: none written, none new, or a result file that could not be
// opened or read.
inline constexpr int ResultsNotTakenStatus = 23;
// The controller's link switch is off: nothing goes to the plant.
inline constexpr int LinkOffStatus = 24;
// The plant's standby switch is on: it takes only the watchdog and the status.
inline constexpr int PlantStandbyStatus = 25;
// The separate link program that carries the link output file to the plant is not running.
inline constexpr int LinkProgramDownStatus = 26;
// The plant values the moves were computed from had passed the input age limit when the moves
// were to be sent.
inline constexpr int PlantValuesTooOldStatus = 27;
// The link did not carry the outputs (a write that failed, a link not started).
inline constexpr int OutputsNotCarriedStatus = 28;
// The controller is not the displayed one, whose moves alone go to the plant.
inline constexpr int NotDisplayedStatus = 29;
// The link input file has not been taken for the short-file limit or longer (short, a last value
// without its line end, text after the last value, never quiet): the moves were computed from
// values the plant no longer stands behind. Follows the script statuses (30 to 49).
inline constexpr int PlantValuesNotTakenStatus = 50;
// A record for a period in which the controller did not run: no run, so no moves.
inline constexpr int NoRunStatus = 51;

}  // namespace torve::online
