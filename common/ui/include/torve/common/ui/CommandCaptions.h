#pragma once
// The menu commands that the windows of the three programs show with different access keys. A
// command shows one key in every window, except where a window's users know it by another: this
// is the one table of those windows, so that the differences are seen in one place and nowhere
// else (the screens' tests hold every window to it).

#include <string_view>

namespace torve::screens {

struct CommandCaption {
  std::string_view command;  // the command as shown, without its access-key mark
  std::string_view window;   // the window's form name; empty for every window not listed
  std::string_view caption;  // the caption, with its access-key mark
};

inline constexpr CommandCaption kCommandCaptions[] = {
    // The print commands: Alt+F, L for Print All, R for Print Screen (S is Save's), P for Printer
    // Setup, in every window.
    {"Print All", "", "Print A&ll"},
    {"Print Screen", "", "Print Sc&reen"},
    {"Printer Setup...", "", "&Printer Setup..."},
    {"Printer Setup", "", "&Printer Setup"},
    // Save: Alt+F, S.
    {"Save", "", "&Save"},
    // Exit: Alt+F, X.
    {"Exit", "", "E&xit"},
    {"Exit", "TuningScreen", "&Exit"},
    {"Exit", "TemplateScreen", "&Exit"},
    {"Exit", "ServiceFactorWindow", "&Exit"},
    {"Exit", "PredictionErrorWindow", "&Exit"},
};

// The caption of `command` in the window `window` (its form name); empty for a command the table
// does not list.
constexpr std::string_view CommandCaptionIn(std::string_view command, std::string_view window) {
  std::string_view usual;
  for (const CommandCaption& entry : kCommandCaptions) {
    if (entry.command != command) continue;
    if (entry.window == window) return entry.caption;
    if (entry.window.empty()) usual = entry.caption;
  }
  return usual;
}

}  // namespace torve::screens
