#pragma once
// Notes that stay in the red alarm banner while their cause lasts (a file the program cannot
// write, a database it cannot update), each under the subject of its source. They are kept apart
// from AlarmMessage, which the solver log, the scripts and the cycles set and empty as they go:
// holding or ending one note leaves the other notes and AlarmMessage as they are, and the banner
// shows them all.

#include <filesystem>
#include <string>
#include <vector>

#include "torve/online/OnlineState.h"

namespace torve::online {

// Shows `text` in the banner under `subject` from the next refresh on, in place of the subject's
// earlier text, until EndBannerNote.
void HoldBannerNote(OnlineState& state, const std::string& subject, const std::string& text);

// Whether the banner holds a note of `subject`.
bool HoldsBannerNote(const OnlineState& state, const std::string& subject);

// Takes the note of `subject` out of the banner, if it holds one.
void EndBannerNote(OnlineState& state, const std::string& subject);

// Ends every note of controller `name` (its history, its moves, the writes of files in its folder
// <OnlineDir>/<name>) when it stops, leaves the queue or leaves the display: its cause is no
// longer the operator's to see, and a cause that lasts is said again by the next attempt.
void EndControllerNotes(OnlineState& state, const std::string& name);

// Ends the notes of the writes of every file in `folder`.
void EndWriteNotesIn(OnlineState& state, const std::filesystem::path& folder);

// What the banner shows: the notes that hold, in the order of their subjects, then AlarmMessage,
// joined by " | "; empty when there is nothing to show.
std::string BannerText(const OnlineState& state);

// The notes that hold, one line each, in the order of their subjects.
std::vector<std::string> BannerNoteLines(const OnlineState& state);

// The subject of the writes of `path`, whatever the case of its file name.
std::string WriteSubject(const std::filesystem::path& path);

// The subject of the history database updates of controller `name`.
std::string HistorySubject(const std::string& name);

// The subject of the moves controller `name` sends to the plant.
std::string MovesSubject(const std::string& name);

}  // namespace torve::online
