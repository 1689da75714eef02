#pragma once
// The library's file services: the names of a controller's files, opening an input file with
// retries (OPEN_WITH_RETRY), replacing an output file with retries, the note that an open failed,
// the three-line header of the library's own files, and the event log of the readers (LOG_EVENT).
//
// Every file is named by its bare name inside the context's folder and found whatever the case of
// its letters; a name holding a folder separator is refused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"

namespace torve::library {

inline constexpr int kOpenTries = 15;
inline constexpr std::chrono::milliseconds kOpenPause{100};
inline constexpr int kLogRecordLength = 128;
inline constexpr int kLogLastRecord = 500;

// "<NAME>.<extension>": the controller name up to its first blank, a dot and the extension
// ("tv1", "log", ...).
std::string ControllerFileName(const Name8& ctrlName, std::string_view extension);

// True when the controller name (up to its first blank) can name files of the current folder: not
// empty, not starting with "." and holding no "/" or NUL.
bool IsUsableControllerName(const Name8& ctrlName);

// The three header lines of the library's files: the name in double quotes at 8 characters, the
// date "yyyy/mm/dd" and the time "hh:mm:ss" with blanks in place of leading zeros, each in double
// quotes.
std::vector<std::string> LibraryHeaderLines(std::string_view name, const DateTime& when);

// Reads the input file `fileName` as lines. A missing file gives nothing at once (an input file is
// never created). A file that exists but cannot be read is tried 15 times in all, 0.1 s apart
// (ctx.wait); after the last failure the note "ERROR - UNABLE TO OPEN FILE: " replaces
// <NAME>.tv8 (named from ctrlName) and nothing is returned.
std::optional<std::vector<std::string>> OPEN_WITH_RETRY(const LibraryContext& ctx,
                                                        const Name8& ctrlName,
                                                        std::string_view fileName);

// Replaces the file `fileName` by `bytes` (created when missing), with the same tries, waits and
// note as OPEN_WITH_RETRY. A reader never sees a half-written file. Returns true when written.
// With ctx.outputs set the bytes are only handed over to it (true, unless the name is refused).
bool WriteWithRetry(const LibraryContext& ctx, const Name8& ctrlName, std::string_view fileName,
                    std::string bytes);

// Writes the open-failure note into <NAME>.tv8: the library header with the current time and the
// line "  ERROR - UNABLE TO OPEN FILE: " followed by the file name in 32 columns. The note is
// written at once; a <NAME>.tv8 collected in ctx.outputs before it is dropped, as the note
// replaces it.
void WriteOpenFailureNote(const LibraryContext& ctx, const Name8& ctrlName,
                          std::string_view fileName);

// Appends an entry to the ring of <NAME>.log: record 1 names the newest entry (2..500, the one
// after 500 is 2; an unreadable or out-of-range record 1 counts as a log without entries); the
// entry holds the current date and time, the 4-character source tag and the first 100 characters
// of `lastRecord`, the file line the reader read last. Records are 128 characters, each followed
// by CR LF. A log that cannot be written is left as it was.
void LOG_EVENT(const LibraryContext& ctx, const Name8& ctrlName, std::string_view sourceTag,
               std::string_view lastRecord);

// The output files of a run, collected by WriteWithRetry and placed together by Place with one
// wait for the disk instead of one per file. The files end as writing them one after another
// would leave them: the last bytes collected for a name win, a file that cannot be placed after
// every try keeps its old content and gets the open-failure note, unless a <NAME>.tv8 collected
// after it replaces that note.
class OutputBatch {
 public:
  // `spare`: room for the bytes of a file, handed out by TakeSpare.
  explicit OutputBatch(std::string spare = {}) : spare_(std::move(spare)) {}

  // Keeps `bytes` as the new content of the bare name `fileName`, in place of any collected before.
  void Collect(std::string_view fileName, std::string bytes);
  // Forgets what was collected for `fileName`.
  void Drop(std::string_view fileName);
  // Places every collected file with WriteWithRetry's tries and notes, and forgets them. Returns
  // the names of the files that could not be placed.
  std::vector<std::string> Place(const LibraryContext& ctx, const Name8& ctrlName);
  // Empty room for the bytes of a file: after Place that of the largest file placed, so that a
  // writer filled again for the next run need not fault in fresh memory.
  std::string TakeSpare() { return std::exchange(spare_, {}); }

 private:
  struct File {
    std::string name;
    std::string bytes;
  };
  std::vector<File> files_;  // in the order of their last collection
  std::string spare_;
};

}  // namespace torve::library
