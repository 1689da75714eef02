#pragma once
// The link input file <CTRL>.in (with its previous copy <CTRL>.in0) that a separate link program
// writes: the controller name, the date and time of the values in double quotes, then one value
// per link index. Fields are separated by line ends or commas.

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "torve/online/OnlineState.h"
#include "torve/processlink/LinkState.h"

namespace torve::processlink {

enum class InputFileRead {
  None,        // neither file exists, or the newer is too old: no data
  Unopened,    // both files kept failing to open
  Incomplete,  // short, damaged or not yet quiet: nothing taken, looked at again
  Short,       // still short or damaged 5 s or more after it was first seen so
  Complete,    // every value read
};

struct InputFileResult {
  InputFileRead outcome = InputFileRead::None;
  online::FileVersionSlot time;  // the date-time of the file chosen; none when there is none
  std::filesystem::path file{};  // the file read, when it was
  std::string reason{};          // of a Short file, said after its path; may be empty
};

// Whether a file not taken is to be looked at again soon: within 5 s of when it was first seen
// short, or first seen whole but not quiet.
bool RecheckDue(const InputFileLooks& looks);

// Whole seconds from `then` to `now`, each taken to its second first.
long long AgeSeconds(std::chrono::system_clock::time_point then,
                     std::chrono::system_clock::time_point now);

// Seconds after which the values of queue entry `entry` are too old to be used: three link
// periods, the run period and 5 s.
long long DataAgeLimitSeconds(const online::OnlineState& state, int entry);

// Reads queue entry `entry`'s file into values[1..values.size() - 1]. Values from index
// `firstOptional` on may be missing at the end of the file and then read 0; a missing earlier
// value or a field that is no number makes the file short, and so does a last value without its
// line end, however long the file stays so (its writer may still be writing it, or have died
// inside it). A file is taken only when it is the same version (size, time and file number) before
// and after its read, and quiet: its time LookAgainDelay (0.5 s) or more before now, or a look that
// long before found the same version and text; a file missing optional values is taken only on
// that second look. A file not taken is never waited for (a wait would hold the window and the
// control cycle): it is Incomplete and looked at again soon (RecheckDue), and one still short at a
// look 5 s or more after it was first seen short (`looks`, the entry's, kept between passes) is
// Short, noted in FileEofText with " Incomplete DDE File - ", the path and the reason, until a
// complete one is read. `values` keeps what it held unless the read completes; a file older than
// the data age limit is no data. The header's date and time of a file taken go into the displayed
// controller's FileDate and FileTime.
InputFileResult ReadLinkInputFile(online::OnlineState& state, int entry, std::span<float> values,
                                  int firstOptional, InputFileLooks& looks);

}  // namespace torve::processlink
