#include "torve/online/PlantValues.h"

namespace torve::online {
namespace {

// Calls `pair(value, field)` for each pair of a value and its field given.
template <class Pair, class Value, class Field, class... Rest>
void Pairs(Pair& pair, Value& value, Field& field, Rest&... rest) {
  pair(value, field);
  if constexpr (sizeof...(rest) > 0) Pairs(pair, rest...);
}

// Calls `pair(value, field)` for each value the plant feeds and its field in the variable's tuning
// row `t` and process row `p`; the constness of the arguments says which way a value goes.
template <class Values, class Tuning, class Process, class Pair>
void EachMvValue(Values& v, Tuning& t, Process& p, Pair pair) {
  Pairs(pair, v.MvValidHigh, t.MvValidHigh, v.MvValidLow, t.MvValidLow, v.MvLimitHigh,
        t.MvLimitHigh, v.MvLimitLow, t.MvLimitLow, v.MvMoveSize, t.MvMoveSize, v.MvMovePenalty,
        t.MvMovePenalty, v.MvMoveCost, t.MvMoveCost, v.MvCritical, t.MvCritical);
  Pairs(pair, v.MvSetpointInitial, p.MvSetpointInitial, v.MvAntiWindup, p.MvAntiWindup, v.MvQuality,
        p.MvQuality, v.MvStatus, p.MvStatus, v.MvMode, p.MvMode);
}

template <class Values, class Tuning, class Process, class Pair>
void EachCvValue(Values& v, Tuning& t, Process& p, Pair pair) {
  Pairs(pair, v.CvValidHigh, t.CvValidHigh, v.CvValidLow, t.CvValidLow, v.CvTargetHighHigh,
        t.CvTargetHighHigh, v.CvTargetLowLow, t.CvTargetLowLow, v.CvTargetHigh, t.CvTargetHigh,
        v.CvTargetLow, t.CvTargetLow, v.CvPenaltyHighHigh, t.CvPenaltyHighHigh, v.CvPenaltyLowLow,
        t.CvPenaltyLowLow, v.CvPenaltyHigh, t.CvPenaltyHigh, v.CvPenaltyLow, t.CvPenaltyLow,
        v.CvPenaltyRamp, t.CvPenaltyRamp, v.CvMaxDevHigh, t.CvMaxDevHigh, v.CvMaxDevLow,
        t.CvMaxDevLow, v.CvCritical, t.CvCritical, v.CvResetFlag, t.CvResetFlag);
  Pairs(pair, v.CvQuality, p.CvQuality, v.CvStatus, p.CvStatus);
}

template <class Values, class Tuning, class Process, class Pair>
void EachDvValue(Values& v, Tuning& t, Process& p, Pair pair) {
  Pairs(pair, v.DvValidHigh, t.DvValidHigh, v.DvValidLow, t.DvValidLow, v.DvCritical, t.DvCritical);
  Pairs(pair, v.DvProcessValue, p.DvProcessValue, v.DvQuality, p.DvQuality, v.DvStatus, p.DvStatus);
}

// Calls `pair` for every value of every variable.
template <class Values, class Tuning, class Process, class Pair>
void EachValue(Values& values, Tuning& tuning, Process& process, Pair pair) {
  for (int m = 0; m <= common::MaxMV; ++m)
    EachMvValue(values.Mv[m], tuning.Mv[m], process.Mv[m], pair);
  for (int j = 0; j <= common::MaxCV; ++j)
    EachCvValue(values.Cv[j], tuning.Cv[j], process.Cv[j], pair);
  for (int l = 0; l <= common::MaxDV; ++l)
    EachDvValue(values.Dv[l], tuning.Dv[l], process.Dv[l], pair);
}

}  // namespace

PlantValues PlantValuesOf(const common::TuningData& tuning, const common::ProcessData& process) {
  PlantValues values;
  EachValue(values, tuning, process, [](auto& value, const auto& field) { value = field; });
  return values;
}

void ApplyPlantValues(const PlantValues& values, common::TuningData& tuning,
                      common::ProcessData& process) {
  EachValue(values, tuning, process, [](const auto& value, auto& field) { field = value; });
}

}  // namespace torve::online
