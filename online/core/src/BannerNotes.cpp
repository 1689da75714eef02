#include "torve/online/BannerNotes.h"

#include <string_view>

#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"

namespace torve::online {
namespace {

constexpr std::string_view WritePrefix = "write: ";

// True when `subject` is the write of a file in `folder`, spelled exactly so.
bool WritesIn(const std::string& subject, const std::filesystem::path& folder) {
  return subject.starts_with(WritePrefix) &&
         std::filesystem::path(subject.substr(WritePrefix.size())).parent_path() == folder;
}

// True when `subject` is the write of a file in the folder of controller `name`: the folder its
// files are written in, spelled as on disk, compared exactly. Names are told apart as the queue
// tells them apart, so a controller queued under a name that differs only in case ("a" beside
// "A") in a folder of its own keeps its notes when the other goes.
bool WritesInFolderOf(const OnlineState& state, const std::string& subject,
                      const std::string& name) {
  return WritesIn(subject, fs::NameForWriting(state.StartUp().OnlineDir / name));
}

}  // namespace

void HoldBannerNote(OnlineState& state, const std::string& subject, const std::string& text) {
  state.BannerNotes[subject] = text;
}

bool HoldsBannerNote(const OnlineState& state, const std::string& subject) {
  return state.BannerNotes.contains(subject);
}

void EndBannerNote(OnlineState& state, const std::string& subject) {
  state.BannerNotes.erase(subject);
}

void EndControllerNotes(OnlineState& state, const std::string& name) {
  const std::string trimmed = common::TrimRight(name);
  std::erase_if(state.BannerNotes, [&](const auto& note) {
    const std::string& subject = note.first;
    return subject == HistorySubject(trimmed) || subject == MovesSubject(trimmed) ||
           WritesInFolderOf(state, subject, trimmed);
  });
}

void EndWriteNotesIn(OnlineState& state, const std::filesystem::path& folder) {
  std::erase_if(state.BannerNotes, [&](const auto& note) { return WritesIn(note.first, folder); });
}

std::string BannerText(const OnlineState& state) {
  std::string text;
  const auto add = [&text](const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += " | ";
    text += part;
  };
  for (const auto& [subject, note] : state.BannerNotes) add(note);
  add(state.Diagnostics.AlarmMessage());
  return text;
}

std::vector<std::string> BannerNoteLines(const OnlineState& state) {
  std::vector<std::string> lines;
  for (const auto& [subject, note] : state.BannerNotes) lines.push_back(note);
  return lines;
}

std::string WriteSubject(const std::filesystem::path& path) {
  // Files are found without case: a write under one spelling ends the note of another.
  return std::string(WritePrefix) +
         (path.parent_path() / common::ToUpper(path.filename().string())).string();
}

std::string HistorySubject(const std::string& name) {
  return "history: " + common::TrimRight(name);
}

std::string MovesSubject(const std::string& name) {
  return "moves: " + common::TrimRight(name);
}

}  // namespace torve::online
