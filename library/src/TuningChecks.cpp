/*
 * Tests the tuning of one CV, MV or FF for sign and order, and turns trajectory minutes into
 * steps. The CV and MV checks also adjust limits or penalties in place, so calling them can change
 * the controller's data.
 */
#include "torve/library/TuningChecks.h"

#include "torve/library/StepResponses.h"

namespace torve::library {

bool CheckCvTuning(ControllerCommon& cc, int c) {
  bool failed = cc.CV_MAXDEV_HI(c) < 0.0f || cc.CV_MAXDEV_LO(c) < 0.0f ||
                cc.CV_VALID_HI(c) < cc.CV_HIHI(c) || cc.CV_HI(c) > cc.CV_HIHI(c);
  if (cc.CV_HI(c) < cc.CV_LO(c)) {
    // Forgives a crossing smaller than about 0.0001: a high limit of 1.0 under a low limit of
    // 1.00005 becomes 1.0001 and passes.
    cc.CV_HI(c) = cc.CV_HI(c) + 0.0001f;
    if (cc.CV_HI(c) < cc.CV_LO(c)) failed = true;
  }
  if (cc.CV_LO(c) < cc.CV_LOLO(c) || cc.CV_VALID_LO(c) > cc.CV_LOLO(c) ||
      cc.CV_PEN_HIHI(c) < 0.0f || cc.CV_PEN_HI(c) < 0.0f || cc.CV_PEN_LO(c) < 0.0f ||
      cc.CV_PEN_LOLO(c) < 0.0f || cc.CV_PEN_RAMP(c) < 0.0f) {
    failed = true;
  }
  if (cc.CV_PEN_HIHI(c) > 0.0f && cc.CV_PEN_HI(c) == 0.0f) cc.CV_PEN_HI(c) = 0.00001f;
  if (cc.CV_PEN_LOLO(c) > 0.0f && cc.CV_PEN_LO(c) == 0.0f) cc.CV_PEN_LO(c) = 0.00001f;
  return failed;
}

bool CheckMvTuning(ControllerCommon& cc, int i) {
  const bool failed = cc.MV_VALID_HI(i) < cc.MV_HI(i) || cc.MV_LO(i) > cc.MV_HI(i) ||
                      cc.MV_VALID_LO(i) > cc.MV_LO(i) || cc.MV_MOVE_SIZE(i) < 0.0f ||
                      cc.MV_MOVE_PENALTY(i) < 0.0f;
  // Equal limits are widened only after the tests above, so an MV whose MV_HI equals MV_VALID_HI
  // does not fail through the added 0.0001.
  if (cc.MV_LO(i) == cc.MV_HI(i)) {
    cc.MV_HI(i) = cc.MV_HI(i) + 0.0001f;
    cc.MV_LO(i) = cc.MV_LO(i) - 0.0001f;
  }
  return failed;
}

bool CheckFfTuning(const ControllerCommon& cc, int f) {
  return cc.FF_VALID_HI(f) < cc.FF_VALID_LO(f);
}

std::int32_t TrajectorySteps(std::int32_t minutes, float stepsPerMin) {
  return TruncateToInt32(static_cast<float>(minutes) * stepsPerMin);
}

}  // namespace torve::library
