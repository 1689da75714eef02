#pragma once

#include "torve/scripting/ScriptRuntime.h"

namespace torve::scripting {

// Writes the pre-process script's changes to the controller's files: a changed MV-as-DV matrix
// rebuilds the tag table's lists and rewrites the tag file, a changed model rewrites the model
// file; each flag is cleared once applied.
void ApplyScriptChanges(ScriptRuntime& runtime, online::ControllerContext& context);

}  // namespace torve::scripting
