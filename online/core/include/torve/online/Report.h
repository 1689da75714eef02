#pragma once
// Reporting of the online routines: messages that the cycles' routines share, the controller-name
// check of every controller-file reader, and the date-and-time text of the diagnostic notes.

#include <filesystem>
#include <string>
#include <string_view>

#include "torve/online/OnlineState.h"
#include "torve/ui/Clock.h"
#include "torve/ui/Dialogs.h"

namespace torve::online {

// The present date and time as the diagnostic notes show it: "yyyy/mm/dd hh:mm:ss", local time.
std::string GeneralDate(::torve::ui::WallTime when);

// Shows `text` in a message box titled "TORVEON" with OK, or, while a cycle pass has switched
// reports to the alarm (state.ReportToAlarm), puts the date and time and the text into
// AlarmMessage instead.
void Report(OnlineState& state, const std::string& text, ::torve::ui::Icon icon);

// The banner's alarm line (DiagnosticTexts): `text` as it stands, or after the present date and
// time; cleared.
void SayAlarm(OnlineState& state, std::string text);
void SayDatedAlarm(OnlineState& state, const std::string& text);
void ClearAlarm(OnlineState& state);

// A cycle pass's failure, `text`: kept as the cycle's error and shown in the banner.
void SayCycleError(OnlineState& state, std::string text);

// Says `text`, a refusal of what a read cannot take as the file holds it (a rewrite of the tables
// read would write back less than the file holds), as Report does, and counts it among the
// refusals said: a read during which the count did not move took its file whole.
void SayRefusal(OnlineState& state, const std::string& text,
                ::torve::ui::Icon icon = ::torve::ui::Icon::Exclamation);

// True when the name `found` in `file` agrees with the controller's name `expected` as every
// program compares them (common::ControllerNamesMatch). Otherwise reports "CONTROLLER Name Does
// Not Match Controller Name in File " followed by the file's path (critical), the words the
// workbench and the library say, and returns false; the caller then keeps its tables.
bool CheckControllerName(OnlineState& state, std::string_view found, std::string_view expected,
                         const std::filesystem::path& file);

// `text` with each line break "\n\r" written as the state's present CrLf.
std::string WithLineBreaks(const OnlineState& state, std::string_view text);

// Requested stops are carried by the queue's start flags; this call changes nothing. The
// scheduler and the readers call it where a controller is to be stopped.
inline void StopController(int /*quiet*/) {}

}  // namespace torve::online
