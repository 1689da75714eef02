/*
 * Joins the script runtime and the two editors to the main window through the console's hooks.
 * Each hook that receives a window first attaches it, and from then on status texts, execute marks
 * and display updates go to that window. Until a window is attached those callbacks do nothing.
 * The hooks and callbacks hold this object's address, so it must outlive them.
 */
#include "torve/scripting/OnlineScripting.h"

namespace torve::scripting {

OnlineScripting::OnlineScripting(online::OnlineState& state, script::Limits limits,
                                 ui::Clock* engineClock)
    : runtime(state, limits, engineClock),
      preEditor([this] {
        return std::make_unique<PreProcessScriptEditor>(runtime, HostFor(ScriptKind::Pre));
      }),
      postEditor([this] {
        return std::make_unique<PostProcessScriptEditor>(runtime, HostFor(ScriptKind::Post));
      }) {
  runtime.ShowStatus = [this](const std::string& text) {
    if (window_ != nullptr) window_->execLabel.SetCaption(text);
  };
}

void OnlineScripting::Attach(console::OnlineMainWindow& window) {
  window_ = &window;
}

// The callbacks look up window_ when they run, not when they are made, so an editor reports to the
// window attached last.
EditorHost OnlineScripting::HostFor(ScriptKind kind) {
  EditorHost host;
  host.SetExecuteMark = [this, kind](bool on) {
    if (window_ == nullptr) return;
    (kind == ScriptKind::Pre ? window_->mnuPreProcessExe : window_->mnuPostProcessExe)
        .SetChecked(on);
  };
  host.Closed = [this] {
    if (window_ != nullptr) window_->UpdateDisplay();
  };
  return host;
}

void OnlineScripting::Install(console::ConsoleHooks& hooks) {
  const auto loader = [this](ScriptKind kind) {
    return [this, kind](console::OnlineMainWindow& window) {
      // Attached before the load, so that a status text shown during it has a label to go to; the
      // error and the switch are read only after the load has settled them.
      Attach(window);
      LoadScript(runtime, kind);
      return console::ScriptLoad{runtime.LoadError(kind), runtime.Enabled(kind) != 0};
    };
  };
  hooks.LoadPreScript = loader(ScriptKind::Pre);
  hooks.LoadPostScript = loader(ScriptKind::Post);
  // The editors are windows of the main window: kept in front of it, which stays usable.
  hooks.ShowPreProcessEditor = [this](console::OnlineMainWindow& window) {
    Attach(window);
    preEditor->SetOwnedBy(window);
    preEditor->Show();
  };
  hooks.ShowPostProcessEditor = [this](console::OnlineMainWindow& window) {
    Attach(window);
    postEditor->SetOwnedBy(window);
    postEditor->Show();
  };
  hooks.PreScriptStep = [this](console::OnlineMainWindow& window) { PreProcessStep(window); };
  hooks.ScriptWordAt = [this](int n) {
    const ScriptMemory& memory = runtime.scripts.Memory;
    // Script words count from 1 to ScriptMemorySize inclusive; 0 or anything beyond gives an empty
    // word instead of reading outside the arrays.
    if (n < 1 || n > ScriptMemorySize) return console::ScriptWord{};
    return console::ScriptWord{memory.ScriptFlags[n], memory.ScriptCounters[n],
                               memory.ScriptBuffers[n]};
  };
}

void OnlineScripting::PreProcessStep(console::OnlineMainWindow& window) {
  Attach(window);
  online::RunScriptOnDisplayed(window.state, [this](online::ScriptedController& displayed) {
    // The namespace is needed: inside this class the plain name finds the member function, which
    // hides the free one.
    scripting::PreProcessStep(runtime, displayed);
  });
}

}  // namespace torve::scripting
