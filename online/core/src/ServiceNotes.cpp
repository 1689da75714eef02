/*
 * Keeps one current text per subject in the online state, for listing until the subject is
 * cleared. Callers build the key with the subject functions, so the code that sets a note and the
 * code that clears or looks it up must use the same one.
 */
#include "torve/online/ServiceNotes.h"

#include "torve/common/Text.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"

namespace torve::online {

// Reports a text when it is new or changed for its subject; a repeat returns false and stays
// silent. ListServiceNote stores without reporting.
bool NoteService(OnlineState& state, const std::string& subject, const std::string& text,
                 ui::Icon icon) {
  const auto held = state.ServiceNotes.find(subject);
  if (held != state.ServiceNotes.end() && held->second == text) return false;
  state.ServiceNotes[subject] = text;
  Report(state, text, icon);
  return true;
}

void ListServiceNote(OnlineState& state, const std::string& subject, const std::string& text) {
  state.ServiceNotes[subject] = text;
}

void ClearServiceNote(OnlineState& state, const std::string& subject) {
  state.ServiceNotes.erase(subject);
}

std::vector<std::string> ServiceNoteLines(const OnlineState& state) {
  std::vector<std::string> lines;
  for (const auto& [subject, text] : state.ServiceNotes) lines.push_back(text);
  return lines;
}

std::vector<std::string> UnlinkedEntryLines(const OnlineState& state) {
  std::vector<std::string> lines;
  for (int i = 1; i <= state.Queue.Count(); ++i) {
    // Entries count from 1, and the one at the queue's index is left out.
    if (i != state.Queue.Index()) lines.push_back(state.Queue.Name(i) + UnlinkedEntryNote);
  }
  return lines;
}

std::string QueueSubject() {
  return "queue";
}

std::string DisplayedMissingSubject() {
  return "queue: displayed controller";
}

std::string HistoryLengthSubject(const std::string& name) {
  // Trimming gives a blank-padded name and its short form the same key.
  return "history length: " + common::TrimRight(name);
}

std::string MiscTagsSubject(const std::string& name) {
  return "history misc tags: " + common::TrimRight(name);
}

std::string ForeignFileSubject(const std::string& name, const std::string& extension) {
  return "file: " + common::TrimRight(name) + extension;
}

std::string SchedulerSubject(const std::string& name) {
  return "scheduler: " + common::TrimRight(name);
}

// Null when the entry has no scheduler note; otherwise it points at the stored text, so don't keep
// it past a clear.
const std::string* SchedulerNote(const OnlineState& state, int entry) {
  const auto held = state.ServiceNotes.find(SchedulerSubject(state.Queue.Name(entry)));
  return held == state.ServiceNotes.end() ? nullptr : &held->second;
}

}  // namespace torve::online
