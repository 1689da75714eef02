#pragma once
// The record through which the two cycles of the main window keep out of each other's way: entry
// 1 is the activity under way ("NONE", "RUN TIMER" or "DISPLAY"), entries 2..20 the ones before,
// each with the date and time it was written.

#include <array>
#include <string>

namespace torve::console {

struct ActivityEntry {
  std::string activity;
  std::string time;
};

using ActivityLogTable = std::array<ActivityEntry, 21>;  // entries 1..20

inline constexpr const char* NoActivity = "NONE";
inline constexpr const char* ControlActivity = "RUN TIMER";
inline constexpr const char* DisplayActivity = "DISPLAY";

// Moves entries 1..19 to 2..20 (entry 20 is dropped) and puts `activity` with `time` in entry 1.
void WriteActivity(ActivityLogTable& log, const std::string& activity, const std::string& time);

}  // namespace torve::console
