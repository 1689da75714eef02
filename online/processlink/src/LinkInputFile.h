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
  Incomplete,  // short, damaged, not yet quiet or with text after its values: looked at again
  Short,       // still not taken 5 s or more after a look first did not take it
  Complete,    // every value read
};

// Whether the values asked for are the file's whole layout, so that nothing may follow them, or
// its first values only (another controller's file, whose layout is its own).
enum class InputLayout { Whole, FirstValues };

struct InputFileResult {
  InputFileRead outcome = InputFileRead::None;
  online::FileVersionSlot time;  // the date-time of the file chosen; none when there is none
  std::filesystem::path file{};  // the file read, when it was
  std::string reason{};          // why a Short file was not taken, said after its path
};

// Whether a file not taken is to be looked at again soon: within 5 s of the first look that did
// not take it.
bool RecheckDue(const InputFileLooks& looks);

// While a recheck is due, how soon the look is to come: when a look can next tell more of the
// version last seen, in place or put aside by a rename (InputFileLooks::SeenVersion::tellsMoreAt:
// half a second after a look that counts, or just after the file system's clock has passed the
// last possible write of a version seen too soon), at least PastTheWriteMargin; LookAgainDelay
// when no version is seen whole. Nothing when no recheck is due.
std::optional<std::chrono::milliseconds> RecheckIn(const InputFileLooks& looks);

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
// inside it); a file with anything but line ends after its last value is not taken either, when
// `values` is its whole layout (InputLayout::Whole). A
// file is read through one opening and taken only when that opening finds it the same version
// (size, time and file number) before and after the read, and either it is a new file put in
// place whole (another file number than at the last look, with no value missing, and its change
// time after its latest possible write: nothing written to it since the rename), or it is quiet:
// its time LookAgainDelay (0.5 s) or more before now, a time without a fraction of a second
// counting as the end of its second, or a look made after the version's last possible write (by
// the clock of the file's own file system) and a look that long after it found the same version
// and text (ProvesQuiet; also when that file has since been renamed over: it is read again through
// the opening an earlier look held, and its values are taken);
// a file missing optional values, or whose time lies ahead of the clock, is taken only on that
// second look. A file not taken is never waited for (a wait would hold the window and the control
// cycle): it is Incomplete and looked at again soon (RecheckDue, RecheckIn); one still not taken at
// a look 5 s or more after a look first did not take it (`looks`, the entry's, kept between passes)
// is Short, noted in FileEofText with " Incomplete DDE File - ", the path and the reason, until one
// is taken. `values` keeps what it held unless the read completes; a file older than the data age
// limit is no data. The header's date and time of a file taken go into the displayed
// controller's FileDate and FileTime.
InputFileResult ReadLinkInputFile(online::OnlineState& state, int entry, std::span<float> values,
                                  int firstOptional, InputLayout layout, InputFileLooks& looks);

}  // namespace torve::processlink
