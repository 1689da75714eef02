/*
 * Appends dated lines to a log that starts afresh when it reaches its line limit, adds text to a
 * debug file, and writes snapshots of float values with the one before kept beside them. The log's
 * paths, name, switch and line count share one mutex, which Log holds through its file work, so
 * that lines from several threads stay whole and the count stays right. The log is opened and
 * closed for each line; the debug file and the snapshots use neither the mutex nor the switch.
 */
#include "torve/linklib/LinkDiagnostics.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "Printf.h"
#include "torve/fs/Files.h"
#include "torve/linklib/LinkConstants.h"

namespace torve::linklib {
namespace {

// The quotes are part of the text. The width is a minimum, so 2024, 3, 7 gives "2024/03/07" with a
// four-digit year.
std::string QuotedDate(const LocalTime& t) {
  return Printf("\"%02d/%02d/%02d\"", t.year, t.month, t.day);
}

std::string QuotedTime(const LocalTime& t) {
  return Printf("\"%02d:%02d:%02d\"", t.hour, t.minute, t.second);
}

// A file that cannot be opened counts as 0 lines; a last line without a newline counts as one.
std::int64_t CountLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::int64_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

}  // namespace

LocalTime ToLocalTime(std::int64_t wallTimeMs) {
  std::time_t seconds = static_cast<std::time_t>(wallTimeMs / 1000);
  // Division rounds toward zero, which is a second late before 1970: -1500 ms gives -1, and this
  // step makes it -2.
  if (wallTimeMs < 0 && wallTimeMs % 1000 != 0) --seconds;
  std::tm parts{};
  if (localtime_r(&seconds, &parts) == nullptr) return {};
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

LinkDiagnostics::LinkDiagnostics() {
  SetFolder({});
}

bool LinkDiagnostics::Enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

void LinkDiagnostics::SetEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
}

void LinkDiagnostics::SetName(const std::string& name) {
  std::lock_guard lock(mutex_);
  name_ = name;
}

void LinkDiagnostics::SetFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(mutex_);
  std::filesystem::path log = folder / kLogFile;
  // The same path keeps its count, so setting it again costs no new reading of the file.
  if (log == log_) return;
  log_ = std::move(log);
  previous_ = folder / kLogPreviousFile;
  counted_ = false;
}

void LinkDiagnostics::Log(const std::string& text, const LocalTime& when) {
  std::lock_guard lock(mutex_);
  if (!enabled_) return;
  if (!counted_) {
    lineCount_ = CountLines(log_);
    counted_ = true;
  }
  if (lineCount_ >= kLogMostLines) SetAside();
  const std::string line =
      text + ", " + name_ + ", " + QuotedDate(when) + ", " + QuotedTime(when) + "\n";
  bool written = false;
  if (std::FILE* log = std::fopen(log_.c_str(), "a")) {
    written = std::fwrite(line.data(), 1, line.size(), log) == line.size();
    // The close comes first so that it runs even after a short write; it also flushes, so a full
    // disk may show only here.
    written = std::fclose(log) == 0 && written;
  }
  // Text that begins with a newline takes two lines, a blank one and its own.
  if (written) lineCount_ += (!text.empty() && text.front() == '\n') ? 2 : 1;
}

// Renames the full log to the previous one (replacing it), so that the next line begins a new
// log: nothing written is ever copied. A log that cannot be renamed grows on.
void LinkDiagnostics::SetAside() {
  // After a failed rename the count stays at the limit, so the next Log tries again.
  if (std::rename(log_.c_str(), previous_.c_str()) == 0) lineCount_ = 0;
}

std::int32_t LinkDiagnostics::Debug(const char* text) {
  std::FILE* file = std::fopen(kDebugFile, "a");
  if (file == nullptr) return -1;
  const bool written = std::fprintf(file, "%s\n", text != nullptr ? text : "") >= 0;
  return std::fclose(file) == 0 && written ? 0 : -1;
}

bool LinkDiagnostics::WriteSnapshot(const std::filesystem::path& base, const std::string& name,
                                    const LocalTime& when, std::span<const float> values) {
  std::string bytes = name + "\n" + QuotedDate(when) + "\n" + QuotedTime(when) + "\n";
  for (float value : values) bytes += Printf("%8.4f\n", static_cast<double>(value));

  std::filesystem::path current = base;
  current += ".in";
  std::filesystem::path previous = base;
  previous += ".in0";
  std::error_code ignored;
  // Errors are ignored here because the first snapshot has nothing to remove or rename.
  std::filesystem::remove(previous, ignored);
  std::filesystem::rename(current, previous, ignored);
  const fs::Status written = fs::ReplaceFile(current, bytes);
  if (written.ok()) return true;
  // A missing folder is no snapshot this time, not a failed one.
  const fs::ErrorKind kind = written.error().kind;
  return kind == fs::ErrorKind::NotFound || kind == fs::ErrorKind::BadName;
}

}  // namespace torve::linklib
