#pragma once
// The online program's two scripts: their engines with the host object "share", the loaders
// LoadPreScript and LoadPostScript, the pre-process step of the link-and-display pass and the
// post-process run of the result reading.
//
// Every load and run is held to the engine's time budget: a script that never ends becomes a
// run-time error instead of holding the cycles. A compile or run-time error (the overrun among
// them) of a load or run is noted with its line, column and text in OnlineState::ScriptErrorText,
// which the diagnostic list shows; whether a run counts as failed stays with its marks.

#include <functional>
#include <optional>
#include <string>

#include "torve/online/ControllerContext.h"
#include "torve/online/OnlineState.h"
#include "torve/script/Engine.h"
#include "torve/script/Limits.h"
#include "torve/scripting/ScriptCalls.h"
#include "torve/scripting/ScriptHost.h"
#include "torve/scripting/ScriptState.h"

namespace torve::scripting {

class ScriptRuntime {
 public:
  // `engineClock` measures the engines' time budget and gives the scripts' Now (the program's
  // clock when null); it must outlive the runtime.
  explicit ScriptRuntime(online::OnlineState& state, script::Limits limits = {},
                         ui::Clock* engineClock = nullptr);
  ScriptRuntime(const ScriptRuntime&) = delete;
  ScriptRuntime& operator=(const ScriptRuntime&) = delete;

  online::OnlineState& state;
  ScriptState scripts;

  // Filled by the program's wiring; empty ones are left out.
  std::function<int()> MiscTagCount;                   // bound of GET_MISCTAG and SET_MISCTAG
  std::function<void(int, float)> SetMiscTag;          // the link keeps SET_MISCTAG's value
  std::function<void(const std::string&)> ShowStatus;  // the main window's status label
  std::function<void()> ReadPlantValues;               // fresh plant values before an editor's load

  // A new engine for VBScript holding "share" with its members global, and no code.
  std::unique_ptr<script::Engine> NewEngine();

  // Makes `context` the calls' controller until the returned scope ends.
  class RunScope;

  // The text, switch and run marks of one script, its load error and engine.
  online::ScriptSlot& Slot(ScriptKind kind);
  const std::string& Text(ScriptKind kind) { return Slot(kind).Text(); }
  int Enabled(ScriptKind kind) { return Slot(kind).Enabled(); }
  bool& LoadError(ScriptKind kind);
  std::unique_ptr<script::Engine>& EngineOf(ScriptKind kind);

  // Notes a failed load or run of `kind` ("Load" or "Run") in the diagnostic text.
  void NoteError(ScriptKind kind, bool load, const script::ScriptError& error);
  // The error noted last, load or run, of either script; none before the first.
  const std::optional<script::ScriptError>& LastError() const { return lastError_; }

 private:
  script::Limits limits_;
  ui::Clock* engineClock_;
  // Runs `act` on the controller the calls act on: the one whose load or run is under way, else
  // the displayed one, which a call outside a run changes as a script's run would.
  void OnContext(const std::function<void(online::ControllerContext&)>& act);

  online::ControllerContext* running_ = nullptr;
  std::optional<script::ScriptError> lastError_;
  ScriptHost host_;
};

class ScriptRuntime::RunScope {
 public:
  RunScope(ScriptRuntime& runtime, online::ControllerContext& context)
      : runtime_(runtime), previous_(runtime.running_) {
    runtime.running_ = &context;
  }
  ~RunScope() { runtime_.running_ = previous_; }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  ScriptRuntime& runtime_;
  online::ControllerContext* previous_;
};

// Loads the displayed controller's script file of `kind` into a new engine (the previous one is
// released) and returns it: the status line sets the switch, the script text is compiled and its
// top-level statements run; for the pre-process script a changed MV-as-DV matrix rewrites the tag
// file and a changed model the model file. No file: an empty script, the switch as it was. On any
// failure the load-error flag is set and the engine holds no code, the text is empty and the
// switch off.
script::Engine& LoadScript(ScriptRuntime& runtime, ScriptKind kind);
script::Engine& LoadPreScript(ScriptRuntime& runtime);
script::Engine& LoadPostScript(ScriptRuntime& runtime);

// The pre-process step of the link-and-display pass for `context`: when the pre-process script
// has a text, is switched on and belongs to `context`, shows "PreScript", waits 0.2 s, clears the
// change flags and the pre-script marks, runs the script, applies the MV-as-DV and model changes
// (tag and model files rewritten) and, when the marks show a failure, shows "PreScript - Err"
// and waits 0.2 s more. The failure's abort code comes with the next ReadResults.
void PreProcessStep(ScriptRuntime& runtime, online::ControllerContext& context);

// The post-process run of ReadResults on fresh results (its RunPostScript hook, plugged in where
// the program is put together): shows "PostScript", waits 0.2 s, clears the post-script marks and
// runs the script on `context`. A script of another controller does not run. ReadResults judges
// the marks.
void PostProcessRun(ScriptRuntime& runtime, online::ControllerContext& context);

// True when the run marks show a failed run of `kind`: started and finished differ, or an error
// code above 0.
bool RunFailed(const online::OnlineState& state, ScriptKind kind);

}  // namespace torve::scripting
