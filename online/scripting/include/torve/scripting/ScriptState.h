#pragma once
// The script items of the online program besides those the online core keeps in OnlineState
// (the two script texts, the execute switches and the run marks): the two engines, the load-error
// flags, the script memory and the controller whose script files were loaded last.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "torve/script/Engine.h"

namespace torve::scripting {

inline constexpr int ScriptMemorySize = 100;

// Three tables of 100 entries (1..100) that keep values from one script run to the next, shared by
// both scripts and every controller; only the SET calls write them.
struct ScriptMemory {
  std::array<bool, ScriptMemorySize + 1> ScriptFlags{};
  std::array<std::int16_t, ScriptMemorySize + 1> ScriptCounters{};
  std::array<float, ScriptMemorySize + 1> ScriptBuffers{};
};

struct ScriptState {
  std::unique_ptr<script::Engine> PreScriptEngine;
  std::unique_ptr<script::Engine> PostScriptEngine;
  bool PreScriptLoadError = false;
  bool PostScriptLoadError = false;
  ScriptMemory Memory;
  // The controller (8-character name) whose script files the engines hold; the runs leave any
  // other controller alone.
  std::string LoadedFor;
};

}  // namespace torve::scripting
