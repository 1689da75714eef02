#pragma once
// Whole files as lines of bytes. Every file of the system is single-byte Windows-1252 text; this
// module never decodes it. Lines are read ended by CR LF or LF (a last line without an end counts)
// and are always written ended by CR LF.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torve::textio {

// Splits file bytes into lines without their ends. A line ends at LF, and a CR directly before
// that LF is dropped too; a CR anywhere else stays part of the line. A last line without an end
// is a line; the bytes after a final line end are not an extra empty line, so "A\r\nB" and
// "A\nB\n" both give {"A", "B"} and an empty input gives no lines.
std::vector<std::string> SplitLines(std::string_view bytes);

// Reads the file at `path` and splits it as SplitLines does. Returns nothing when the file
// cannot be opened or read; an existing empty file gives an empty vector.
std::optional<std::vector<std::string>> ReadFileLines(const std::filesystem::path& path);

// Collects the lines of a file to be written, each ended by CR LF. The caller hands Bytes() to
// the file layer, which writes them (replacing a file atomically where that matters).
class LineWriter {
 public:
  LineWriter() = default;
  // Collects into `buffer`, emptied first: a writer filled call after call reuses its room instead
  // of memory the system must supply afresh, page by page.
  explicit LineWriter(std::string buffer) : bytes_(std::move(buffer)) { bytes_.clear(); }

  // Appends one line and its CR LF. `line` must not hold a line end itself.
  void Line(std::string_view line);
  // Appends every line of `lines` in order.
  void Lines(const std::vector<std::string>& lines);
  // Appends `values` as Fw.d fields, `perLine` (at least 1) to a line (one empty line when there
  // are none):
  // the bytes of FormatLines("(<perLine>F<width>.<decimals>)", values), written straight into the
  // buffer. Throws NonFiniteNumber for an infinity or NaN.
  void FixedFields(std::span<const float> values, int perLine, int width, int decimals);
  // Makes room for `bytes` bytes in all, so that a writer that knows about how much it will
  // collect fills one buffer instead of moving its bytes to ever larger ones.
  void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
  // The bytes collected so far.
  const std::string& Bytes() const { return bytes_; }
  // The bytes collected so far, handed over; the writer is left empty.
  std::string Take() { return std::exchange(bytes_, {}); }

 private:
  std::string bytes_;
};

// The lines joined, each ended by CR LF (an empty vector gives no bytes).
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace torve::textio
