/*
 * Keeps the constant table of script calls and derives from it what the editors show and how many
 * arguments a call takes. An editor's list is made by walking the table in order, dropping the
 * calls its script is not offered and turning each remaining one into an entry text. Category
 * filtering then works on that finished text rather than on the table, so the wording of names and
 * argument lists also decides where an entry appears. Everything here is constant data and
 * functions without state, so no order of calls is needed.
 */
#include "torve/scripting/ScriptCalls.h"

#include <algorithm>

namespace torve::scripting {
namespace {

using enum ArgumentList;

// The position of a row is the call's member id, so inserting, removing or moving a row renumbers
// the calls behind it, and whatever dispatches by id has to change with it. The array size is
// fixed by ScriptCallCount: a row too many does not compile, but a row too few does, and leaves a
// last element with a null name, which the name comparisons below cannot take.
constexpr std::array<ScriptCall, ScriptCallCount> Calls{{
    // MV GETs
    {"GET_MVSP", IndexValue},
    {"GET_MVNEWSP", IndexValue},
    {"GET_MVHLIM", IndexValue},
    {"GET_MVLLIM", IndexValue},
    {"GET_MVCOST", IndexValue},
    {"GET_MVSIZE", IndexValue},
    {"GET_MVPENALTY", IndexValue},
    {"GET_MVCRITICAL", IndexValue},
    {"GET_MVSTATUS", IndexValue},
    {"GET_MVATW", IndexValue},
    {"GET_MVSS", IndexValue},
    {"GET_MVLAST", IndexValue},
    {"GET_MVMODE", IndexValue},
    {"GET_MVVALIDHI", IndexValue},
    {"GET_MVVALIDLO", IndexValue},
    // MV SETs
    {"SET_MVSP", IndexValue},
    {"SET_MVNEWSP", IndexValue},
    {"SET_MVHLIM", IndexValue},
    {"SET_MVLLIM", IndexValue},
    {"SET_MVCOST", IndexValue},
    {"SET_MVSIZE", IndexValue},
    {"SET_MVPENALTY", IndexValue},
    {"SET_MVCRITICAL", IndexValue},
    {"SET_MVSTATUS", IndexValue},
    {"SET_MVATW", IndexValue},
    {"SET_MVVALIDHI", IndexValue},
    {"SET_MVVALIDLO", IndexValue},
    // CV GETs
    {"GET_CVPV", IndexValue},
    {"GET_CVHHLIM", IndexValue},
    {"GET_CVHLIM", IndexValue},
    {"GET_CVLLLIM", IndexValue},
    {"GET_CVLLIM", IndexValue},
    {"GET_CVHHPENALTY", IndexValue},
    {"GET_CVHPENALTY", IndexValue},
    {"GET_CVLLPENALTY", IndexValue},
    {"GET_CVLPENALTY", IndexValue},
    {"GET_CVCRITICAL", IndexValue},
    {"GET_CVSTATUS", IndexValue},
    {"GET_CVRAMP", IndexValue},
    {"GET_CVSS", IndexValue},
    {"GET_CVPREDERR", IndexValue},
    {"GET_CVMODEL", IndexValue},
    {"GET_CVMAXDEVHI", IndexValue},
    {"GET_CVMAXDEVLO", IndexValue},
    {"GET_CVVALIDHI", IndexValue},
    {"GET_CVVALIDLO", IndexValue},
    {"GET_CVTRAJPEN", IndexValue},
    {"GET_MODELCVMV", ModelMv},
    {"GET_MODELCVDV", ModelDv},
    {"GET_CVMVDV", DisturbanceMark},
    // CV SETs
    {"SET_CVPV", IndexValue},
    {"SET_CVHHLIM", IndexValue},
    {"SET_CVHLIM", IndexValue},
    {"SET_CVLLLIM", IndexValue},
    {"SET_CVLLIM", IndexValue},
    {"SET_CVHHPENALTY", IndexValue},
    {"SET_CVHPENALTY", IndexValue},
    {"SET_CVLLPENALTY", IndexValue},
    {"SET_CVLPENALTY", IndexValue},
    {"SET_CVCRITICAL", IndexValue},
    {"SET_CVSTATUS", IndexValue},
    {"SET_CVRAMP", IndexValue},
    {"SET_CVMAXDEVHI", IndexValue},
    {"SET_CVMAXDEVLO", IndexValue},
    {"SET_CVVALIDHI", IndexValue},
    {"SET_CVVALIDLO", IndexValue},
    {"SET_CVTRAJPEN", IndexValue},
    {"SET_CVRESETALL", None},
    {"SET_CVRESET", IndexOnly},
    {"SET_MODELCVMV", ModelMv},
    {"SET_MODELCVDV", ModelDv},
    {"SET_CVMVDV", DisturbanceMark},
    // DV GETs and SETs
    {"GET_DVPV", IndexValue},
    {"GET_DVCRITICAL", IndexValue},
    {"GET_DVSTATUS", IndexValue},
    {"GET_DVVALIDHI", IndexValue},
    {"GET_DVVALIDLO", IndexValue},
    {"SET_DVPV", IndexValue},
    {"SET_DVCRITICAL", IndexValue},
    {"SET_DVSTATUS", IndexValue},
    {"SET_DVVALIDHI", IndexValue},
    {"SET_DVVALIDLO", IndexValue},
    // Script memory, run marks, misc tags
    {"GET_SCRIPTFLAG", IndexValue},
    {"GET_SCRIPTKOUNTER", IndexValue},
    {"GET_SCRIPTBUFFER", IndexValue},
    {"SET_SCRIPTFLAG", IndexValue},
    {"SET_SCRIPTKOUNTER", IndexValue},
    {"SET_PRESCRIPTSTART", None},
    {"SET_POSTSCRIPTSTART", None},
    {"SET_PRESCRIPTFINISH", None},
    {"SET_POSTSCRIPTFINISH", None},
    {"SET_PRESCRIPTERROR", IndexOnly},
    {"SET_POSTSCRIPTERROR", IndexOnly},
    {"SET_SCRIPTBUFFER", IndexValue},
    {"GET_MISCTAG", IndexValue},
    {"SET_MISCTAG", IndexValue},
}};

// The calls whose argument list follows their name without a blank in the editors.
constexpr std::array<std::string_view, 20> Unspaced{"GET_CVPV",
                                                    "SET_CVPV",
                                                    "GET_CVTRAJPEN",
                                                    "SET_CVTRAJPEN",
                                                    "GET_DVPV",
                                                    "SET_DVPV",
                                                    "GET_MODELCVMV",
                                                    "SET_MODELCVMV",
                                                    "GET_MODELCVDV",
                                                    "SET_MODELCVDV",
                                                    "GET_CVMVDV",
                                                    "SET_CVMVDV",
                                                    "SET_PRESCRIPTSTART",
                                                    "SET_PRESCRIPTFINISH",
                                                    "SET_PRESCRIPTERROR",
                                                    "SET_POSTSCRIPTSTART",
                                                    "SET_POSTSCRIPTFINISH",
                                                    "SET_POSTSCRIPTERROR",
                                                    "GET_MISCTAG",
                                                    "SET_MISCTAG"};

// These names must match the table's spelling exactly. A mark call renamed only in the table would
// no longer be found here and would turn up in the other script's editor.
constexpr std::array<std::string_view, 3> PreMarkCalls{"SET_PRESCRIPTSTART", "SET_PRESCRIPTFINISH",
                                                       "SET_PRESCRIPTERROR"};
constexpr std::array<std::string_view, 3> PostMarkCalls{
    "SET_POSTSCRIPTSTART", "SET_POSTSCRIPTFINISH", "SET_POSTSCRIPTERROR"};

// Compares whole names, case included, so a name that merely begins like a listed one does not
// match. N is deduced, which lets the lists of twenty and of three share this search.
template <std::size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Judges by argument list instead of by name: a call added to the table with one of these three
// lists is left out of the post-process editor without any further change.
bool OnModelOrDisturbance(const ScriptCall& call) {
  return call.arguments == ModelMv || call.arguments == ModelDv ||
         call.arguments == DisturbanceMark;
}

}  // namespace

const std::array<ScriptCall, ScriptCallCount>& ScriptCalls() {
  return Calls;
}

// Counts every name in the list, the result arguments and ierr included: "(ix, Val1, ierr)" gives
// 3. The numbers must stay in step with the texts of ArgumentText, since nothing ties the two
// switches together.
int ArgumentCount(ArgumentList list) {
  switch (list) {
    case None:
      return 0;
    case IndexOnly:
      return 2;
    case IndexValue:
      return 3;
    case DisturbanceMark:
      return 4;
    case ModelMv:
    case ModelDv:
      return 7;
  }
  // Reached only by a value that is none of the enumerators. The switch has no default, so a
  // compiler can warn when a new argument list is not handled.
  return 0;
}

const char* ArgumentText(ArgumentList list) {
  switch (list) {
    case None:
      return "()";
    case IndexOnly:
      return "(ix, ierr)";
    case IndexValue:
      return "(ix, Val1, ierr)";
    case DisturbanceMark:
      return "(ixCV, ixMV, 0_MV_or_1_DV, ierr)";
    case ModelMv:
      return "(ixCV, ixMV, Gain, Tau, Delay, FileNum, ierr)";
    case ModelDv:
      return "(ixCV, ixDV, Gain, Tau, Delay, FileNum, ierr)";
  }
  return "";
}

// The blank is decided by name alone, not by argument list: GET_CVPV and GET_CVHLIM take the same
// list, yet only the second gets a blank before it.
std::string CallEntry(const ScriptCall& call) {
  std::string entry = std::string("Call ") + call.name;
  if (!IsOneOf(call.name, Unspaced)) entry += ' ';
  return entry + ArgumentText(call.arguments);
}

std::vector<std::string> EditorEntries(ScriptKind kind) {
  std::vector<std::string> entries;
  for (const ScriptCall& call : Calls) {
    // Each editor loses the other script's mark calls; the post-process editor also loses the
    // model and disturbance calls. From 96 rows that leaves 96 - 3 = 93 and 96 - 3 - 6 = 87.
    const bool offered = kind == ScriptKind::Pre
                             ? !IsOneOf(call.name, PostMarkCalls)
                             : !IsOneOf(call.name, PreMarkCalls) && !OnModelOrDisturbance(call);
    if (offered) entries.push_back(CallEntry(call));
  }
  return entries;
}

// The search covers the argument text too, so one entry can fall into several categories:
// GET_CVMVDV is found under CV by its name and under MV and DV by "0_MV_or_1_DV". GET_MODELCVMV
// has no underscore directly before CV or MV and is listed under All only.
bool InCategory(std::string_view entry, CallCategory category, ScriptKind kind) {
  const auto has = [entry](std::string_view part) {
    return entry.find(part) != std::string_view::npos;
  };
  switch (category) {
    case CallCategory::CV:
      return has("_CV");
    case CallCategory::MV:
      return has("_MV");
    case CallCategory::DV:
      return has("_DV");
    case CallCategory::Misc:
      // "_SCRIPT" finds calls such as GET_SCRIPTFLAG but not SET_PRESCRIPTSTART, where PRE stands
      // between the underscore and SCRIPT, so the mark calls need a search of their own.
      return has("_MISC") || has("_SCRIPT") ||
             has(kind == ScriptKind::Pre ? "_PRESCRIPT" : "_POSTSCRIPT");
    case CallCategory::All:
      return true;
  }
  return false;
}

}  // namespace torve::scripting
