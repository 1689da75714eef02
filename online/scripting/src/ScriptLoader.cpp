/*
 * Loads the displayed controller's pre or post script into a new engine. LoadScript replaces the
 * engine first; LoadInto then finds and reads the file, fills the slot's text and switch, and adds
 * the code to the engine within a run scope. An error at any of these steps is noted and leaves
 * another new engine, an empty text and the switch off.
 */
#include "torve/fs/Resolve.h"
#include "torve/scripting/ScriptFile.h"
#include "torve/scripting/ScriptRuntime.h"
#include "torve/textio/Lines.h"

namespace torve::scripting {
namespace {

constexpr int SwitchOn = -1;

// Loads the file into `engine`; the error that ends the load, if any. A file that cannot be read
// is an error without a script position; a file refused by its layout names its line.
std::optional<script::ScriptError> LoadInto(ScriptRuntime& runtime, ScriptKind kind,
                                            script::Engine& engine) {
  const online::ControllerContext& context = runtime.state.Displayed();
  online::ScriptSlot& slot = runtime.Slot(kind);
  const auto path = ScriptFilePath(context, kind);
  const auto found = path ? fs::FindFile(*path) : std::nullopt;
  if (!found) {
    // No path or no file is not an error: the slot's text is emptied, which alone keeps the script
    // from being run.
    slot.SetText("");
    return engine.Reset();
  }
  const auto lines = textio::ReadFileLines(*found);
  if (!lines) {
    return script::ScriptError{script::ScriptError::Kind::Runtime, 0,
                               "cannot read " + found->string(), 0, 0};
  }
  const ScriptFileText content = ReadScriptLines(*lines, kind);
  if (content.refusal) {
    return script::ScriptError{script::ScriptError::Kind::Runtime, 0,
                               found->string() + ": " + content.refusal->reason,
                               content.refusal->line, 0};
  }
  slot.SetText(content.text);
  slot.SetEnabled(content.enabled ? SwitchOn : 0);
  if (auto error = engine.Reset()) return error;
  const std::string& text = slot.Text();
  if (text.empty()) return std::nullopt;
  const bool pre = kind == ScriptKind::Pre;
  std::optional<script::ScriptError> error;
  online::RunScriptOnDisplayed(runtime.state, [&](online::ScriptedController& displayed) {
    // Marks are cleared before the code is added, so WriteChanges deals with this load only; after
    // an error nothing is written.
    if (pre) displayed.ClearChangeMarks();
    const ScriptRuntime::RunScope scope(runtime, displayed);
    error = engine.AddCode(text);
    if (!error && pre) displayed.WriteChanges(runtime.state);
  });
  return error;
}

}  // namespace

script::Engine& LoadScript(ScriptRuntime& runtime, ScriptKind kind) {
  bool& loadError = runtime.LoadError(kind);
  std::unique_ptr<script::Engine>& engine = runtime.EngineOf(kind);
  loadError = false;
  engine = runtime.NewEngine();
  // A run compares this name with its controller's, so a script loaded for one controller is
  // skipped for another.
  runtime.scripts.LoadedFor = runtime.state.Displayed().Name;
  if (const auto error = LoadInto(runtime, kind, *engine)) {
    runtime.NoteError(kind, true, *error);
    loadError = true;
    // The failed engine may already hold part of the code, so it is replaced rather than reused.
    engine = runtime.NewEngine();
    runtime.Slot(kind).SetText("");
    runtime.Slot(kind).SetEnabled(0);
  }
  return *engine;
}

script::Engine& LoadPreScript(ScriptRuntime& runtime) {
  return LoadScript(runtime, ScriptKind::Pre);
}

script::Engine& LoadPostScript(ScriptRuntime& runtime) {
  return LoadScript(runtime, ScriptKind::Post);
}

}  // namespace torve::scripting
