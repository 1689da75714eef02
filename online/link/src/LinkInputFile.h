#pragma once
// The link input file <CTRL>.in (with its previous copy <CTRL>.in0) that a separate link program
// writes: the controller name, the date and time of the values in double quotes, then one value
// per link index. Fields are separated by line ends or commas.

#include <chrono>
#include <span>

#include "torve/online/OnlineState.h"

namespace torve::processlink {

enum class InputFileRead {
  None,      // neither file exists, or the newer is too old: no data
  Unopened,  // both files kept failing to open
  Short,     // still short or damaged after the pass's waits ran out
  Complete,  // every value read
};

struct InputFileResult {
  InputFileRead outcome = InputFileRead::None;
  online::FileVersionSlot time;  // the date-time of the file chosen; none when there is none
};

// Whole seconds from `then` to `now`, each taken to its second first.
long long AgeSeconds(std::chrono::system_clock::time_point then,
                     std::chrono::system_clock::time_point now);

// Seconds after which the values of queue entry `entry` are too old to be used: three link
// periods, the run period and 5 s.
long long DataAgeLimitSeconds(const online::OnlineState& state, int entry);

// Reads queue entry `entry`'s file into values[1..values.size() - 1]. Values from index
// `firstOptional` on may be missing at the end of the file and then read 0; a missing earlier
// value or a field that is no number makes the file short: it is read again after 0.5 s while
// the pass's waiting total `waited` (shared by every entry of one pass) stays at most 5 s, and
// given up with FileEofText " Incomplete DDE File - " and the path. `values` keeps what it held
// unless the read completes; a file older than the data age limit is no data. The header's date and
// time go into the displayed controller's FileDate and FileTime.
InputFileResult ReadLinkInputFile(online::OnlineState& state, int entry, std::span<float> values,
                                  int firstOptional, float& waited);

}  // namespace torve::processlink
