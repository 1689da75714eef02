/*
 * Runs one script call, chosen by its position in ScriptCalls(), on a target. RunScriptCall checks
 * the argument count and passes the arguments to the routine at the same position in Routines(), a
 * list built once from OtherRoutines() and, for names not found there, from the value calls. A
 * routine that can refuse its arguments reports through a return argument: 0 for success, a small
 * positive code for a refusal. A value that cannot be converted to the stored type ends the call
 * with an error instead.
 */
#include "torve/scripting/ScriptModule.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "ScriptValues.h"
#include "ValueCalls.h"
#include "torve/common/Limits.h"
#include "torve/common/MiscHistoryTags.h"
#include "torve/common/ModelData.h"
#include "torve/online/Results.h"
#include "torve/script/ScriptError.h"
#include "torve/scripting/ScriptCalls.h"

namespace torve::scripting {
namespace {

using script::Value;
using values::Give;
using Args = std::span<Value* const>;
using Routine = std::function<void(ScriptTarget&, Args)>;

constexpr int WrongArguments = 450;
constexpr double GainLimit = 1000.0;
constexpr int MaxErrorCode = 9;
constexpr int MarkSet = -1;

// The configured count is clamped to the table size, so an index accepted by IndexIn cannot exceed
// the maximum the tables are sized by.
int NumMV(const online::ControllerContext& c) {
  return std::clamp(c.Tags.NumMV, 0, common::MaxMV);
}
int NumCV(const online::ControllerContext& c) {
  return std::clamp(c.Tags.NumCV, 0, common::MaxCV);
}
int NumDV(const online::ControllerContext& c) {
  return std::clamp(c.Tags.NumDV, 0, common::MaxDV);
}

// The model source FileNum names: Empty a blank, the texts "Z" and " " themselves, a number from 0
// to 3 the digit of its whole part; nothing for anything else.
std::optional<char> ModelSourceOf(const Value& v) {
  // Empty is tested first because it would otherwise read as the number 0 and give '0' instead of
  // a blank.
  if (v.IsEmpty()) return ' ';
  if (v.IsString() && (v.Text() == "Z" || v.Text() == " ")) return v.Text()[0];
  const auto n = values::NumberOf(v);
  // The range is tested before the fraction is dropped: 2.7 gives '2', while 3.2 is refused. The
  // negated form also refuses a NaN.
  if (!n || !(*n >= 0.0 && *n <= 3.0)) return std::nullopt;
  return static_cast<char>('0' + static_cast<int>(std::floor(*n)));
}

// The model calls' pair: the CV and model input, or the ierr that refuses them.
struct Pair {
  // The indices mean something only while refusal is 0; a refused pair carries 0 in both, which is
  // no valid index because indices start at 1.
  int cv = 0;
  int input = 0;
  int refusal = 0;
};

// `dv`: the second index is a DV, placed at model input NumMV + ixDV.
Pair ModelPair(const online::ControllerContext& c, const Value& ixCV, const Value& second,
               bool dv) {
  // The CV is checked first, so a call with both indices wrong reports 1, not 2. With NumMV 3 and
  // NumDV 2, a second index of 2 gives input 5 for a DV and input 2 for an MV.
  const auto cv = values::IndexIn(ixCV, NumCV(c));
  if (!cv) return {0, 0, 1};
  const auto other = values::IndexIn(second, dv ? NumDV(c) : NumMV(c));
  if (!other) return {0, 0, 2};
  return {*cv, dv ? NumMV(c) + *other : *other, 0};
}

void GetModel(ScriptTarget& t, Args a, bool dv) {
  const Pair pair = ModelPair(t.context, *a[0], *a[1], dv);
  // On a refusal the four output arguments keep what the script had in them; only the return code
  // is written.
  if (pair.refusal == 0) {
    const auto& params = t.context.Model.ModelParams[pair.cv][pair.input];
    *a[2] = Value::Single(params[common::ModelGain]);
    *a[3] = Value::Single(params[common::ModelTau]);
    *a[4] = Value::Single(params[common::ModelDelay]);
    *a[5] = Value::String(std::string(1, t.context.Model.ModelSource[pair.cv][pair.input]));
  }
  Give(*a[6], pair.refusal);
}

void SetModel(ScriptTarget& t, Args a, bool dv) {
  const Pair pair = ModelPair(t.context, *a[0], *a[1], dv);
  if (pair.refusal != 0) return Give(*a[6], pair.refusal);
  const auto gain = values::NumberOf(*a[2]);
  const auto tau = values::NumberOf(*a[3]);
  const auto delay = values::NumberOf(*a[4]);
  // The gain may be negative, from -1000 to 1000, but tau and delay may not. Writing the test as a
  // negated "all is well" makes a NaN fail it and get code 3.
  if (!gain || !tau || !delay || !(std::fabs(*gain) <= GainLimit && *tau >= 0 && *delay >= 0))
    return Give(*a[6], 3);
  const auto source = ModelSourceOf(*a[5]);
  if (!source) return Give(*a[6], 4);
  // Converted before anything is stored, so that an overflow leaves the pair as it was.
  const float g = values::StoredSingle(*a[2], gain);
  const float tc = values::StoredSingle(*a[3], tau);
  const float dt = values::StoredSingle(*a[4], delay);
  auto& params = t.context.Model.ModelParams[pair.cv][pair.input];
  params[common::ModelGain] = g;
  params[common::ModelTau] = tc;
  params[common::ModelDelay] = dt;
  t.context.Model.ModelSource[pair.cv][pair.input] = *source;
  Give(*a[6], 0);
  // The mark is set only after a complete store, so a refused call never flags the model as
  // changed.
  t.context.ModelChanged = MarkSet;
}

void GetDisturbance(ScriptTarget& t, Args a) {
  const Pair pair = ModelPair(t.context, *a[0], *a[1], false);
  if (pair.refusal == 0) {
    *a[2] = Value::Integer(t.context.MvAsDvMatrix[pair.cv][pair.input] == 1 ? 1 : 0);
  }
  Give(*a[3], pair.refusal);
}

void SetDisturbance(ScriptTarget& t, Args a) {
  const Pair pair = ModelPair(t.context, *a[0], *a[1], false);
  if (pair.refusal != 0) return Give(*a[3], pair.refusal);
  const auto mark = values::NumberOf(*a[2]);
  // Fractions between 0 and 1 pass and are rounded on storing: 0.5 becomes 0 and 0.7 becomes 1, so
  // this call stores nothing but 0 or 1.
  if (!mark || !(*mark >= 0 && *mark <= 1)) return Give(*a[3], 3);
  t.context.MvAsDvMatrix[pair.cv][pair.input] = values::RoundedWhole(*mark);
  Give(*a[3], 0);
  t.context.MvAsDvChanged = MarkSet;
}

void ResetCv(ScriptTarget& t, Args a) {
  const auto ix = values::IndexIn(*a[0], NumCV(t.context));
  // Only the flag is raised here; an invalid index touches no CV and returns 1.
  if (ix) t.context.Tuning.Cv[*ix].CvResetFlag = 1;
  Give(*a[1], ix ? 0 : 1);
}

void SetErrorCode(Args a, online::ScriptSlot& script) {
  const auto code = values::NumberOf(*a[0]);
  if (!code) return Give(*a[1], 1);
  // The limits apply before rounding: 1.5 is stored as 2, but 9.2 is refused with 2 although it
  // would round to 9. Code 1 is kept for a value that is no number.
  if (!(*code >= 1 && *code <= MaxErrorCode)) return Give(*a[1], 2);
  script.SetError(values::RoundedWhole(*code));
  Give(*a[1], 0);
}

// GET and SET of a table of `bound(t)` entries; the SET stores without a test and refuses only a
// text that is no number.
template <class Bound, class Get, class Set>
std::pair<Routine, Routine> TableCalls(Bound bound, Get get, Set set) {
  // Both routines hold their own copies of the callables, since they outlive this function. The
  // getter leaves the value argument alone when the index is refused.
  Routine getter = [bound, get](ScriptTarget& t, Args a) {
    const auto ix = values::IndexIn(*a[0], bound(t));
    if (ix) *a[1] = get(t, *ix);
    Give(*a[2], ix ? 0 : 1);
  };
  Routine setter = [bound, set](ScriptTarget& t, Args a) {
    const auto ix = values::IndexIn(*a[0], bound(t));
    if (!ix) return Give(*a[2], 1);
    // Null passes this test because it is not a text; it then reaches `set` without a number, and
    // each `set` decides what that means.
    if (!values::NumberOrNotText(*a[1])) return Give(*a[2], 2);
    set(t, *ix, *a[1], values::NumberOf(*a[1]));
    Give(*a[2], 0);
  };
  return {getter, setter};
}

std::map<std::string, Routine, std::less<>> OtherRoutines() {
  std::map<std::string, Routine, std::less<>> r;
  r["GET_MODELCVMV"] = [](ScriptTarget& t, Args a) { GetModel(t, a, false); };
  r["GET_MODELCVDV"] = [](ScriptTarget& t, Args a) { GetModel(t, a, true); };
  r["SET_MODELCVMV"] = [](ScriptTarget& t, Args a) { SetModel(t, a, false); };
  r["SET_MODELCVDV"] = [](ScriptTarget& t, Args a) { SetModel(t, a, true); };
  r["GET_CVMVDV"] = GetDisturbance;
  r["SET_CVMVDV"] = SetDisturbance;
  r["SET_CVRESETALL"] = [](ScriptTarget& t, Args) { online::ResetPredictions(t.state, t.context); };
  r["SET_CVRESET"] = ResetCv;

  // Index 0 is never addressed and ScriptMemorySize itself is, so the memory arrays are used from
  // 1 up to and including that size.
  const auto memoryBound = [](const ScriptTarget&) { return ScriptMemorySize; };
  // Taking both references in one std::tie works because a std::map keeps references to its
  // elements valid while others are inserted.
  std::tie(r["GET_SCRIPTFLAG"], r["SET_SCRIPTFLAG"]) = TableCalls(
      memoryBound, [](ScriptTarget& t, int i) { return Value::Boolean(t.memory.ScriptFlags[i]); },
      [](ScriptTarget& t, int i, const Value&, std::optional<double> n) {
        // Only a number equal to 1 sets the flag. Every other number clears it, and so does Null,
        // which fails the call in the counter and buffer setters.
        t.memory.ScriptFlags[i] = n && *n == 1.0;
      });
  std::tie(r["GET_SCRIPTKOUNTER"], r["SET_SCRIPTKOUNTER"]) = TableCalls(
      memoryBound,
      [](ScriptTarget& t, int i) { return Value::Integer(t.memory.ScriptCounters[i]); },
      [](ScriptTarget& t, int i, const Value& v, std::optional<double> n) {
        t.memory.ScriptCounters[i] = values::StoredInteger(v, n);
      });
  std::tie(r["GET_SCRIPTBUFFER"], r["SET_SCRIPTBUFFER"]) = TableCalls(
      memoryBound, [](ScriptTarget& t, int i) { return Value::Single(t.memory.ScriptBuffers[i]); },
      [](ScriptTarget& t, int i, const Value& v, std::optional<double> n) {
        t.memory.ScriptBuffers[i] = values::StoredSingle(v, n);
      });
  std::tie(r["GET_MISCTAG"], r["SET_MISCTAG"]) = TableCalls(
      [](const ScriptTarget& t) { return std::clamp(t.miscTagCount, 0, common::MaxMiscTags); },
      [](ScriptTarget& t, int i) { return Value::Single(t.state.MiscTags.Value(i)); },
      [](ScriptTarget& t, int i, const Value& v, std::optional<double> n) {
        // The conversion comes before the test for a handler, so Null or an overflow fails the
        // call even when no handler is set. The value goes to the handler alone; the getter reads
        // the state's MiscTags.
        const float value = values::StoredSingle(v, n);
        if (t.setMiscTag) t.setMiscTag(i, value);
      });

  r["SET_PRESCRIPTSTART"] = [](ScriptTarget& t, Args) { t.state.Scripts.Pre().MarkStarted(); };
  r["SET_POSTSCRIPTSTART"] = [](ScriptTarget& t, Args) { t.state.Scripts.Post().MarkStarted(); };
  r["SET_PRESCRIPTFINISH"] = [](ScriptTarget& t, Args) { t.state.Scripts.Pre().MarkFinished(); };
  r["SET_POSTSCRIPTFINISH"] = [](ScriptTarget& t, Args) { t.state.Scripts.Post().MarkFinished(); };
  r["SET_PRESCRIPTERROR"] = [](ScriptTarget& t, Args a) { SetErrorCode(a, t.state.Scripts.Pre()); };
  r["SET_POSTSCRIPTERROR"] = [](ScriptTarget& t, Args a) {
    SetErrorCode(a, t.state.Scripts.Post());
  };
  return r;
}

// The routine of each call, by member id.
const std::vector<Routine>& Routines() {
  // The list is built on the first call, in the order of ScriptCalls(), so that one member id
  // indexes both. A call with no routine throws during the build; the static then stays
  // uninitialised and the next use tries again.
  static const std::vector<Routine> routines = [] {
    const auto others = OtherRoutines();
    std::vector<Routine> byMember;
    for (const ScriptCall& call : ScriptCalls()) {
      if (const auto found = others.find(call.name); found != others.end()) {
        byMember.push_back(found->second);
      } else {
        if (!IsValueCall(call.name))
          throw std::logic_error(std::string("no routine for the script call ") + call.name);
        const std::string name = call.name;
        // The name is captured by value because the routine is kept after the loop ends. The
        // result can be dropped since IsValueCall has already found the name.
        byMember.push_back([name](ScriptTarget& t, Args a) { (void)RunValueCall(name, t, a); });
      }
    }
    return byMember;
  }();
  return routines;
}

}  // namespace

void RunScriptCall(int member, ScriptTarget& target, std::span<script::Value* const> args) {
  const ScriptCall& call = ScriptCalls().at(static_cast<std::size_t>(member));
  // The routines index their arguments without checking, so this test must come first. The at()
  // above throws for an id outside the table, and a negative id becomes a huge index and throws
  // too.
  if (static_cast<int>(args.size()) != ArgumentCount(call.arguments)) {
    throw script::RunError(
        WrongArguments,
        "Wrong number of arguments or invalid property assignment: " + std::string(call.name));
  }
  Routines()[static_cast<std::size_t>(member)](target, args);
}

}  // namespace torve::scripting
