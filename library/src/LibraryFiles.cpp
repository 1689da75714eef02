/*
 * Reads and writes the controller's files in the context's folder, trying again when a file cannot
 * be opened. A read gives lines or nothing; a write goes to disk at once or, when the context has
 * an output batch, waits there until Place writes the whole set. An open that fails for good
 * leaves a note in <NAME>.tv8, and LOG_EVENT keeps a ring of fixed-length records in <NAME>.log.
 */
#include "torve/library/LibraryFiles.h"

#include <algorithm>
#include <utility>

#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/fs/Retry.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/EditFormat.h"
#include "torve/textio/Lines.h"
#include "torve/textio/NumberText.h"

namespace torve::library {
namespace {

// A bare file name: not empty, no folder part, not "." or "..", no NUL.
bool IsBareName(std::string_view name) {
  // The length 2 is needed: without it the view would end before the NUL and only the slash would
  // be looked for.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

fs::RetryPlan OpenPlan() {
  fs::RetryPlan plan;
  plan.attempts = kOpenTries;
  plan.pause = kOpenPause;
  return plan;
}

std::string Padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

// The name up to its first blank: the base of every controller file name.
std::string_view BaseName(const Name8& ctrlName) {
  const std::string_view name = ctrlName.View();
  // Without a blank, find gives npos and the whole name is taken; "UNIT1   " gives "UNIT1".
  return name.substr(0, name.find(' '));
}

}  // namespace

std::string ControllerFileName(const Name8& ctrlName, std::string_view extension) {
  std::string name(BaseName(ctrlName));
  name += '.';
  name += extension;
  return name;
}

bool IsUsableControllerName(const Name8& ctrlName) {
  const std::string_view base = BaseName(ctrlName);
  // An empty base would give a name such as ".tv8", and a slash would lead out of the folder.
  return !base.empty() && base.front() != '.' &&
         base.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::vector<std::string> LibraryHeaderLines(std::string_view name, const DateTime& when) {
  return textio::LibraryFileHeader(name, when);
}

std::optional<std::vector<std::string>> OPEN_WITH_RETRY(const LibraryContext& ctx,
                                                        const Name8& ctrlName,
                                                        std::string_view fileName) {
  if (!IsBareName(fileName)) return std::nullopt;
  const auto found = fs::FindFile(ctx.folder / std::string(fileName));
  // A missing file leaves no note; only a file that exists but cannot be read does. The caller
  // gets nullopt in both cases.
  if (!found) return std::nullopt;
  auto bytes = fs::ReadFileWithRetries(*found, OpenPlan(), ctx.wait);
  if (!bytes.ok()) {
    WriteOpenFailureNote(ctx, ctrlName, fileName);
    return std::nullopt;
  }
  return textio::SplitLines(bytes.value());
}

bool WriteWithRetry(const LibraryContext& ctx, const Name8& ctrlName, std::string_view fileName,
                    std::string bytes) {
  if (!IsBareName(fileName)) return false;
  // With a batch, true means only that the bytes were collected; a failure to write them shows up
  // later in the list Place returns.
  if (ctx.outputs != nullptr) {
    ctx.outputs->Collect(fileName, std::move(bytes));
    return true;
  }
  const auto path = fs::NameForWriting(ctx.folder / std::string(fileName));
  if (fs::ReplaceFileWithRetries(path, bytes, OpenPlan(), ctx.wait).ok()) return true;
  WriteOpenFailureNote(ctx, ctrlName, fileName);
  return false;
}

void WriteOpenFailureNote(const LibraryContext& ctx, const Name8& ctrlName,
                          std::string_view fileName) {
  if (!IsUsableControllerName(ctrlName)) return;
  std::vector<std::string> lines = LibraryHeaderLines(ctrlName.View(), ctx.clock());
  lines.push_back("  ERROR - UNABLE TO OPEN FILE: " + Padded(fileName, 32));
  const std::string noteFile = ControllerFileName(ctrlName, "tv8");
  // The note goes to disk at once, even with a batch. A collected <NAME>.tv8 is dropped, or Place
  // would later write it over the note.
  if (ctx.outputs != nullptr) ctx.outputs->Drop(noteFile);
  (void)fs::ReplaceFile(fs::NameForWriting(ctx.folder / noteFile), textio::JoinLines(lines));
}

void OutputBatch::Collect(std::string_view fileName, std::string bytes) {
  // A later output of the same name replaces the earlier one and moves to the end, so Place sees
  // each name once, in the order of the last writes.
  Drop(fileName);
  files_.push_back(File{std::string(fileName), std::move(bytes)});
}

void OutputBatch::Drop(std::string_view fileName) {
  std::erase_if(files_, [&](const File& file) { return file.name == fileName; });
}

std::vector<std::string> OutputBatch::Place(const LibraryContext& ctx, const Name8& ctrlName) {
  // Empties the batch first, so it can collect again whatever the outcome of this placing.
  std::vector<File> files = std::exchange(files_, {});
  std::vector<fs::FileReplacement> replacements;
  for (const File& file : files) {
    replacements.push_back({fs::NameForWriting(ctx.folder / file.name), file.bytes});
  }
  const std::vector<fs::Status> placed =
      fs::ReplaceFilesWithRetries(replacements, OpenPlan(), ctx.wait);

  // Written one after another, every failure would have noted itself in <NAME>.tv8 and every
  // later <NAME>.tv8 replaced that note: only the last failure's note can remain.
  const std::string noteFile = ControllerFileName(ctrlName, "tv8");
  std::vector<std::string> failed;
  const File* note = nullptr;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!placed[i].ok()) {
      failed.push_back(files[i].name);
      note = &files[i];
    } else if (files[i].name == noteFile) {
      // With the order A, <NAME>.tv8, B, a failure of A alone leaves no note, since the placed
      // <NAME>.tv8 would have replaced it; a failure of B does leave one.
      note = nullptr;
    }
  }
  if (note != nullptr) WriteOpenFailureNote(ctx, ctrlName, note->name);
  for (File& file : files) {
    // Keeps the largest buffer; the clear below drops its text but not its capacity.
    if (file.bytes.capacity() > spare_.capacity()) spare_ = std::move(file.bytes);
  }
  spare_.clear();
  return failed;
}

void LOG_EVENT(const LibraryContext& ctx, const Name8& ctrlName, std::string_view sourceTag,
               std::string_view lastRecord) {
  const auto path = fs::NameForWriting(ctx.folder / ControllerFileName(ctrlName, "log"));
  std::vector<std::string> records;
  if (auto bytes = fs::ReadFile(path); bytes.ok()) records = textio::SplitLines(bytes.value());

  // Record 1 names the newest entry; anything that does not name one of 2..499 starts again at 2.
  int next = 2;
  if (!records.empty()) {
    // Only the first four characters count, the width in which EditI writes the number below.
    // After the last record the ring goes back to record 2 and overwrites the oldest entries.
    const auto newest = textio::ParseInteger(records[0].substr(0, 4));
    if (newest && *newest >= 2 && *newest < kLogLastRecord) next = *newest + 1;
  }
  // Record numbers start at 1 and the vector at 0: with 7 as the newest, next is 8, the log needs
  // at least 8 records, and the entry goes to index 7.
  if (records.size() < static_cast<std::size_t>(next)) records.resize(next);
  for (std::string& r : records) r = Padded(r, kLogRecordLength);

  records[0] = Padded(textio::EditI(next, 4), kLogRecordLength);
  const DateTime t = ctx.clock();
  const auto entry =
      textio::FormatLines("(I4,'/',I2,'/',I2,1X,I2,':',I2,':',I2,'; ',A4,': ',A100,1X)",
                          {int{t.year}, int{t.month}, int{t.day}, int{t.hour}, int{t.minute},
                           int{t.second}, Padded(sourceTag, 4), Padded(lastRecord, 100)});
  records[static_cast<std::size_t>(next - 1)] = Padded(entry.front(), kLogRecordLength);
  (void)fs::ReplaceFile(path, textio::JoinLines(records));
}

}  // namespace torve::library
