#pragma once
// Notes on what the online program does not serve and why (a damaged queue, a displayed controller
// missing from the queue, a history length or a misc history tag refused, a controller file that
// names another controller, a queue entry the scheduler could not run), each under its subject. A
// note is reported once, when it is new or its text changes: in the banner during a cycle pass,
// else in a message box; the debug list shows every note that holds. A note ends when its subject
// is served again.

#include <string>
#include <vector>

#include "torve/online/OnlineState.h"
#include "torve/ui/Dialogs.h"

namespace torve::online {

// Records `text` under `subject`; reports it (Report) only when the subject had no note or
// another text. True when it was reported.
bool NoteService(OnlineState& state, const std::string& subject, const std::string& text,
                 ::torve::ui::Icon icon = ::torve::ui::Icon::Exclamation);

// Records `text` under `subject` without reporting it (the caller has reported the cause).
void ListServiceNote(OnlineState& state, const std::string& subject, const std::string& text);

// Ends the note of `subject`, if any.
void ClearServiceNote(OnlineState& state, const std::string& subject);

// The notes that hold, one line each, in the order of their subjects.
std::vector<std::string> ServiceNoteLines(const OnlineState& state);

// One line for each queue entry other than the displayed controller: only the displayed
// controller is linked to the plant; another entry runs on its own files, which no cycle keeps
// current, and its moves are not written to the plant.
std::vector<std::string> UnlinkedEntryLines(const OnlineState& state);

// The subjects the online core notes under.
std::string QueueSubject();
std::string DisplayedMissingSubject();
std::string HistoryLengthSubject(const std::string& name);
std::string MiscTagsSubject(const std::string& name);
std::string ForeignFileSubject(const std::string& name, const std::string& extension);
std::string SchedulerSubject(const std::string& name);

// The note held under SchedulerSubject for queue entry `entry`'s controller, if any.
const std::string* SchedulerNote(const OnlineState& state, int entry);

}  // namespace torve::online
