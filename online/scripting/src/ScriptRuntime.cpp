/*
 * Connects the script engines with the online state. Each engine made by NewEngine gets host_ as
 * its "share" object, and a call on that object passes through OnContext, which picks the
 * controller, before it reaches the ScriptTarget built for it. The remaining methods select the
 * slot, load flag or engine of one script kind and record errors.
 */
#include "torve/scripting/ScriptRuntime.h"

#include "torve/forms/Services.h"
#include "torve/online/Report.h"
#include "torve/scripting/ScriptTexts.h"

namespace torve::scripting {

ScriptRuntime::ScriptRuntime(online::OnlineState& s, script::Limits limits, ui::Clock* engineClock)
    : state(s),
      limits_(limits),
      engineClock_(engineClock),
      host_([this](const std::function<void(ScriptTarget&)>& call) {
        OnContext([&](online::ControllerContext& context) {
          ScriptTarget target{state, context, scripts.Memory, MiscTagCount ? MiscTagCount() : 0,
                              SetMiscTag};
          call(target);
        });
      }) {}

std::unique_ptr<script::Engine> ScriptRuntime::NewEngine() {
  auto engine = std::make_unique<script::Engine>(
      engineClock_ != nullptr ? *engineClock_ : forms::Env().Clock(), limits_);
  // Neither can fail on a new engine: the language is the one engines accept, and no run is
  // under way in it.
  (void)engine->SetLanguage("VBScript");
  (void)engine->AddObject("share", host_, true);
  return engine;
}

void ScriptRuntime::OnContext(const std::function<void(online::ControllerContext&)>& act) {
  // While running_ is set, calls go to that controller; otherwise the displayed one is reached
  // through Display.
  if (running_ != nullptr) {
    act(*running_);
  } else {
    state.Display.RunScript(act);
  }
}

online::ScriptSlot& ScriptRuntime::Slot(ScriptKind kind) {
  return kind == ScriptKind::Pre ? state.Scripts.Pre() : state.Scripts.Post();
}

bool& ScriptRuntime::LoadError(ScriptKind kind) {
  return kind == ScriptKind::Pre ? scripts.PreScriptLoadError : scripts.PostScriptLoadError;
}

std::unique_ptr<script::Engine>& ScriptRuntime::EngineOf(ScriptKind kind) {
  return kind == ScriptKind::Pre ? scripts.PreScriptEngine : scripts.PostScriptEngine;
}

void ScriptRuntime::NoteError(ScriptKind kind, bool load, const script::ScriptError& error) {
  // One field serves both scripts, so a later error replaces an earlier one of either kind.
  lastError_ = error;
  const bool pre = kind == ScriptKind::Pre;
  const char* what = load ? (pre ? PreScriptLoadNote : PostScriptLoadNote)
                          : (pre ? PreScriptRunNote : PostScriptRunNote);
  state.Scripts.NoteError(online::GeneralDate(forms::Env().Clock().Now()) + what + " at Line " +
                          std::to_string(error.line) + ", Column " + std::to_string(error.column) +
                          ": " + std::to_string(error.number) + " " + error.description);
}

}  // namespace torve::scripting
