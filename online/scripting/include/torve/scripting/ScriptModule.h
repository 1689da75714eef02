#pragma once
// The routines behind the 96 calls of "share". Arguments are the script's own variables, passed by
// reference; a call writes only its result arguments and `ierr` last (0 done, 1 first index out of
// its bound, 2 value refused or second index out of its bound, 3 and 4 refused model values).
//
// Indices and values are read as numbers: a text that reads as a number counts as it, Empty as 0;
// an index that passes its bound is rounded half to even. A text that does not read as a number
// is refused with the call's own code (1 for an index, 2 for a value, 3 for the model numbers and
// the disturbance mark, 4 for FileNum), also by the calls that otherwise refuse nothing; no table
// ever receives a value converted from such a text. A number beyond its table's type, and Null
// where a call stores without a test, fail the call statement with the language's run-time error.

#include <functional>
#include <span>

#include "torve/online/ControllerContext.h"
#include "torve/online/OnlineState.h"
#include "torve/script/Value.h"
#include "torve/scripting/ScriptState.h"

namespace torve::scripting {

// What the calls act on: the controller the running script belongs to, the program's script
// words and misc tag values, the script memory, the number of misc tags and the link's keeping of
// a misc tag's value a script sets (none: SET_MISCTAG keeps nothing).
struct ScriptTarget {
  online::OnlineState& state;
  online::ControllerContext& context;
  ScriptMemory& memory;
  int miscTagCount = 0;
  const std::function<void(int tag, float value)>& setMiscTag;
};

// Runs call `member` (its position in ScriptCalls()) with `args`. Throws script::RunError when
// the number of arguments is not the call's.
void RunScriptCall(int member, ScriptTarget& target, std::span<script::Value* const> args);

}  // namespace torve::scripting
