#pragma once
// One free-format reading of a controller file by a library reader (internal): the reader over
// the file's lines, and the event-log entry that names the line the reader stopped in.

#include <string>
#include <string_view>
#include <vector>

#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"
#include "torve/library/LibraryFiles.h"
#include "torve/textio/FreeFormatReader.h"

namespace torve::library {

class ReaderSession {
 public:
  ReaderSession(const LibraryContext& ctx, const Name8& ctrlName, std::string_view sourceTag,
                std::vector<std::string> lines)
      : ctx_(ctx),
        ctrlName_(ctrlName),
        sourceTag_(sourceTag),
        lines_(lines),
        reader_(std::move(lines)) {}

  textio::FreeFormatReader& reader() { return reader_; }
  const std::vector<std::string>& Lines() const { return lines_; }

  // True when every record left holds nothing but blanks: the file has ended for a reader that
  // reads records until the end.
  bool OnlyBlankRecordsLeft() const {
    for (std::size_t i = reader_.RecordIndex(); i < lines_.size(); ++i) {
      if (lines_[i].find_first_not_of(" \t\r") != std::string::npos) return false;
    }
    return true;
  }

  // Skips `count` records; false when the file ends first.
  bool Skip(int count) {
    for (int n = 0; n < count; ++n) {
      if (reader_.SkipRecord() != textio::ReadResult::kOk) return false;
    }
    return true;
  }

  // Writes the reader's event-log entry with the line last read.
  void Log() const { LOG_EVENT(ctx_, ctrlName_, sourceTag_, reader_.LastRecord()); }
  // Writes the reader's event-log entry with `text`, a refusal that names its line.
  void Log(std::string_view text) const { LOG_EVENT(ctx_, ctrlName_, sourceTag_, text); }

 private:
  const LibraryContext& ctx_;
  Name8 ctrlName_;
  std::string sourceTag_;
  std::vector<std::string> lines_;
  textio::FreeFormatReader reader_;
};

inline bool Ok(textio::ReadResult r) {
  return r == textio::ReadResult::kOk;
}

// Position (1-based) of `name` among names(1..count), 0 when absent.
template <typename Table>
int FindName(const Table& names, int count, const Name16& name) {
  for (int i = 1; i <= count; ++i) {
    if (names(i) == name) return i;
  }
  return 0;
}

}  // namespace torve::library
