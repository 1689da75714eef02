#pragma once
// Times as the history database holds them: Date_Time is local calendar and clock time written
// "yyyy-mm-dd hh:mm:ss", so the displays count minutes, calendar days and window bounds on that
// local clock, from the program's clock, never the database engine's.

#include <optional>
#include <string>

#include "torve/ui/Clock.h"

namespace torve::history {

// Seconds since 1970-01-01 00:00:00 of the local calendar and clock (no time zone applied).
using LocalSeconds = long long;

LocalSeconds LocalSecondsOf(ui::WallTime when);
// Nothing for a text that is not "yyyy-mm-dd hh:mm:ss".
std::optional<LocalSeconds> ParseStamp(const std::string& stamp);
std::string StampText(LocalSeconds seconds);

// Minute and calendar-day boundaries passed from `from` to `to` (negative when `to` is earlier).
long long MinutesBetween(LocalSeconds from, LocalSeconds to);
long long DaysBetween(LocalSeconds from, LocalSeconds to);

}  // namespace torve::history
