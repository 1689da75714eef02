#pragma once
// The texts the display refresh writes into the operator grids and the main window's labels.

#include <chrono>
#include <optional>
#include <string>

namespace torve::console::grids {

// A value as the grids show it: "#######0.0###" (measured values) or "#######0.0##" (tuning).
std::string ValueText(float value);
std::string TuningText(float value);
// "+INF" for 1000000 or more, "-INF" for -1000000 or less, else TuningText.
std::string UpperLimitText(float value);
std::string LowerLimitText(float value);
// Anti-windup 1 "HI", 0 "OK", any other "LO"; action 1 "DIR", any other "REV".
std::string AntiWindupText(int code);
std::string ActionText(int code);
// A lab sample's local time as "mmm-dd hh:mm" ("Mar-05 14:07"); without a sample the single
// blank the tables keep.
std::string LabSampleText(const std::optional<std::chrono::system_clock::time_point>& when);

// The link-state label: its caption and whether it shows the link in trouble (red).
struct LinkState {
  std::string caption;
  bool trouble = false;
};
LinkState LinkStateText(const std::string& linkSwitch, int linkStatus,
                        const std::string& interfaceKind);

// A controller list entry: the 8-character name, then "-OFF " when neither a start is requested
// nor a run is counted down, else "-Pred" (predict flag 1), "-ON  " (0) or "-OFF " (any other).
std::string ControllerListEntry(const std::string& name, int startFlag, int countdown,
                                int predictFlag);

// One line of the script debug list for index `n`: the index right-aligned in 4 characters and 3
// blanks, "T" or "F", the counter right-aligned in 9 characters, and the buffer with its decimal
// point in the ninth column of its field (no blanks when the point lies beyond it).
std::string ScriptDebugLine(int n, bool flag, int counter, float buffer);

}  // namespace torve::console::grids
