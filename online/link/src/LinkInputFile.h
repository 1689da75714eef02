#pragma once
// The link input file <CTRL>.in (with its previous copy <CTRL>.in0) that a separate link program
// writes: the controller name, the date and time of the values in double quotes, then one value
// per link index. Fields are separated by line ends or commas.

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>

#include "torve/online/OnlineState.h"
#include "torve/processlink/LinkState.h"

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

// Whether a file seen short is still to be looked at again before it is given up.
bool RecheckDue(const InputFileLooks& looks);

// Whole seconds from `then` to `now`, each taken to its second first.
long long AgeSeconds(std::chrono::system_clock::time_point then,
                     std::chrono::system_clock::time_point now);

// Seconds after which the values of queue entry `entry` are too old to be used: three link
// periods, the run period and 5 s.
long long DataAgeLimitSeconds(const online::OnlineState& state, int entry);

// Reads queue entry `entry`'s file into values[1..values.size() - 1]. Values from index
// `firstOptional` on may be missing at the end of the file and then read 0; a missing earlier
// value or a field that is no number makes the file short. A file its writer may still be
// writing in place (its last value taken without a line end behind it, or optional values
// missing) is taken only when a look 0.5 s or more after the first finds the same version of it
// (size, time and file number); until then it counts as short. A short file is never waited for
// (a wait would hold the window and the control cycle): it is Incomplete until it has been short
// since (`looks`, the entry's, kept between passes) 5 s or more, then Short, noted in
// FileEofText with " Incomplete DDE File - " and the path, until a complete one is read. `values`
// keeps what it held unless the read completes; a file older than the data age limit is no data.
// The header's date and time go into the displayed controller's FileDate and FileTime.
InputFileResult ReadLinkInputFile(online::OnlineState& state, int entry, std::span<float> values,
                                  int firstOptional, InputFileLooks& looks);

}  // namespace torve::processlink
