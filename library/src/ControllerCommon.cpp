/*
 * Builds the controller's data area, shares one instance across the process, and resets its
 * measured, held, laboratory, forecast and plan values between uses.
 */
#include "torve/library/ControllerCommon.h"

#include "torve/library/RandomUniform.h"

namespace torve::library {

std::unique_ptr<ControllerCommon> CreateControllerCommon() {
  return std::make_unique<ControllerCommon>();
}

ControllerCommon& CONTROLLER_COMMON() {
  // Built on the first call and kept until the process ends, so every caller works on the same
  // data.
  static const std::unique_ptr<ControllerCommon> area = CreateControllerCommon();
  return *area;
}

void ClearControllerData(ControllerCommon& cc) {
  cc.CV_NAMES.Fill(Name16());
  cc.CV_BIAS.Fill(0.0f);
  cc.CV_PV.Fill(0.0f);
  cc.CV_HOLD.Fill(0.0f);
  cc.CV_LAB_BIAS.Fill(0.0);
  cc.CV_LAB_TIME.Fill(0.0);
  cc.CV_LAB_BIAS_OLD.Fill(0.0);
  cc.CV_LAB_TIME_OLD.Fill(0.0);
  cc.CV_RESULT_BLOCK.Fill(0.0f);
  cc.CV_FORECAST.Fill(0.0f);
  cc.FREE_PRED.Fill(-1000.0f);
  cc.MV_SP.Fill(0.0f);
  cc.MV_HOLD.Fill(0.0f);
  cc.MV_RESULT_BLOCK.Fill(0.0f);
  cc.MOVE_PLAN.Fill(0.0f);
  // Reseeding with the same number makes the noise draws repeat after each clearing.
  ReseedGenerator(cc, 1);
}

}  // namespace torve::library
