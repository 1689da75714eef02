#include "torve/common/Helpers.h"
#include "torve/forms/Services.h"
#include "torve/scripting/ScriptRuntime.h"
#include "torve/scripting/ScriptTexts.h"

namespace torve::scripting {
namespace {

constexpr float StatusWait = 0.2f;

void Wait(float seconds) {
  common::WaitSeconds(forms::Env().Clock(), seconds);
}

void Show(ScriptRuntime& runtime, const char* status) {
  if (runtime.ShowStatus) runtime.ShowStatus(status);
}

bool Runnable(ScriptRuntime& runtime, ScriptKind kind, const online::ControllerContext& context) {
  return !runtime.Text(kind).empty() && runtime.Enabled(kind) != 0 &&
         runtime.EngineOf(kind) != nullptr && runtime.scripts.LoadedFor == context.Name;
}

// Runs the script's text in its engine on `controller`, noting a run-time error.
void Execute(ScriptRuntime& runtime, ScriptKind kind, online::ScriptedController& controller) {
  const ScriptRuntime::RunScope scope(runtime, controller);
  // The text is copied: a save during the run replaces it.
  const std::string text = runtime.Text(kind);
  if (const auto error = runtime.EngineOf(kind)->ExecuteStatement(text)) {
    runtime.NoteError(kind, false, *error);
  }
}

}  // namespace

bool RunFailed(const online::OnlineState& state, ScriptKind kind) {
  if (kind == ScriptKind::Pre) return state.Scripts.Pre().Failed();
  return state.Scripts.Post().Failed();
}

void PreProcessStep(ScriptRuntime& runtime, online::ScriptedController& controller) {
  const online::ControllerContext& context = controller.Controller();
  if (!Runnable(runtime, ScriptKind::Pre, context)) return;
  Show(runtime, PreScriptStatus);
  Wait(StatusWait);
  online::OnlineState& state = runtime.state;
  controller.ClearChangeMarks();
  state.Scripts.Pre().ClearMarks();
  // The engine and text are taken as the wait left them; a save meanwhile may have emptied them.
  if (Runnable(runtime, ScriptKind::Pre, context)) Execute(runtime, ScriptKind::Pre, controller);
  controller.WriteChanges(state);
  if (RunFailed(state, ScriptKind::Pre)) {
    Show(runtime, PreScriptErrorStatus);
    Wait(StatusWait);
  }
}

void PostProcessRun(ScriptRuntime& runtime, online::ControllerContext& context) {
  if (!Runnable(runtime, ScriptKind::Post, context)) return;
  Show(runtime, PostScriptStatus);
  Wait(StatusWait);
  online::OnlineState& state = runtime.state;
  state.Scripts.Post().ClearMarks();
  if (Runnable(runtime, ScriptKind::Post, context)) {
    online::ScriptedController controller(context);
    Execute(runtime, ScriptKind::Post, controller);
  }
}

}  // namespace torve::scripting
