#pragma once
// The 96 calls of the host object "share", in the order the host declares them: each call's name
// and argument list. The host, the two script editors and the tests all read this one table.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace torve::scripting {

inline constexpr int ScriptCallCount = 96;

// The argument lists the calls take.
enum class ArgumentList {
  None,            // "()"
  IndexValue,      // "(ix, Val1, ierr)"
  IndexOnly,       // "(ix, ierr)"
  ModelMv,         // "(ixCV, ixMV, Gain, Tau, Delay, FileNum, ierr)"
  ModelDv,         // "(ixCV, ixDV, Gain, Tau, Delay, FileNum, ierr)"
  DisturbanceMark  // "(ixCV, ixMV, 0_MV_or_1_DV, ierr)"
};

struct ScriptCall {
  const char* name;
  ArgumentList arguments;
};

// The calls, member id = position (0..95).
const std::array<ScriptCall, ScriptCallCount>& ScriptCalls();

// How many arguments a call of this list takes.
int ArgumentCount(ArgumentList list);
// The list as the editors show it: "(ix, Val1, ierr)", "()", ...
const char* ArgumentText(ArgumentList list);

// Which of the two scripts an item belongs to.
enum class ScriptKind { Pre, Post };

// The editor entry of a call: "Call ", its name, one blank (none after the twenty names whose
// argument list follows directly) and its argument list, e.g. "Call GET_MVSP (ix, Val1, ierr)",
// "Call GET_CVPV(ix, Val1, ierr)".
std::string CallEntry(const ScriptCall& call);

// The entries the editor of `kind` offers, in declared order: the pre-process editor all but the
// three post-script mark calls (93), the post-process editor all but the three pre-script mark
// calls and the six model and disturbance calls (87).
std::vector<std::string> EditorEntries(ScriptKind kind);

// The categories of the editors' call list.
enum class CallCategory { CV, MV, DV, Misc, All };

// Whether an editor entry belongs to `category`, by a case-sensitive search of the whole entry:
// "_CV", "_MV", "_DV"; for Misc "_MISC", "_SCRIPT" or the script's own mark calls ("_PRESCRIPT"
// in the pre-process editor, "_POSTSCRIPT" in the post-process one); All takes every entry.
bool InCategory(std::string_view entry, CallCategory category, ScriptKind kind);

}  // namespace torve::scripting
