#include "torve/online/BannerNotes.h"

#include "torve/common/Text.h"

namespace torve::online {

void HoldBannerNote(OnlineState& state, const std::string& subject, const std::string& text) {
  state.BannerNotes[subject] = text;
}

void EndBannerNote(OnlineState& state, const std::string& subject) {
  state.BannerNotes.erase(subject);
}

std::string BannerText(const OnlineState& state) {
  std::string text;
  const auto add = [&text](const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += " | ";
    text += part;
  };
  for (const auto& [subject, note] : state.BannerNotes) add(note);
  add(state.AlarmMessage);
  return text;
}

std::vector<std::string> BannerNoteLines(const OnlineState& state) {
  std::vector<std::string> lines;
  for (const auto& [subject, note] : state.BannerNotes) lines.push_back(note);
  return lines;
}

std::string WriteSubject(const std::filesystem::path& path) {
  return "write: " + path.string();
}

std::string HistorySubject(const std::string& name) {
  return "history: " + common::TrimRight(name);
}

std::string MovesSubject(const std::string& name) {
  return "moves: " + common::TrimRight(name);
}

}  // namespace torve::online
