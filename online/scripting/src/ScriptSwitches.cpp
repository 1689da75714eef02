/*
 * Switches one script on (-1) or off (0), and clears the run marks held in the state's Scripts.
 */
#include "torve/scripting/ScriptSwitches.h"

namespace torve::scripting {

void SwitchScript(online::OnlineState& state, ScriptKind kind, bool on) {
  online::ScriptSlot& slot = kind == ScriptKind::Pre ? state.Scripts.Pre() : state.Scripts.Post();
  slot.SetEnabled(on ? -1 : 0);
}

void ForgetScriptRuns(online::OnlineState& state) {
  state.Scripts.ClearMarks();
}

}  // namespace torve::scripting
