#pragma once
// Binds every name of a parsed text: to a local slot of its procedure, a global symbol of the
// engine, a built-in function, the Err object or a member of an added object. Declares the text's
// procedures, globals and constants for the run.

#include "EngineState.h"
#include "Syntax.h"

namespace torve::script {

// Throws CompileError for a name declared twice, an assignment to a constant, or an argument
// count a built-in never takes.
void Bind(Program& program, EngineState& engine);

}  // namespace torve::script
