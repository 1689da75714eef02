#pragma once
// The online program's scripting as the main window OnlineMainWindow reaches it: the script
// runtime, the two editors, and the seams of ConsoleHooks that they fill. The result reading's
// post-process step is PostProcessRun over `runtime`, plugged in where the program is put
// together.

#include "torve/console/ConsoleServices.h"
#include "torve/console/OnlineMainWindow.h"
#include "torve/forms/FormSlot.h"
#include "torve/scripting/ScriptEditor.h"
#include "torve/scripting/ScriptRuntime.h"

namespace torve::scripting {

class OnlineScripting {
 public:
  explicit OnlineScripting(online::OnlineState& state, script::Limits limits = {},
                           ui::Clock* engineClock = nullptr);
  OnlineScripting(const OnlineScripting&) = delete;
  OnlineScripting& operator=(const OnlineScripting&) = delete;

  // Fills LoadPreScript, LoadPostScript, the two editor items, the link-and-display pass's
  // pre-process step and the script words the grids show. The status label of the scripts' steps
  // is the main window's execLabel.
  void Install(console::ConsoleHooks& hooks);

  // The pre-process step of the link-and-display pass for the displayed controller.
  void PreProcessStep(console::OnlineMainWindow& window);

  ScriptRuntime runtime;
  forms::FormSlot<PreProcessScriptEditor> preEditor;
  forms::FormSlot<PostProcessScriptEditor> postEditor;

 private:
  void Attach(console::OnlineMainWindow& window);
  EditorHost HostFor(ScriptKind kind);

  console::OnlineMainWindow* window_ = nullptr;
};

}  // namespace torve::scripting
