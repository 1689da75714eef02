#pragma once
// The scripts' switches and run marks as the main window asks the scripts, which own them
// (ScriptRunState.h), to change them.

#include "torve/online/OnlineState.h"
#include "torve/scripting/ScriptCalls.h"

namespace torve::scripting {

// The menu or a load switches script `kind` on or off.
void SwitchScript(online::OnlineState& state, ScriptKind kind, bool on);

// Another controller is displayed: the run marks and error codes of the scripts loaded so far
// belong to the controller left and no longer count.
void ForgetScriptRuns(online::OnlineState& state);

}  // namespace torve::scripting
