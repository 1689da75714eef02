#include "torve/online/OperatorEdit.h"

namespace torve::online {

float& TuningValueOf(common::TuningData& tuning, const TuningValueField& field, int index) {
  const auto i = static_cast<std::size_t>(index);
  if (const auto* cv = std::get_if<float common::CvTuning::*>(&field)) return tuning.Cv[i].**cv;
  if (const auto* mv = std::get_if<float common::MvTuning::*>(&field)) return tuning.Mv[i].**mv;
  if (const auto* dv = std::get_if<float common::DvTuning::*>(&field)) return tuning.Dv[i].**dv;
  return tuning.TrajectoryPenalty[i];
}

}  // namespace torve::online
