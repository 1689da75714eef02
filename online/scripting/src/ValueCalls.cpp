/*
 * Serves the GET and SET calls that read or write one element of a controller's process, tuning or
 * result data. RunValueCall finds the name in Table, checks the index against BoundOf, and has the
 * row's locate function give a pointer to the element. GetValue or SetValue then converts between
 * that element and the script value as the row's kind directs. A new call of this sort needs a row
 * here and its names in ScriptCalls(), from which member ids are taken.
 */
#include "ValueCalls.h"

#include <algorithm>
#include <string>
#include <variant>

#include "ScriptValues.h"
#include "torve/common/Limits.h"

namespace torve::scripting {
namespace {

using script::Value;
using values::Give;
using Slot = std::variant<float*, int*, std::string*>;
using Locate = Slot (*)(online::ScriptedController&, int);

// Names the count that limits a row's index. Three of them follow the controller's configuration;
// Trajectory is a fixed number of points.
enum class Bound { Mv, Cv, Dv, Trajectory };

// How a table element is handed to the script and taken from it.
enum class Kind {
  Number,          // single precision; any number
  PositiveNumber,  // single precision; refuses a value below 0
  AntiWindup,      // 16-bit code -1..1
  CriticalAny,     // "YES " for 1, "NO  " for every other value
  CriticalStrict,  // "YES " for 1, "NO  " for 0; refuses anything else
  Switch,          // "ON  " for 1, "OFF " for 0; refuses anything else
  CvSwitch,        // "ON  " 1, "CALC" 2, "OFF " 0; refuses anything else
  Mode             // 1 for "COMP"; read only
};

// One row covers a GET and its SET, so both share the same element, bound and conversion.
struct ValueCall {
  const char* get;
  const char* set;  // nullptr: read only
  Bound bound;
  Kind kind;
  Locate locate;
};

// The lambda captures nothing, which lets it convert to the plain function pointer Locate. The
// field's own type selects the variant's alternative: float, int or string. `i` is used as it
// comes from IndexIn, starting at 1, so element 0 is not reached.
#define TORVE_SLOT(expr) [](online::ScriptedController& c, int i) -> Slot { return &(expr); }

// The kind must suit the field's type: the two number kinds need a float, AntiWindup an int and
// the word kinds a string. A mismatch compiles, but std::get then throws std::bad_variant_access
// when the SET stores. Names must differ between rows, since the search stops at the first match.
const ValueCall Table[] = {
    {"GET_MVSP", "SET_MVSP", Bound::Mv, Kind::Number,
     TORVE_SLOT(c.Process.Mv[i].MvSetpointInitial)},
    {"GET_MVNEWSP", "SET_MVNEWSP", Bound::Mv, Kind::Number, TORVE_SLOT(c.Results.MvNewSetpoint[i])},
    {"GET_MVHLIM", "SET_MVHLIM", Bound::Mv, Kind::Number, TORVE_SLOT(c.Tuning.Mv[i].MvLimitHigh)},
    {"GET_MVLLIM", "SET_MVLLIM", Bound::Mv, Kind::Number, TORVE_SLOT(c.Tuning.Mv[i].MvLimitLow)},
    {"GET_MVCOST", "SET_MVCOST", Bound::Mv, Kind::Number, TORVE_SLOT(c.Tuning.Mv[i].MvMoveCost)},
    {"GET_MVSIZE", "SET_MVSIZE", Bound::Mv, Kind::PositiveNumber,
     TORVE_SLOT(c.Tuning.Mv[i].MvMoveSize)},
    {"GET_MVPENALTY", "SET_MVPENALTY", Bound::Mv, Kind::PositiveNumber,
     TORVE_SLOT(c.Tuning.Mv[i].MvMovePenalty)},
    {"GET_MVCRITICAL", "SET_MVCRITICAL", Bound::Mv, Kind::CriticalAny,
     TORVE_SLOT(c.Tuning.Mv[i].MvCritical)},
    {"GET_MVSTATUS", "SET_MVSTATUS", Bound::Mv, Kind::Switch, TORVE_SLOT(c.Process.Mv[i].MvStatus)},
    {"GET_MVATW", "SET_MVATW", Bound::Mv, Kind::AntiWindup,
     TORVE_SLOT(c.Process.Mv[i].MvAntiWindup)},
    {"GET_MVSS", nullptr, Bound::Mv, Kind::Number, TORVE_SLOT(c.Results.MvSteadyState[i])},
    {"GET_MVLAST", nullptr, Bound::Mv, Kind::Number, TORVE_SLOT(c.Results.MvLastMove[i])},
    {"GET_MVMODE", nullptr, Bound::Mv, Kind::Mode, TORVE_SLOT(c.Process.Mv[i].MvMode)},
    {"GET_MVVALIDHI", "SET_MVVALIDHI", Bound::Mv, Kind::Number,
     TORVE_SLOT(c.Tuning.Mv[i].MvValidHigh)},
    {"GET_MVVALIDLO", "SET_MVVALIDLO", Bound::Mv, Kind::Number,
     TORVE_SLOT(c.Tuning.Mv[i].MvValidLow)},

    {"GET_CVPV", "SET_CVPV", Bound::Cv, Kind::Number, TORVE_SLOT(c.Process.Cv[i].CvProcessValue)},
    {"GET_CVHHLIM", "SET_CVHHLIM", Bound::Cv, Kind::Number,
     TORVE_SLOT(c.Tuning.Cv[i].CvTargetHighHigh)},
    {"GET_CVHLIM", "SET_CVHLIM", Bound::Cv, Kind::Number, TORVE_SLOT(c.Tuning.Cv[i].CvTargetHigh)},
    {"GET_CVLLLIM", "SET_CVLLLIM", Bound::Cv, Kind::Number,
     TORVE_SLOT(c.Tuning.Cv[i].CvTargetLowLow)},
    {"GET_CVLLIM", "SET_CVLLIM", Bound::Cv, Kind::Number, TORVE_SLOT(c.Tuning.Cv[i].CvTargetLow)},
    {"GET_CVHHPENALTY", "SET_CVHHPENALTY", Bound::Cv, Kind::PositiveNumber,
     TORVE_SLOT(c.Tuning.Cv[i].CvPenaltyHighHigh)},
    {"GET_CVHPENALTY", "SET_CVHPENALTY", Bound::Cv, Kind::PositiveNumber,
     TORVE_SLOT(c.Tuning.Cv[i].CvPenaltyHigh)},
    {"GET_CVLLPENALTY", "SET_CVLLPENALTY", Bound::Cv, Kind::PositiveNumber,
     TORVE_SLOT(c.Tuning.Cv[i].CvPenaltyLowLow)},
    {"GET_CVLPENALTY", "SET_CVLPENALTY", Bound::Cv, Kind::PositiveNumber,
     TORVE_SLOT(c.Tuning.Cv[i].CvPenaltyLow)},
    {"GET_CVCRITICAL", "SET_CVCRITICAL", Bound::Cv, Kind::CriticalStrict,
     TORVE_SLOT(c.Tuning.Cv[i].CvCritical)},
    {"GET_CVSTATUS", "SET_CVSTATUS", Bound::Cv, Kind::CvSwitch,
     TORVE_SLOT(c.Process.Cv[i].CvStatus)},
    {"GET_CVRAMP", "SET_CVRAMP", Bound::Cv, Kind::PositiveNumber,
     TORVE_SLOT(c.Tuning.Cv[i].CvPenaltyRamp)},
    {"GET_CVSS", nullptr, Bound::Cv, Kind::Number, TORVE_SLOT(c.Results.CvSteadyState[i])},
    {"GET_CVPREDERR", nullptr, Bound::Cv, Kind::Number, TORVE_SLOT(c.Results.CvPredError[i])},
    {"GET_CVMODEL", nullptr, Bound::Cv, Kind::Number, TORVE_SLOT(c.Results.CvModelValue[i])},
    {"GET_CVMAXDEVHI", "SET_CVMAXDEVHI", Bound::Cv, Kind::PositiveNumber,
     TORVE_SLOT(c.Tuning.Cv[i].CvMaxDevHigh)},
    {"GET_CVMAXDEVLO", "SET_CVMAXDEVLO", Bound::Cv, Kind::PositiveNumber,
     TORVE_SLOT(c.Tuning.Cv[i].CvMaxDevLow)},
    {"GET_CVVALIDHI", "SET_CVVALIDHI", Bound::Cv, Kind::Number,
     TORVE_SLOT(c.Tuning.Cv[i].CvValidHigh)},
    {"GET_CVVALIDLO", "SET_CVVALIDLO", Bound::Cv, Kind::Number,
     TORVE_SLOT(c.Tuning.Cv[i].CvValidLow)},
    {"GET_CVTRAJPEN", "SET_CVTRAJPEN", Bound::Trajectory, Kind::PositiveNumber,
     TORVE_SLOT(c.Tuning.TrajectoryPenalty[i])},

    {"GET_DVPV", "SET_DVPV", Bound::Dv, Kind::Number, TORVE_SLOT(c.Process.Dv[i].DvProcessValue)},
    {"GET_DVCRITICAL", "SET_DVCRITICAL", Bound::Dv, Kind::CriticalAny,
     TORVE_SLOT(c.Tuning.Dv[i].DvCritical)},
    {"GET_DVSTATUS", "SET_DVSTATUS", Bound::Dv, Kind::Switch, TORVE_SLOT(c.Process.Dv[i].DvStatus)},
    {"GET_DVVALIDHI", "SET_DVVALIDHI", Bound::Dv, Kind::Number,
     TORVE_SLOT(c.Tuning.Dv[i].DvValidHigh)},
    {"GET_DVVALIDLO", "SET_DVVALIDLO", Bound::Dv, Kind::Number,
     TORVE_SLOT(c.Tuning.Dv[i].DvValidLow)},
};

#undef TORVE_SLOT

int BoundOf(Bound bound, const online::ControllerContext& c) {
  switch (bound) {
    case Bound::Mv:
      return std::clamp(c.Tags.NumMV, 0, common::MaxMV);
    case Bound::Cv:
      return std::clamp(c.Tags.NumCV, 0, common::MaxCV);
    case Bound::Dv:
      return std::clamp(c.Tags.NumDV, 0, common::MaxDV);
    case Bound::Trajectory:
      return common::TrajectoryPoints;
  }
  // Reached only for a value outside the enumeration; a bound of 0 makes IndexIn refuse every
  // index.
  return 0;
}

// A state word's code as the GETs give it.
int WordCode(Kind kind, const std::string& word) {
  // Words are compared with their padding to four characters: "ON  " gives 1, but "ON" gives 0. An
  // unknown word also reads as 0, the same as the off or no state.
  switch (kind) {
    case Kind::CriticalAny:
    case Kind::CriticalStrict:
      return word == "YES " ? 1 : 0;
    case Kind::Switch:
      return word == "ON  " ? 1 : 0;
    case Kind::CvSwitch:
      return word == "ON  " ? 1 : word == "CALC" ? 2 : 0;
    case Kind::Mode:
      return word == "COMP" ? 1 : 0;
    default:
      return 0;
  }
}

// The state word a SET stores for number `n` (nothing for Null); nothing when refused.
std::optional<std::string> WordFor(Kind kind, std::optional<double> n) {
  // The comparison is exact, with no rounding, so 1.2 matches no code. Null has no number and
  // matches none either.
  const auto is = [&](double code) { return n && *n == code; };
  switch (kind) {
    case Kind::CriticalAny:
      // Anything but 1 means no here, Null included, so this kind never refuses; the strict kind
      // below refuses 2 and Null.
      return is(1) ? "YES " : "NO  ";
    case Kind::CriticalStrict:
      if (is(1)) return "YES ";
      if (is(0)) return "NO  ";
      return std::nullopt;
    case Kind::Switch:
      if (is(1)) return "ON  ";
      if (is(0)) return "OFF ";
      return std::nullopt;
    case Kind::CvSwitch:
      if (is(1)) return "ON  ";
      if (is(2)) return "CALC";
      if (is(0)) return "OFF ";
      return std::nullopt;
    // Mode lands here as it has no word to store; its row has no SET.
    default:
      return std::nullopt;
  }
}

Value GetValue(Kind kind, const Slot& slot) {
  // The pointer type decides the result: a float comes back as a single, an int as an integer.
  // `kind` matters only for a text, which is turned into its code.
  if (const auto* number = std::get_if<float*>(&slot)) return Value::Single(**number);
  if (const auto* code = std::get_if<int*>(&slot))
    return Value::Integer(static_cast<std::int16_t>(**code));
  return Value::Integer(static_cast<std::int16_t>(WordCode(kind, *std::get<std::string*>(slot))));
}

// Stores `v` as `kind` wants it; false when the SET refuses it (ierr 2).
bool SetValue(Kind kind, const Slot& slot, const Value& v) {
  // An unreadable text is turned away for every kind, before any conversion could fail on it.
  if (!values::NumberOrNotText(v)) return false;
  const std::optional<double> n = values::NumberOf(v);
  switch (kind) {
    // Null gets as far as StoredSingle here and fails the call, as does a number too large for
    // single precision; neither yields code 2.
    case Kind::Number:
      *std::get<float*>(slot) = values::StoredSingle(v, n);
      return true;
    case Kind::PositiveNumber:
      // Null is refused with code 2 here, unlike in the Number case, because a missing number
      // cannot be compared with 0.
      if (!n || *n < 0) return false;
      *std::get<float*>(slot) = values::StoredSingle(v, n);
      return true;
    case Kind::AntiWindup:
      // The limits are tested on the unrounded number: -0.7 is stored as -1 and 0.5 as 0, while
      // 1.2 is refused.
      if (!n || *n < -1 || *n > 1) return false;
      *std::get<int*>(slot) = values::RoundedWhole(*n);
      return true;
    default: {
      const auto word = WordFor(kind, n);
      // The element keeps its old word when the code is refused.
      if (!word) return false;
      *std::get<std::string*>(slot) = *word;
      return true;
    }
  }
}

}  // namespace

bool IsValueCall(std::string_view name) {
  // A read-only row has a null `set`, which must be tested before the comparison, since comparing
  // a string_view with a null pointer is undefined.
  return std::any_of(std::begin(Table), std::end(Table), [name](const ValueCall& call) {
    return name == call.get || (call.set != nullptr && name == call.set);
  });
}

bool RunValueCall(std::string_view name, ScriptTarget& target,
                  std::span<script::Value* const> args) {
  // The arguments are index, value and return code, in that order. They are used unchecked, so the
  // caller must supply three; RunScriptCall compares the count beforehand.
  for (const ValueCall& call : Table) {
    const bool isGet = name == call.get;
    const bool isSet = call.set != nullptr && name == call.set;
    if (!isGet && !isSet) continue;
    // The bound is worked out on each call, so a changed MV, CV or DV count takes effect at once.
    const auto ix = values::IndexIn(*args[0], BoundOf(call.bound, target.controller.Controller()));
    if (!ix) {
      // The value argument is left as it was. True is returned because the name was found; a
      // refusal shows only in the return code.
      Give(*args[2], 1);
      return true;
    }
    const Slot slot = call.locate(target.controller, *ix);
    if (isGet) {
      *args[1] = GetValue(call.kind, slot);
      Give(*args[2], 0);
    } else {
      // SetValue finishes before the code is written, so when a conversion throws, the return
      // argument keeps its earlier value.
      Give(*args[2], SetValue(call.kind, slot, *args[1]) ? 0 : 2);
    }
    return true;
  }
  // No row has this name, and the arguments are untouched.
  return false;
}

}  // namespace torve::scripting
