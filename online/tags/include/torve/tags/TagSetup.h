#pragma once
// What the three tag set-up screens share: the online state, the process link's configuration,
// the main window that opened them, and the program's help file while they are open.

#include <filesystem>

#include "torve/console/OnlineMainWindow.h"
#include "torve/processlink/LinkState.h"
#include "torve/tags/TagSave.h"

namespace torve::tags {

inline constexpr const char* ProgramHelpFile = "torve.hlp";
inline constexpr const char* TagSetupHelpFile = "torve_opc_dde.hlp";

struct TagSetup {
  console::OnlineMainWindow& window;
  processlink::LinkState& link;
  // The program's help file: the tag set-up's own while its screens are open.
  std::filesystem::path helpFile;

  online::OnlineState& State() { return window.state; }
  // The save steps over the main window's timers and its link.
  SaveHost Host();
};

}  // namespace torve::tags
