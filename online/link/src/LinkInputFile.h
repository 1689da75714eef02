#pragma once
// The link input file <CTRL>.in (with its previous copy <CTRL>.in0) that a separate link program
// writes: the controller name, the date and time of the values in double quotes, then one value
// per link index. Fields are separated by line ends or commas.

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>

#include "torve/online/OnlineState.h"

namespace torve::processlink {

enum class InputFileRead {
  None,        // neither file exists, or the newer is too old: no data
  Unopened,    // both files kept failing to open
  Incomplete,  // short or damaged, first seen so: nothing taken, looked at again next pass
  Short,       // still short or damaged 5 s or more after it was first seen so
  Complete,    // every value read
};

struct InputFileResult {
  InputFileRead outcome = InputFileRead::None;
  online::FileVersionSlot time;  // the date-time of the file chosen; none when there is none
  std::filesystem::path file{};  // the file read, when it was
};

// When the entry's file was first seen short or damaged, in the monotonic time; none while it
// is complete or missing.
using ShortSince = std::optional<std::chrono::steady_clock::time_point>;

// Whether a file first seen short `shortSince` is still to be looked at again before it is given
// up.
bool RecheckDue(const ShortSince& shortSince);

// Whole seconds from `then` to `now`, each taken to its second first.
long long AgeSeconds(std::chrono::system_clock::time_point then,
                     std::chrono::system_clock::time_point now);

// Seconds after which the values of queue entry `entry` are too old to be used: three link
// periods, the run period and 5 s.
long long DataAgeLimitSeconds(const online::OnlineState& state, int entry);

// Reads queue entry `entry`'s file into values[1..values.size() - 1]. Values from index
// `firstOptional` on may be missing at the end of the file and then read 0; a missing earlier
// value or a field that is no number makes the file short. A short file is never waited for (a
// wait would hold the window and the control cycle): it is Incomplete until it has been short
// since (`shortSince`, the entry's, kept between passes) 5 s or more, then Short, noted in
// FileEofText with " Incomplete DDE File - " and the path, until a complete one is read. `values`
// keeps what it held unless the read completes; a file older than the data age limit is no data.
// The header's date and time go into the displayed controller's FileDate and FileTime.
InputFileResult ReadLinkInputFile(online::OnlineState& state, int entry, std::span<float> values,
                                  int firstOptional, ShortSince& shortSince);

}  // namespace torve::processlink
